/*
 * Checks documents by round trips: bytes are written to a temporary file, loaded, and compared as
 * nodes or as the bytes they save to. The helpers saved and loaded carry most tests, and trees are
 * compared by saving both, which covers names, attributes, text and children at once. Three tests
 * run two ways of reading over the same inputs and demand equal results, malformed files included.
 * Where the log matters, a LogCapture is set up before the reading starts.
 */
#include "vexlo/xml/xml_node_reader.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "kavo/resources/xml_parser.h"
#include "support/raw_file.h"
#include "support/temp_dir.h"
#include "tarvo/log_file_buf.h"

using namespace tarvo::vexlo::xml;

namespace {

// Expected start of a document saved in encoding_1251, which is also what a document that was
// never loaded saves as.
const std::string header_1251 = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n\r\n";

NodePtr node_named(const std::string& name) {
    auto node = std::make_shared<Node>();
    node->name = name;
    return node;
}

// The bytes a document saves as.
std::string saved(const XmlNodeReader& document) {
    // The bytes are copied into the returned string before dir goes out of scope.
    TempDir dir;
    EXPECT_TRUE(document.save(dir / "out.xml"));
    return read_raw(dir / "out.xml");
}

// A document read from `bytes`.
XmlNodeReader loaded(const std::string& bytes) {
    TempDir dir;
    write_raw(dir / "in.xml", bytes);
    XmlNodeReader document;
    // EXPECT and not ASSERT: gtest's fatal assertions return without a value, so they do not
    // compile in a function that returns one.
    EXPECT_TRUE(document.load(dir / "in.xml"));
    return document;
}

} // namespace

TEST(XmlDocument, WritesAttributesOnLinesOfTheirOwnAndTextAfterChildren) {
    XmlNodeReader document;
    NodePtr a = node_named("a");
    a->attributes.emplace("x", L"1");
    NodePtr b = node_named("b");
    b->text = L"hi";
    a->children.push_back(b);
    document.nodes().push_back(a);
    // Each level indents by two blanks. Attributes stand one level below their tag, with the
    // closing bracket back at the tag's own indent, while b, having no attributes, keeps its
    // bracket beside its name. Its text is at the second level, so it gets four blanks. No line
    // break ends the file.
    EXPECT_EQ(saved(document), header_1251 + "<a\r\n  x=\"1\"\r\n>\r\n  <b>\r\n    hi\r\n  </b>\r\n</a>");
}

TEST(XmlDocument, WritesEmptyElementsSelfClosedAndRootsOnOneLine) {
    XmlNodeReader document;
    NodePtr a = node_named("a");
    a->attributes.emplace("y", L"2");
    a->attributes.emplace("x", L"1");
    document.nodes().push_back(a);
    document.nodes().push_back(node_named("b"));
    document.nodes().push_back(node_named("")); // a node without a name writes nothing
    // The attribute set is ordered by name, so y, though put in first, is written after x. The
    // second root follows the first without a break.
    EXPECT_EQ(saved(document), header_1251 + "<a\r\n  x=\"1\"\r\n  y=\"2\"\r\n/><b/>");
}

TEST(XmlDocument, KeepsTheEncodingItWasReadIn) {
    // The three bytes EF BB BF are the UTF-8 mark, and D0 96 is the single character U+0416. The
    // input has no XML declaration, yet the saved bytes have one naming the encoding, after the
    // mark.
    const XmlNodeReader utf8 = loaded("\xEF\xBB\xBF<r v=\"\xD0\x96\"/>");
    EXPECT_EQ(utf8.encoding, encoding_utf8);
    EXPECT_EQ(utf8.nodes().at(0)->attribute("v")->value(), L"\x0416");
    EXPECT_EQ(saved(utf8),
              "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n\r\n<r\r\n  v=\"\xD0\x96\"\r\n/>");

    // Without a mark the bytes are ANSI text, and go back as the same bytes.
    const XmlNodeReader ansi = loaded("<r v=\"\xC6\">\xE0</r>");
    // In code page 1251 the byte C6 is U+0416 and E0 is U+0430, so the wide values show that the
    // conversion took place, and the save below shows that it is undone.
    EXPECT_EQ(ansi.encoding, encoding_1251);
    EXPECT_EQ(ansi.nodes().at(0)->attribute("v")->value(), L"\x0416");
    EXPECT_EQ(ansi.nodes().at(0)->text, L"\x0430");
    EXPECT_EQ(saved(ansi), header_1251 + "<r\r\n  v=\"\xC6\"\r\n>\r\n  \xE0\r\n</r>");
}

