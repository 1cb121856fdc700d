#include "kavo/resources/xml_parser.h"
#include "kavo/pak_test_archive.h"
#include "kavo/resources/pak_interface.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using Kavo::XMLElement;
using Kavo::XMLParser;

// One line per element: S(tart) name{attributes in order}, E(nd) name,
// T(ext) value, I(nstruction) target|text; then "!error" when the parse failed.
std::string Describe(const XMLElement& e) {
    std::wstring out;
    switch (e.mKind) {
    case XMLElement::KIND_START:
        out = L"S " + e.mValue;
        if (!e.mAttributes.empty()) {
            out += L"{";
            for (const std::wstring& name : e.mAttributeOrder)
                out += name + L"=" + e.mAttributes.at(name) + L";";
            out += L"}";
        }
        break;
    case XMLElement::KIND_END: out = L"E " + e.mValue; break;
    case XMLElement::KIND_TEXT: out = L"T " + e.mValue; break;
    case XMLElement::KIND_INSTRUCTION: out = L"I " + e.mValue + L"|" + e.mInstruction; break;
    default: out = L"?"; break;
    }
    std::string narrow;
    for (wchar_t c : out)
        narrow += c < 128 ? char(c) : '#';
    return narrow;
}

std::vector<std::string> ParseAll(XMLParser& parser) {
    std::vector<std::string> out;
    XMLElement element;
    while (parser.NextElement(&element))
        out.push_back(Describe(element));
    if (parser.HasFailed()) {
        std::string error;
        for (wchar_t c : parser.GetErrorText())
            error += char(c);
        out.push_back("!" + error);
    }
    return out;
}

std::vector<std::string> Parse(std::string_view text) {
    XMLParser parser;
    parser.OpenBuffer(text, "test.xml");
    return ParseAll(parser);
}

using Lines = std::vector<std::string>;

TEST(XMLParser, EmptyOrBlankInputEndsWithoutError) {
    EXPECT_EQ(Parse(""), Lines{});
    EXPECT_EQ(Parse(" \r\n\t "), Lines{});
}