TEST(XmlDocument, ReadsBackWhatItWrote) {
    XmlNodeReader document;
    NodePtr root = ensure_node(document, "root/item");
    root->text = L"two   blanks";
    // The path exists by now, so the attribute lands on the node that already holds the text. Its
    // value has quotes, an ampersand and angle brackets, which have to be escaped on saving and
    // restored on reading.
    set_attribute(document, "root/item", "quote", L"say \"a\" & <b> 'c'");
    // The loaded document is a temporary that ends with this statement; the shared pointer keeps
    // the found node alive for the checks below.
    NodePtr reread = find_node(loaded(saved(document)), "root/item");
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->attribute("quote")->value(), L"say \"a\" & <b> 'c'");
    // The writer's line breaks stay out of the text; inner white space folds.
    EXPECT_EQ(reread->text, L"two blanks");
}

TEST(XmlDocument, ReadsTreesKeepingTheLastTextAndSkippingTheRest) {
    // The text "one" is replaced by "two", which comes after the child b. The declaration, the
    // comment, the processing instruction and the text "top" between the roots make no nodes,
    // which leaves two roots.
    const XmlNodeReader document = loaded("<?xml version=\"1.0\"?><!-- c --><a k=\"v\">one<b/>two<?pi x?></a>top<c/>");
    ASSERT_EQ(document.nodes().size(), 2u);
    const Node& a = *document.nodes()[0];
    EXPECT_EQ(a.name, "a");
    EXPECT_EQ(a.text, L"two");
    ASSERT_EQ(a.children.size(), 1u);
    EXPECT_EQ(a.children[0]->name, "b");
    EXPECT_EQ(document.nodes()[1]->name, "c");
}

TEST(XmlDocument, ParseErrorKeepsTheNodesBeforeItAndIsLogged) {
    TempDir dir;
    write_raw(dir / "bad.xml", "<a><b x=\"1\"/><c>\n<d x=></c></a>");
    tarvo::LogCapture capture;
    XmlNodeReader document;
    // A syntax error does not make load return false; only the log tells of it.
    EXPECT_TRUE(document.load(dir / "bad.xml"));
    ASSERT_EQ(document.nodes().size(), 1u);
    EXPECT_TRUE(find_node(document, "a/b"));
    EXPECT_TRUE(find_node(document, "a/c"));
    EXPECT_NE(capture.text().find("bad.xml' at line 2"), std::string::npos) << capture.text();
}

TEST(XmlDocument, TooDeepNestingIsCutOffNotACrash) {
    std::string bytes;
    // None of these tags is closed, and 5000 of them must exceed the nesting limit. The load still
    // counts as a success and keeps the outermost node.
    for (int i = 0; i < 5000; ++i)
        bytes += "<a>";
    tarvo::LogCapture capture;
    const XmlNodeReader document = loaded(bytes);
    EXPECT_EQ(document.nodes().size(), 1u);
    EXPECT_NE(capture.text().find("nested too deeply"), std::string::npos);
}

TEST(XmlDocument, ReadingBytesMatchesReadingAFileOfThem) {
    std::string deep;
    for (int i = 0; i < 1500; ++i)
        deep += "<a>";
    const std::string documents[] = {
        header_1251 + "<r a=\"\xC0\" b=\"long value of many characters\">\r\n <c/>text &amp; more</r><q/>",
        "\xEF\xBB\xBF<r k=\"\xD0\x96\"><s/></r>",
        "<a><b x=\"1\"/><c>\n<d x=></c></a>",
        deep,
    };
    for (const std::string& bytes : documents) {
        TempDir dir;
        write_raw(dir / "in.xml", bytes);
        tarvo::LogCapture capture;
        XmlNodeReader from_file;
        ASSERT_TRUE(from_file.load(dir / "in.xml"));
        // take() and not text(), so that the second reading's log can be compared by itself.
        const std::string file_log = capture.take();
        XmlNodeReader from_bytes;
        // A leftover node that load_bytes must drop; if it stayed, the save would contain an extra
        // element and differ from the file's.
        from_bytes.nodes().push_back(node_named("old"));
        // The same path is given as the name, because log messages about errors carry it and the
        // two logs must be equal.
        from_bytes.load_bytes(bytes, dir / "in.xml");
        EXPECT_EQ(capture.take(), file_log);
        EXPECT_EQ(from_bytes.encoding, from_file.encoding);
        EXPECT_EQ(saved(from_bytes), saved(from_file)) << bytes;
    }
}

TEST(XmlDocument, LoadFailuresLeaveItEmpty) {
    TempDir dir;
    XmlNodeReader document;
    document.nodes().push_back(node_named("old"));
    // A failed load does not keep the former contents: the node "old" is gone afterwards.
    EXPECT_FALSE(document.load(dir / "missing.xml"));
    EXPECT_TRUE(document.nodes().empty());
    EXPECT_FALSE(document.load(""));
}