TEST(XMLParser, CasesFromTheFormat) {
    struct Case {
        const char* text;
        Lines expected;
    };
    const Case cases[] = {
        // Self-closing tags give a start and an end element.
        {"<img src=\"a.png\"/>", {"S img{src=a.png;}", "E img"}},
        {"<img src=\"a.png\" />", {"S img{src=a.png;}", "E img"}},
        {"<br/>", {"S br", "E br"}},
        // A last attribute value ending in '/' loses it and closes the tag.
        {"<dir path=data/>", {"S dir{path=data;}", "E dir"}},
        // White space around '=' does not split an attribute.
        {"<a x = \"1\"  y=\"2\"></a>", {"S a{x=1;y=2;}", "E a"}},
        {"<a x=\"1\"y=\"2\"></a>", {"S a{x=1y2;}", "E a"}},
        {"<a b></a>", {"S a{b=;}", "E a"}},
        {"<a x=\"1\" x=\"2\"></a>", {"S a{x=2;x=2;}", "E a"}},
        {"<a\tx=\"1\"\ny=\"2\"></a>", {"S a{x=1;y=2;}", "E a"}},
        {"<a x=\"q &lt; &amp;\"></a>", {"S a{x=q < &;}", "E a"}},
        // White space in text folds; quoted parts keep theirs and their quotes.
        {"<a>  Hello   big  world  </a>", {"S a", "T Hello big world", "E a"}},
        {"<a>say \"  two  \" now</a>", {"S a", "T say \"  two  \" now", "E a"}},
        {"<a>&lt;word&gt;</a>", {"S a", "T <word>", "E a"}},
        // Comments vanish; one without white space after "!--" is a tag.
        {"<a><!-- note <b> --></a>", {"S a", "E a"}},
        {"<a><!--x--></a>", {"S a", "S !--x--", "!End 'a' Doesn't Match Start '!--x--'"}},
        {"<?xml version=\"1.0\"?><a/>", {"I xml| version=\"1.0\"", "S a", "E a"}},
        {"<?xml?>", {"I xml|"}},
        {"<?pi a&amp;b > c\n d?><a/>", {"I pi| a&amp;b > c\n d", "S a", "E a"}},
        // Errors.
        {"</a>", {"!Unexpected End"}},
        {"<a></b>", {"S a", "!End 'b' Doesn't Match Start 'a'"}},
        {"<a>x > y</a>", {"S a", "!Unexpected '>'"}},
        {">", {"!Unexpected '>'"}},
        {"<a <b>", {"!Unexpected '<'"}},
        {"<a>\x01</a>", {"S a", "!Illegal Character"}},
        {"<a x=\"\x01\"></a>", {"S a{x=\x01;}", "E a"}},
        {"<a", {"!Unexpected End of File"}},
        {"<a>text", {"S a", "!Unexpected End of File"}},
        {"<!-- open", {"!Unexpected End of File"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Parse(c.text), c.expected) << c.text;
}

TEST(XMLParser, SectionNamesTheOpenTags) {
    XMLParser parser;
    parser.OpenBuffer("<a><b><c/></b></a>", "s.xml");
    std::vector<std::wstring> sections;
    XMLElement e;
    while (parser.NextElement(&e))
        sections.push_back(e.mSection);
    EXPECT_EQ(sections, (std::vector<std::wstring>{L"", L"a", L"a/b", L"a/b/c", L"a/b", L"a"}));
}

TEST(XMLParser, CountsLines) {
    XMLParser parser;
    parser.OpenBuffer("<a>\n\n<b>\n\n\n\ntext</b>\n</a>", "l.xml");
    EXPECT_EQ(parser.GetCurrentLineNum(), 1);
    XMLElement e;
    while (parser.NextElement(&e) && e.mKind != XMLElement::KIND_TEXT) {}
    EXPECT_EQ(e.mValue, L"text");
    EXPECT_EQ(parser.GetCurrentLineNum(), 7);
}

std::string Utf16(std::string_view ascii, bool big_endian) {
    std::string out = big_endian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : ascii) {
        out += big_endian ? '\0' : c;
        out += big_endian ? c : '\0';
    }
    return out;
}

TEST(XMLParser, EncodingsGiveTheSameElements) {
    const std::string text = "<?xml version=\"1.0\"?>\n<root a=\"1\">\n  <item>some text</item>\n</root>\n";
    const Lines plain = Parse(text);
    ASSERT_EQ(plain.size(), 6u);
    EXPECT_EQ(Parse("\xEF\xBB\xBF" + text), plain);
    EXPECT_EQ(Parse(Utf16(text, false)), plain);
    EXPECT_EQ(Parse(Utf16(text, true)), plain);
}

std::wstring FirstText(std::string_view bytes) {
    XMLParser parser;
    parser.OpenBuffer(bytes, "t.xml");
    XMLElement e;
    while (parser.NextElement(&e))
        if (e.mKind == XMLElement::KIND_TEXT)
            return e.mValue;
    return L"<none>";
}

TEST(XMLParser, DecodesCharacters) {
    // Without a mark each byte is one unit.
    EXPECT_EQ(FirstText("<a>\xC0\xFF</a>"), (std::wstring{0xC0, 0xFF}));
    // UTF-8: two and three bytes, and a character beyond the BMP as a surrogate pair.
    EXPECT_EQ(FirstText("\xEF\xBB\xBF<a>\xD0\x96\xE2\x82\xAC\xF0\x9F\x98\x80</a>"),
              (std::wstring{0x416, 0x20AC, 0xD83D, 0xDE00}));
    // UTF-16 little-endian with a surrogate pair.
    EXPECT_EQ(FirstText(std::string("\xFF\xFE<\0a\0>\0\x3D\xD8\x00\xDE<\0/\0a\0>\0", 20)),
              (std::wstring{0xD83D, 0xDE00}));
}

TEST(XMLParser, TheEndTagOfASelfClosingTagOutlivesANewText) {
    // The end tag owed is read before the new text, and no start tag is open there.
    XMLParser parser;
    parser.OpenBuffer("<a/>", "one.xml");
    XMLElement e;
    ASSERT_TRUE(parser.NextElement(&e));
    parser.OpenBuffer("<b/>", "two.xml");
    EXPECT_EQ(ParseAll(parser), (Lines{"!Unexpected End"}));
}

TEST(XMLParser, OnlyTheLeadingMarkIsSkipped) {
    // The mark clears the flag; a U+FEFF after it, even right after it, is text like any other character.
    EXPECT_EQ(FirstText("\xEF\xBB\xBF\xEF\xBB\xBF<a>b</a>"), (std::wstring{0xFEFF}));
    EXPECT_EQ(FirstText("\xEF\xBB\xBF<a>\xEF\xBB\xBFx\xEF\xBB\xBF</a>"), (std::wstring{0xFEFF, L'x', 0xFEFF}));
    EXPECT_EQ(FirstText(std::string("\xFF\xFE\xFF\xFE<\0a\0>\0b\0<\0/\0a\0>\0", 20)), (std::wstring{0xFEFF}));
    // Beyond the BMP, in a long text that the parser takes in runs, a character stays its surrogate pair.
    const std::string run(40, 'x');
    EXPECT_EQ(FirstText("\xEF\xBB\xBF<a>" + run + "\xF4\x8F\xBF\xBD" + run + "</a>"),
              (std::wstring(40, L'x') + std::wstring{0xDBFF, 0xDFFD} + std::wstring(40, L'x')));
}

TEST(XMLParser, LongRunsAndSelfClosingTags) {
    // Runs longer than a vector step with entities, quotes, line feeds and bytes from 0x80 inside them, and
    // self-closing tags whose end tag must be read back (entity, quoted space), in single bytes and in UTF-8.
    auto document = [](const std::string& c0) {
        return "<r>\n  <item path=\"" + std::string(37, 'p') + "&amp;q\" long" + std::string(20, 'n') +
               "=\"a\nb\"/>\n  <a&amp;b/>\n  <x\"y z\"/>\n  text " + std::string(33, 't') + " &lt;" +
               std::string(17, 'u') + c0 + " end\n<!--" + std::string(40, ' ') + "c-->\n</r>";
    };
    const Lines expected = {
        "S r",    "S item{path=" + std::string(37, 'p') + "&q;long" + std::string(20, 'n') + "=a\nb;}",
        "E item", "S a&b",
        "E a&b",  "S xy z",
        "E xy z", "T text " + std::string(33, 't') + " <" + std::string(17, 'u') + "# end",
        "E r",
    };
    EXPECT_EQ(Parse(document("\xC0")), expected);
    EXPECT_EQ(Parse("\xEF\xBB\xBF" + document("\xC3\x80")), expected);
    XMLParser parser;
    parser.OpenBuffer(document("\xC0"), "l.xml");
    XMLElement e;
    std::vector<std::wstring> sections;
    while (parser.NextElement(&e))
        sections.push_back(e.mSection);
    EXPECT_EQ(parser.GetCurrentLineNum(), 8);
    EXPECT_EQ(sections,
              (std::vector<std::wstring>{L"", L"r", L"r/item", L"r", L"r/a&amp;b", L"r", L"r/xy z", L"r", L"r"}));
}

TEST(XMLParser, RefusesBadUtf8) {
    const char* bad[] = {
        "\xEF\xBB\xBF<a>x\xC0\x80</a>",             // overlong
        "\xEF\xBB\xBF<a>x\xE0\x80\x80</a>",         // overlong
        "\xEF\xBB\xBF<a>x\xED\xA0\x80</a>",         // surrogate
        "\xEF\xBB\xBF<a>x\xEF\xBF\xBF</a>",         // U+FFFF
        "\xEF\xBB\xBF<a>x\x80</a>",                 // stray continuation
        "\xEF\xBB\xBF<a>x\xFE</a>",                 // no such lead
        "\xEF\xBB\xBF<a>x\xF8\x88\x80\x80\x80</a>", // beyond U+10FFFF
        "\xEF\xBB\xBF<a>x\xE2\x82",                 // cut at the end
    };
    for (const char* text : bad) {
        XMLParser parser;
        parser.OpenBuffer(text, "u.xml");
        XMLElement e;
        while (parser.NextElement(&e)) {}
        EXPECT_TRUE(parser.HasFailed()) << text;
        // Inside an element the end of input replaces the character error.
        EXPECT_EQ(parser.GetErrorText(), L"Unexpected End of File") << text;
    }
    XMLParser parser;
    parser.OpenBuffer("\xEF\xBB\xBF\xC0\x80", "u.xml");
    XMLElement e;
    EXPECT_FALSE(parser.NextElement(&e));
    EXPECT_EQ(parser.GetErrorText(), L"Illegal Character");
}

TEST(XMLParser, ReadsFilesAndNamesMissingOnes) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "xml_parser_test";
    std::filesystem::create_directories(dir);
    const std::string name = (dir / "doc.xml").string();
    {
        std::ofstream out(name, std::ios::binary);
        out << "\xEF\xBB\xBF<doc>";
        for (int i = 0; i < 2000; ++i)
            out << "<item n=\"" << i << "\"/>";
        out << "</doc>";
    }
    XMLParser parser;
    ASSERT_TRUE(parser.OpenFile(name));
    EXPECT_EQ(parser.GetFileName(), name);
    const Lines lines = ParseAll(parser);
    ASSERT_EQ(lines.size(), 4002u);
    EXPECT_EQ(lines[1999 * 2 + 1], "S item{n=1999;}");
    std::filesystem::remove_all(dir);

    XMLParser missing;
    EXPECT_FALSE(missing.OpenFile("no/such/file.xml"));
    EXPECT_TRUE(missing.HasFailed());
    EXPECT_EQ(missing.GetErrorText(), L"Unable to open file no/such/file.xml");
    EXPECT_EQ(missing.GetCurrentLineNum(), 0);
}

TEST(XMLParser, DiskFilesFoldLineEndsAsTextMode) {
    pak_test::TempFolder temp;
    const std::string name = temp.Write("crlf.xml", "<a v=\"one\r\ntwo\rthree\"/>\r\n");
    XMLParser parser;
    ASSERT_TRUE(parser.OpenFile(name));
    // The CR of CR LF is gone from the multi-line value; a lone CR stays.
    EXPECT_EQ(ParseAll(parser), (Lines{"S a{v=one\ntwo\rthree;}", "E a"}));
}

TEST(XMLParser, AUtf16DiskFileReadsWholeAsFromAnArchive) {
    // U+041A holds a 0x1A byte and U+0A0D the bytes of CR LF: halves of characters, not the end of
    // the file or a line end.
    pak_test::TempFolder temp;
    const std::wstring value{L'x', 0x041A, 0x0A0D, L'y'};
    const std::wstring text = L"<a v=\"" + value + L"\"/>";
    for (const bool big_endian : {false, true}) {
        std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
        for (const wchar_t unit : text) {
            const char low = char(unit & 0xFF), high = char(unit >> 8);
            bytes += big_endian ? high : low;
            bytes += big_endian ? low : high;
        }
        XMLParser parser;
        ASSERT_TRUE(parser.OpenFile(temp.Write("wide.xml", bytes)));
        XMLElement e;
        ASSERT_TRUE(parser.NextElement(&e)) << big_endian;
        EXPECT_EQ(e.mAttributes[L"v"], value) << big_endian;
        EXPECT_FALSE(parser.HasFailed()) << big_endian;
    }
}