TEST(XmlDocument, SaveMakesFoldersAndReportsFailure) {
    TempDir dir;
    XmlNodeReader document;
    document.nodes().push_back(node_named("a"));
    EXPECT_TRUE(document.save(dir / "new/deeper/doc.xml"));
    EXPECT_EQ(read_raw(dir / "new/deeper/doc.xml"), header_1251 + "<a/>");
    EXPECT_FALSE(std::filesystem::exists(dir / "new/deeper/doc.xml.tmp"));
    // A plain file stands where the save needs a folder, so the folder cannot be made and save has
    // to return false.
    write_raw(dir / "file", "x");
    EXPECT_FALSE(document.save(dir / "file/doc.xml"));
}

TEST(XmlDocument, PathLookups) {
    XmlNodeReader document = loaded("<a><x/></a><a><b k=\"old\"/></a>");
    // No backtracking: the first a has no b.
    EXPECT_FALSE(find_node(document, "a/b"));
    // Backslash and slash both separate pieces, and both spellings must lead to the very same
    // node, as the pointers are compared.
    EXPECT_EQ(find_node(document, "a\\x"), find_node(document, "a/x"));
    EXPECT_TRUE(find_node(document, "a/x"));
    // An empty piece matches nothing, whether it comes from a leading, doubled or trailing slash
    // or from an empty path.
    for (const char* path : {"/a", "a//x", "a/x/", ""})
        EXPECT_FALSE(find_node(document, path)) << path;

    std::wstring value = L"untouched";
    // A lookup that fails must leave the caller's variable as it was, so callers can put a default
    // in it beforehand.
    EXPECT_FALSE(get_attribute(document, "a/x", "k", value));
    EXPECT_EQ(value, L"untouched");

    // set_attribute keeps an existing value; find_node fails, so it appends a/b under the first a.
    NodePtr added = set_attribute(document, "a/b", "k", L"new");
    EXPECT_TRUE(get_attribute(document, "a/b", "k", value));
    EXPECT_EQ(value, L"new");
    // The same node comes back although nothing was changed: its k still holds the first value.
    EXPECT_EQ(set_attribute(document, "a/b", "k", L"newer"), added);
    EXPECT_EQ(added->attribute("k")->value(), L"new");

    // A leading slash is never found, so every call appends one more node.
    set_attribute(document, "/a/y", "k", L"1");
    set_attribute(document, "/a/y", "k", L"2");
    // Making nodes skips the empty piece before the slash, so both y nodes stand under the first
    // a.
    EXPECT_EQ(document.nodes()[0]->children.size(), 4u); // x, b, y, y

    // ensure_node reuses the way there and always adds the last piece.
    const NodePtr first = ensure_node(document, "z/w");
    const NodePtr second = ensure_node(document, "z\\w");
    EXPECT_NE(first, second);
    EXPECT_EQ(find_node(document, "z")->children.size(), 2u);
    // A path of separators alone has no piece to add, so the result is null.
    EXPECT_FALSE(ensure_node(document, "//"));
}

TEST(XmlDocument, AttributeConversions) {
    // Numbers skip leading blanks and stop at the first character that does not fit: "  -7x" gives
    // -7, and "2.5" gives 2 as an int. Text without a number gives 0. Only the exact lower-case
    // "true" counts as true, so "12" and "True" do not.
    struct Case {
        const wchar_t* text;
        int as_int;
        float as_float;
        bool as_bool;
    } cases[] = {
        {L"12", 12, 12.f, false}, {L"  -7x", -7, -7.f, false}, {L"2.5", 2, 2.5f, false}, {L"abc", 0, 0.f, false},
        {L"true", 0, 0.f, true},  {L"True", 0, 0.f, false},    {L"", 0, 0.f, false},
    };
    for (const Case& c : cases) {
        const Attribute attribute("n", c.text);
        EXPECT_EQ(attribute.int_value(), c.as_int) << "'" << attribute.value_c_str() << "'";
        EXPECT_EQ(attribute.float_value(), c.as_float);
        EXPECT_EQ(attribute.bool_value(), c.as_bool);
    }
}