TEST(XMLParser, ReadsWholeFilesAroundTheReadBlock) {
    // Texts of just under, at and just over the block a file is first read in, and of several
    // blocks, whose CR LF line ends fold to fewer characters than the file holds.
    pak_test::TempFolder temp;
    for (const size_t size : {16383u, 16384u, 16385u, 40000u}) {
        std::string text = "<a>";
        int line_ends = 0;
        for (; text.size() + 2 + 8 <= size; ++line_ends)
            text += "\r\n";
        text.append(size - 8 - text.size(), ' ');
        text += "<c/></a>";
        XMLParser parser;
        ASSERT_TRUE(parser.OpenFile(temp.Write("block.xml", text)));
        EXPECT_EQ(ParseAll(parser), (Lines{"S a", "S c", "E c", "E a"})) << size;
        EXPECT_EQ(parser.GetCurrentLineNum(), 1 + line_ends) << size;
    }
}

TEST(XMLParser, ReadsFromArchives) {
    pak_test::TempFolder temp;
    const std::string text = Utf16("<a>\r\n<b x=\"1\"/>\r\n</a>", false);
    ASSERT_TRUE(gPakInterface->AddPakFile(
        temp.Write("xml.pak", pak_test::ArchiveBytes({{temp.EntryName("packed.xml"), text}}))));
    XMLParser parser;
    ASSERT_TRUE(parser.OpenFile((temp.path() / "packed.xml").string()));
    EXPECT_EQ(ParseAll(parser), (Lines{"S a", "S b{x=1;}", "E b", "E a"}));
    EXPECT_EQ(parser.GetCurrentLineNum(), 3);
}

} // namespace