// Reading only the node at a path must give what a whole load and find_node give: the same node
// and everything below it, and the same log, wherever the path leads and whatever the file holds.
TEST(XmlDocument, ReadingTheNodeAtAPathMatchesALoadAndALookup) {
    std::string deep = "<r><p>";
    for (int i = 0; i < 1200; ++i)
        deep += "<q>";
    const std::string documents[] = {
        header_1251 + "<r>\r\n <a x=\"1\">t<b y=\"&amp;\"/>u</a>\r\n <a x=\"2\"><b/></a>\r\n <c/>\r\n</r>",
        // The first a has no b: no backtracking into the second.
        "<r><a/><a><b z=\"2\"/></a></r>",
        // A second root, and a path element named like its parent.
        "<r><x/></r><r><a><a><b k=\"v\"><c>text</c></b></a></a></r>",
        // Errors after, inside and before the node, and nesting cut off inside and before it.
        "<r><a><b v=\"1\"/></a><c></d></r>",
        "<r><a><b v=\"1\"><e></b></a></r><r><a><b v=\"2\"/></a></r>",
        "<r><a v=\">\"></x><b/></a></r>",
        deep,
        "<r><a><b>" + deep + "</b></a></r>",
        "",
        "\xEF\xBB\xBF<r><a><b \xD0\x96=\"\xD0\x96\"/></a></r>",
    };
    // Besides plain paths these hold mixed separators, an empty piece, a name repeated on the way
    // down, a path into the deep nesting and a root that no document has.
    const std::string paths[] = {"r/a/b", "r/a", "r", "r\\a/b", "r//a", "r/a/a/b", "r/p/q/q", "r/c", "s"};
    for (const std::string& bytes : documents) {
        TempDir dir;
        write_raw(dir / "in.xml", bytes);
        for (const std::string& path : paths) {
            // Cut to 60 characters because the deep documents run to thousands.
            SCOPED_TRACE(bytes.substr(0, 60) + " at " + path);
            std::string whole_log, read_log;
            XmlNodeReader document;
            NodePtr expected, found;
            {
                tarvo::LogCapture capture;
                // The malformed files and the empty one must load too; their faults show in the
                // log and not in the result.
                ASSERT_TRUE(document.load(dir / "in.xml"));
                expected = find_node(document, path);
                whole_log = capture.text();
            }
            {
                tarvo::LogCapture capture;
                // True means that the file could be read, not that the path was found. A missing
                // node is told by found staying null.
                ASSERT_TRUE(read_node_at(dir / "in.xml", path, found));
                read_log = capture.text();
            }
            ASSERT_EQ(found == nullptr, expected == nullptr);
            EXPECT_EQ(read_log, whole_log);
            if (!found)
                continue;
            // Both parts are saved from documents left in the default encoding, so a difference in
            // the bytes can come only from the nodes.
            XmlNodeReader expected_part, found_part;
            expected_part.nodes().push_back(expected);
            found_part.nodes().push_back(found);
            EXPECT_EQ(saved(found_part), saved(expected_part));
            EXPECT_EQ(found->text, expected->text);
        }
    }
    NodePtr none;
    EXPECT_FALSE(read_node_at("", "r", none));
    // The temporary folder object lives until the end of the whole expression, so the folder is
    // there and just the file is missing.
    EXPECT_FALSE(read_node_at(TempDir() / "missing.xml", "r", none));
}

// A document's nodes are made from the bytes of tags the parser reads at once; they must be what
// the parser's elements give when it reads everything character by character.
TEST(XmlDocument, NodesFromPlainTagsMatchNodesFromElements) {
    // Many attributes, given in reverse order with repeated names, and a value too long for any block.
    std::string many = "<m";
    // The remainder makes names repeat: n15 comes first with the value 40 and later again with 15,
    // while n0 and n16 to n24 come once.
    for (int i = 40; i > 0; --i)
        many += " n" + std::to_string(i % 25) + "=\"" + std::to_string(i) + "\"";
    many += " long=\"" + std::string(20000, 'v') + "\"/>";
    const std::string documents[] = {
        header_1251 + "<r a=\"1\" b=\"\xC0\xE1\" a=\"2\">\r\n <c d=\"x/\"/>\r\n <e f=\"&amp;\" g=\"\"/>t</r>",
        "\xEF\xBB\xBF<r k=\"v\" \xD0\x96=\"\xD0\x96\"><s z=\"1\" y=\"2\" z=\"3\" /></r>",
        "<r><a x=\"1\"><b/></a><a y=\"2\"/></r><q w=\"\x98\"/>",
        many,
    };
    for (const std::string& bytes : documents) {
        TempDir dir;
        write_raw(dir / "in.xml", bytes);
        XmlNodeReader document;
        ASSERT_TRUE(document.load(dir / "in.xml"));
        Kavo::XMLParser parser;
        ASSERT_TRUE(parser.OpenFile(dir / "in.xml"));
        // Switches off the reading of whole tags at once, so that the nodes below are built from
        // the parser's elements and the comparison is between two different ways.
        parser.SetReadsPlainAtOnce(false);
        XmlNodeReader by_elements;
        // Read by hand, this document does not learn its encoding from a load; without this line
        // the file with the UTF-8 mark would save differently.
        by_elements.encoding = parser.ReadsUtf8() ? encoding_utf8 : encoding_1251;
        // Each call gives one root with everything below it, and null ends the loop.
        while (NodePtr node = read_node(parser, nullptr))
            by_elements.nodes().push_back(node);
        EXPECT_EQ(saved(document), saved(by_elements)) << bytes;
    }
}