namespace {

// Everything an element and the parser say after each call, for comparing two reads.
// With `views`, the attributes come as views and are put into the map and the order as the parser would.
std::vector<std::wstring> Trace(std::string_view text, bool plain_at_once, bool gives_sections = true,
                                bool views = false) {
    XMLParser parser;
    parser.OpenBuffer(text, "trace.xml");
    parser.SetReadsPlainAtOnce(plain_at_once);
    parser.SetGivesSections(gives_sections);
    parser.SetGivesAttributeViews(views);
    std::vector<std::wstring> out;
    XMLElement element;
    for (bool more = true; more;) {
        more = parser.NextElement(&element);
        std::map<std::wstring, std::wstring> attributes = element.mAttributes;
        std::vector<std::wstring> order = element.mAttributeOrder;
        if (views) {
            EXPECT_TRUE(attributes.empty());
            for (size_t i = 0; i < parser.AttributeViewCount(); ++i) {
                const auto [name, value] = parser.AttributeViewAt(i);
                attributes[std::wstring(name)] = value;
                if (name != L"/")
                    order.emplace_back(name);
            }
        }
        std::wstring line = std::to_wstring(more) + L"|" + std::to_wstring(element.mKind) + L"|" + element.mSection +
                            L"|" + element.mValue + L"|" + element.mInstruction + L"|";
        for (const auto& [name, value] : attributes)
            line += name + L"=" + value + L";";
        line += L"|";
        for (const std::wstring& name : order)
            line += name + L",";
        line += L"|" + std::to_wstring(parser.GetCurrentLineNum()) + L"|" + parser.GetErrorText();
        out.push_back(line);
    }
    return out;
}

// A trace with every section left empty.
std::vector<std::wstring> WithoutSections(std::vector<std::wstring> lines) {
    for (std::wstring& line : lines) {
        const size_t start = line.find(L'|', line.find(L'|') + 1) + 1;
        line.erase(start, line.find(L'|', start) - start);
    }
    return lines;
}

} // namespace

// Plain tags and texts read at once must give what reading them character by character gives, for
// every near-plain form: documents pieced together at random from fragments of tags and texts.
TEST(XMLParser, PlainTagsAndTextsReadAtOnceMatchReadingByCharacters) {
    static const char* const pieces[] = {
        "<a",  "<b",    "</a",  "</b",     ">",    "/>",   " />",     " ",       "\n",      "\r\n",  "\t",
        "x",   "=",     "\"",   "\"1\"",   "\"v/\"", "\"\"",  " k=\"v\"", " k=\"v\"", "y=\"2\"", "&amp;", "&lt;",
        "<!--", "-->",  "<?",   "?>",      "!",    "/",    "\x01",    "\xC3\xA9", "\xE9",     "text",  " k = \"v\"",
        "<",   "=\"a\nb\"", " n=\"&quot;\"", "\xEF\xBB\xBF"};
    uint32_t state = 12345;
    const auto next = [&] {
        state = state * 1103515245u + 12345u;
        return state >> 16;
    };
    for (int document = 0; document < 3000; ++document) {
        std::string text = document % 3 == 0 ? "\xEF\xBB\xBF" : "";
        const int count = int(next() % 40);
        for (int i = 0; i < count; ++i)
            text += pieces[next() % std::size(pieces)];
        const std::vector<std::wstring> trace = Trace(text, true);
        ASSERT_EQ(trace, Trace(text, false)) << text;
        // Leaving out the sections changes nothing else.
        ASSERT_EQ(Trace(text, true, false), WithoutSections(trace)) << text;
        // Attributes given as views hold what the map holds.
        ASSERT_EQ(Trace(text, true, true, true), trace) << text;
        ASSERT_EQ(Trace(text, false, true, true), trace) << text;
    }
    // Well-formed documents read whole the same way too.
    const std::string tree = "<r>\n <a k=\"1\" l=\"2\">t</a>\n <b m=\"x/\"/>\n <c n=\"\" />\n <d/>\n</r >\n";
    EXPECT_EQ(Trace(tree, true), Trace(tree, false));
    EXPECT_EQ(Trace("\xEF\xBB\xBF" + tree, true), Trace("\xEF\xBB\xBF" + tree, false));
}
