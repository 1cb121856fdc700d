/*
 * Pins how descriptor text turns into statements and how statement parameters turn into values. A
 * parser subclass stores each statement it is handed, with its starting line, and the tests
 * compare those records with tables of expected text. They start with single lines given to
 * ParseDescriptorLine, go on to token forms and the lookup of defined names, and end with whole
 * files read by LoadDescriptor from disk and from a pak archive. The recording handler does not
 * act on Define statements, so value tests put their names into the define map through a helper
 * first.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "kavo/common.h"
#include "kavo/graphics/desc_parser.h"
#include "kavo/resources/pak_interface.h"
#include "pak_test_archive.h"

using namespace Kavo;
using pak_test::TempFolder;

namespace {

std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text)
        out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}

// Records every statement as its element text and the line it started on; "FAIL" fails.
class RecordingParser : public DescParserW {
public:
    // Grows over all loads of the same parser. A test that loads again either expects the earlier
    // entries too, clears the vector, or makes a new parser.
    std::vector<std::string> mStatements;
    // Runs parallel to mStatements: entry i is the starting line of statement i.
    std::vector<int> mLines;
    std::vector<std::wstring> mTokens; // the raw tokens of the last statement

    // Records first and judges last, so a statement that returns false is still in mStatements:
    // "FAIL 1" leaves "(FAIL, 1)" behind and then stops the load.
    bool HandleCommand(ListDataElement& params) override {
        mStatements.push_back(Narrow(ElementToString(&params)));
        // The line number has to be read during the call, because it is back at 0 once
        // LoadDescriptor returns.
        mLines.push_back(mCurrentLineNum);
        mTokens.clear();
        // Lists are skipped, so positions in mTokens match parameter positions only up to the
        // first list. Entry 0 is the command.
        for (const auto& element : params.mElementVector)
            if (!element->mIsList)
                mTokens.push_back(static_cast<const SingleDataElementW&>(*element).mString);
        // Element 0 can be read without a size check: text of separators alone is expected to
        // reach no handler, and a statement that starts with a list is expected to fail with
        // "Missing Command".
        return Narrow(ElementToString(params.mElementVector[0].get())) != "FAIL";
    }

    // Writes the map directly under the name as given. It returns void because ASSERT_TRUE needs
    // that, and a failed assertion leaves only this helper, not the test that called it.
    void Define(const std::wstring& name, const std::wstring& statementValue) {
        ListDataElement parsed;
        size_t pos = 0;
        ASSERT_TRUE(GetNextDataElement(statementValue, &parsed, false, &pos));
        // The parsed list dies at the end of the helper, so the map gets its own duplicate. at(0)
        // throws on an empty list instead of reading past its end.
        mDefineMap[name] = parsed.mElementVector.at(0)->Duplicate();
    }

    // The value of the first parameter of a one-parameter statement text.
    std::unique_ptr<DataElement> Param(const std::wstring& text) {
        // The parser wraps what it reads in an outer list, so "(1, 'a')" arrives as one element
        // that is itself a list, and that element is what comes back. The duplicate belongs to the
        // caller and outlives the parsed wrapper.
        ListDataElement parsed;
        EXPECT_TRUE(GetNextDataElement(text, &parsed, false));
        return parsed.mElementVector.at(0)->Duplicate();
    }
};

} // namespace

TEST(DescParser, StatementsTokeniseIntoNestedLists) {
    struct Case {
        std::wstring line;
        std::string statement; // empty: nothing handled
    };
    // Blanks, commas and line feeds separate alike, and runs of them add no empty element. Outside
    // quotes a backslash makes the next character part of the token, so a\,b is one token although
    // it prints like two. Quotes stay on the token, and a list needs no separator after another
    // list. Sixty-four nested lists are still accepted.
    const Case cases[] = {
        {L"X (1, (2 3)) 4", "(X, (1, (2, 3)), 4)"},
        {L"X\t a,,b\n c", "(X, a, b, c)"},
        {L"X 'a,(b) c' \"x'y\"", "(X, 'a,(b) c', \"x'y\")"},
        {L"X a\\,b c\\) \\'d", "(X, a,b, c), 'd)"},
        {L"X 'a\\'b'", "(X, 'a'b')"},
        {L"X (1)(2)a", "(X, (1), (2), a)"},
        {L"X ()", "(X, ())"},
        {L"X " + std::wstring(64, L'(') + std::wstring(64, L')'),
         "(X, " + std::string(64, '(') + std::string(64, ')') + ")"},
        {L", ,", ""},
        {L"", ""},
    };
    for (const Case& c : cases) {
        RecordingParser parser;
        EXPECT_TRUE(parser.ParseDescriptorLine(c.line)) << Narrow(c.line) << ": " << Narrow(parser.mError);
        // A case without a statement has to compare with an empty vector; a vector holding one
        // empty string would mean that the handler had been called.
        EXPECT_EQ(parser.mStatements,
                  c.statement.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.statement})
            << Narrow(c.line);
    }
}

TEST(DescParser, MalformedStatementsFailWithTheirMessage) {
    struct Case {
        std::wstring line;
        std::wstring error;
    };
    // A list may not follow a token directly, though a token may follow a list. A quote of the
    // other kind does not close a quoted text. The thousand open parentheses are unterminated as
    // well, but the depth limit has to be reported first, which shows that nesting stops before
    // the end of the text is reached.
    const Case cases[] = {
        {L"X a(1)", L"Unexpected List Start"},    {L"X 1)", L"Unexpected List End"},
        {L"X (1", L"Unterminated List"},          {L"X ((1) 2", L"Unterminated List"},
        {L"X 'a", L"Unterminated Single Quotes"}, {L"X \"a'", L"Unterminated Double Quotes"},
        {L"( a ) b", L"Missing Command"},         {L"X " + std::wstring(1000, L'('), L"Lists Nested Too Deeply"},
    };
    for (const Case& c : cases) {
        RecordingParser parser;
        EXPECT_FALSE(parser.ParseDescriptorLine(c.line)) << Narrow(c.line);
        EXPECT_EQ(parser.mError, c.error) << Narrow(c.line);
        // Each of these errors has to be found before the handler is called, so a malformed
        // statement has no partial effect.
        EXPECT_TRUE(parser.mStatements.empty()) << Narrow(c.line);
    }
}

TEST(DescParser, TokenFormsAndUnquoting) {
    struct Case {
        std::wstring token;
        bool immediate;
        std::wstring unquoted;
    };
    // A leading quote, digit or sign makes a token immediate, even in "+x", which is no number;
    // other text is a name to look up. Unquoting drops a quote unless it directly follows another
    // one: in 'a'''b' the first quote goes, then of the three in the middle the first goes and two
    // stay, and the last goes, giving a''b. Single quotes inside double quotes are kept.
    const Case cases[] = {
        {L"'it''s'", true, L"it's"},
        {L"\"a b\"c", true, L"a bc"},
        {L"'a'''b'", true, L"a''b"},
        {L"''", true, L"'"}, // the second quote follows a quote, so it stays
        {L"\"say 'hi'\"", true, L"say 'hi'"},
        {L"12", true, L"12"},
        {L"-3", true, L"-3"},
        {L"+x", true, L"+x"},
        {L"Name", false, L"Name"},
        {L"", false, L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DescParserW::IsImmediate(c.token), c.immediate) << Narrow(c.token);
        EXPECT_EQ(DescParserW::Unquote(c.token), c.unquoted) << Narrow(c.token);
    }
}

TEST(DescParser, ValuesDereferenceDefinedNames) {
    RecordingParser parser;
    parser.Define(L"SINGLE", L"'v''w'");
    parser.Define(L"PAIR", L"(x, 'y z')");
    // The lookup ignores case and returns the stored element itself, so the pointer is compared
    // and not the text.
    EXPECT_EQ(parser.FindDefine(L"single"), parser.mDefineMap[L"SINGLE"].get());

    ListDataElement out;
    auto list = parser.Param(L"(1, 'a', single, (Pair))");
    ASSERT_TRUE(parser.Dereference(static_cast<const ListDataElement&>(*list), &out));
    // The list's own 'a' loses its quotes, while text that comes from a definition keeps them:
    // single becomes 'v''w' still quoted. Pair becomes a list inside the list that named it, hence
    // the doubled parentheses.
    EXPECT_EQ(Narrow(DescParserW::ElementToString(&out)), "(1, a, 'v''w', ((x, 'y z')))");

    ListDataElement failed;
    // The element returned by Param is a temporary that lives until the end of this full
    // expression, long enough for the reference passed to Dereference. The message quotes the name
    // as it was written.
    EXPECT_FALSE(parser.Dereference(static_cast<const ListDataElement&>(*parser.Param(L"(1, Missing)")), &failed));
    EXPECT_EQ(parser.mError, L"Unable to Dereference \"Missing\"");

    std::wstring text;
    // Reading one string unquotes the defined value too, so 'v''w' arrives as v'w. A name without
    // a definition is no error here: file.png below stands for itself.
    EXPECT_TRUE(parser.DataToString(parser.Param(L"single").get(), &text));
    EXPECT_EQ(text, L"v'w");
    EXPECT_TRUE(parser.DataToString(parser.Param(L"'own'").get(), &text));
    EXPECT_EQ(text, L"own");
    EXPECT_TRUE(parser.DataToString(parser.Param(L"file.png").get(), &text));
    EXPECT_EQ(text, L"file.png");
    EXPECT_FALSE(parser.DataToString(parser.Param(L"pair").get(), &text));
    EXPECT_FALSE(parser.DataToString(parser.Param(L"(a)").get(), &text));
    // The last success left "file.png" in text, so an empty string shows that a failing call
    // clears its output.
    EXPECT_TRUE(text.empty());

    std::vector<std::wstring> strings;
    EXPECT_TRUE(parser.DataToStringVector(parser.Param(L"pair").get(), &strings));
    // Reading a list of strings follows the list rules: entries of a defined list keep their
    // quotes, as 'y z' does, while entries written in the parameter itself lose them, as 'a' does
    // below.
    EXPECT_EQ(strings, (std::vector<std::wstring>{L"x", L"'y z'"}));
    EXPECT_TRUE(parser.DataToStringVector(parser.Param(L"('a', single, 3)").get(), &strings));
    EXPECT_EQ(strings, (std::vector<std::wstring>{L"a", L"'v''w'", L"3"}));
    // The failed Dereference above left its message, which would hide whether the next call sets
    // one.
    parser.mError.clear();
    EXPECT_FALSE(parser.DataToStringVector(parser.Param(L"single").get(), &strings));
    EXPECT_TRUE(parser.mError.empty()); // a defined single value is no list, without a message
    EXPECT_FALSE(parser.DataToStringVector(parser.Param(L"nothing").get(), &strings));
    EXPECT_EQ(parser.mError, L"Unable to Dereference \"nothing\"");
    EXPECT_FALSE(parser.DataToStringVector(parser.Param(L"(a, (b))").get(), &strings));
    // The last successful call left three strings, so a failure must leave no older or partial
    // entries.
    EXPECT_TRUE(strings.empty());

    ListDataElement listOut;
    EXPECT_TRUE(parser.DataToListElement(parser.Param(L"pair").get(), &listOut));
    EXPECT_EQ(Narrow(DescParserW::ElementToString(&listOut)), "(x, 'y z')");
    EXPECT_FALSE(parser.DataToListElement(parser.Param(L"single").get(), &listOut));
}

// A list's texts, numbers and values are read without dereferenced copies of its elements, and a
// statement's own list is dereferenced where it stands: they, the outcome and the message are what
// dereferencing a copy of the list gives.
TEST(DescParser, ListTextsMatchTheDereferencedList) {
    RecordingParser parser;
    parser.Define(L"SINGLE", L"'v''w'");
    parser.Define(L"PAIR", L"(x, 'y z')");
    parser.Define(L"SEVEN", L"7");
    // The lists mix plain values, nested lists, names for single values and for lists, and unknown
    // names at different depths. "(pair, Missing)" matters for the message: its first entry
    // already rules out a plain list of texts, yet the unknown name after it must still be
    // reported just as a full Dereference reports it.
    for (const wchar_t* list :
         {L"(1, 'a', single, -3)", L"()", L"('', \"q\")", L"(a, (b))", L"(pair)", L"(pair, Missing)", L"((Missing), y)",
          L"(1, (2, (Deep)))", L"(Missing, (x))", L"(4, 0x10, '5', seven, 8x, 9)", L"(4, 8x, Missing)",
          L"(1, ('q', seven, (pair)), 2)"}) {
        const auto param = parser.Param(list);
        parser.mError.clear();
        ListDataElement dereferenced;
        const bool dereferences = parser.Dereference(static_cast<const ListDataElement&>(*param), &dereferenced);
        // plain means that every name was found and no entry is a list; only then do texts exist.
        // After a failed Dereference whatever the copy holds is discarded with plainTexts below.
        bool plain = dereferences;
        std::vector<std::wstring> plainTexts;
        for (const auto& value : dereferenced.mElementVector) {
            plain = plain && !value->mIsList;
            if (!value->mIsList)
                plainTexts.push_back(static_cast<const SingleDataElementW&>(*value).mString);
        }
        if (!plain)
            plainTexts.clear();
        const std::wstring plainError = parser.mError;

        // The message is cleared before each of the compared calls, so that each is judged by its
        // own message and not by one left from the call before.
        parser.mError.clear();
        // The stale entry must vanish even when the call fails, which an empty vector at the start
        // could not show.
        std::vector<std::wstring> texts{L"stale"};
        EXPECT_EQ(parser.DataToStringVector(param.get(), &texts), plain) << Narrow(list);
        EXPECT_EQ(texts, plainTexts) << Narrow(list);
        EXPECT_EQ(parser.mError, plainError) << Narrow(list);

        // Numbers: those of the texts up to the first that is none.
        std::vector<int> plainNumbers;
        bool numbers = plain;
        for (const std::wstring& text : plainTexts) {
            int value = 0;
            // Once one conversion fails, numbers stays false and the short circuit skips the rest.
            // For the texts 1, 2x, 3 the expected vector is {1} and the expected result false. So
            // unlike texts, numbers read before the failure are kept.
            if (numbers && (numbers = WStringToInt(text, value)))
                plainNumbers.push_back(value);
        }
        parser.mError.clear();
        std::vector<int> ints{-1};
        EXPECT_EQ(parser.DataToIntVector(param.get(), &ints), numbers) << Narrow(list);
        EXPECT_EQ(ints, plainNumbers) << Narrow(list);
        EXPECT_EQ(parser.mError, plainError) << Narrow(list);

        parser.mError.clear();
        // The returned list may lie in scratch, so scratch is declared first and outlives the
        // pointer.
        ListDataElement scratch;
        const ListDataElement* value = parser.ListValue(param.get(), scratch);
        EXPECT_EQ(value != nullptr, dereferences) << Narrow(list);
        // EXPECT_EQ does not stop the test, so the pointer is checked again before it is used.
        if (value != nullptr && dereferences)
            EXPECT_EQ(DescParserW::ElementToString(value), DescParserW::ElementToString(&dereferenced)) << Narrow(list);

        parser.mError.clear();
        // DereferenceInPlace changes the list it is given, so it works on a duplicate. After a
        // failure only the result and the message are compared, not the contents of the list.
        auto own = param->Duplicate();
        EXPECT_EQ(parser.DereferenceInPlace(static_cast<ListDataElement&>(*own)), dereferences) << Narrow(list);
        EXPECT_EQ(parser.mError, plainError) << Narrow(list);
        if (dereferences)
            EXPECT_EQ(DescParserW::ElementToString(own.get()), DescParserW::ElementToString(&dereferenced))
                << Narrow(list);
    }
    // A name gives its defined list itself, not a copy.
    ListDataElement scratch;
    EXPECT_EQ(parser.ListValue(parser.Param(L"pair").get(), scratch), parser.FindDefine(L"PAIR"));
    // A name whose value is a single token has no list to point to, so null is the answer rather
    // than a list of one.
    EXPECT_EQ(parser.ListValue(parser.Param(L"single").get(), scratch), nullptr);
}

TEST(DescParser, NumberListsConvertEveryEntry) {
    RecordingParser parser;
    // Covers the accepted integer forms: hexadecimal 0x10 gives 16 and a leading minus is taken.
    // Trailing letters are not, so '2x' below fails the whole call.
    parser.Define(L"RECT", L"(0, 0x10, -3)");
    std::vector<int> ints;
    EXPECT_TRUE(parser.DataToIntVector(parser.Param(L"rect").get(), &ints));
    EXPECT_EQ(ints, (std::vector<int>{0, 16, -3}));
    EXPECT_FALSE(parser.DataToIntVector(parser.Param(L"(1, '2x')").get(), &ints));

    std::vector<double> doubles;
    EXPECT_TRUE(parser.DataToDoubleVector(parser.Param(L"(1, 0.5, -2.25)").get(), &doubles));
    // Exact comparison works because 0.5 and -2.25 have exact binary forms. The exponent form 1e3
    // in the next case is refused.
    EXPECT_EQ(doubles, (std::vector<double>{1, 0.5, -2.25}));
    EXPECT_FALSE(parser.DataToDoubleVector(parser.Param(L"(1e3)").get(), &doubles));
}

namespace {

// Writes a byte-order mark and then two bytes for each character, so 'A' becomes 41 00 or, big
// endian, 00 41. The pairs are built from braced characters because a string made from a literal
// would end at the zero byte. It works for ASCII input only, as the high byte is fixed at zero.
std::string Utf16(const std::string& ascii, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : ascii) {
        out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    }
    return out;
}

// A descriptor's bytes and the statements, with their first lines, that loading it reports.
struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> statements;
    std::vector<int> lines;
};

} // namespace

TEST(DescParser, FilesSplitIntoStatements) {
    // A semicolon ends a statement except inside quotes or a comment, and the last statement needs
    // none. A # opens a comment at the start of a line or of a statement, while after a token it
    // is an ordinary character, as in #1. An escaped quote keeps a quoted text open, but outside
    // quotes a backslash does not protect the semicolon. Lines count from 1, at the statement's
    // first token: after two empty lines X is on 3, and Y, behind the continued line, on 5.
    const Case cases[] = {
        {"bytes", "A;B", {"(A)", "(B)"}, {1, 1}},
        {"little endian", Utf16("A;B", false), {"(A)", "(B)"}, {1, 1}},
        {"big endian", Utf16("A 1;\nB", true), {"(A, 1)", "(B)"}, {1, 2}},
        {"quoted semicolon", "Define Name 'a;b'", {"(Define, Name, 'a;b')"}, {1}},
        {"escaped quote in quotes", "X 'a\\';b'", {"(X, 'a';b')"}, {1}},
        {"backslash outside quotes", "X a\\;b", {"(X, a)", "(b)"}, {1, 1}},
        {"comments", "   # note\nX 1; # note\nDefine X #1", {"(X, 1)", "(Define, X, #1)"}, {2, 3}},
        {"statement over lines", "\n\nX 1\n  2;\nY\n", {"(X, 1, 2)", "(Y)"}, {3, 5}},
        {"comment inside a statement", "X 1\n# c; d\n2;", {"(X, 1, 2)"}, {1}},
        {"line ends do not separate", "A 1\r\nB 2\r\n", {"(A, 1, B, 2)"}, {1}},
        {"empty", "", {}, {}},
        {"only comments", "# a\n\n  # b\n", {}, {}},
        {"separators only", " , ;;", {}, {}},
    };
    TempFolder temp;
    for (const Case& c : cases) {
        RecordingParser parser;
        const std::string path = temp.Write("font.txt", c.bytes);
        EXPECT_TRUE(parser.LoadDescriptor(path)) << c.name << ": " << Narrow(parser.mError);
        EXPECT_EQ(parser.mStatements, c.statements) << c.name;
        EXPECT_EQ(parser.mLines, c.lines) << c.name;
        // The position belongs to a running load, so number and text have to be reset when it
        // ends.
        EXPECT_EQ(parser.mCurrentLineNum, 0) << c.name;
        EXPECT_TRUE(parser.mCurrentLine.empty()) << c.name;
    }
}

// UTF-16LE with its byte-order mark, as the font baker writes descriptors.
std::string Utf16Le(const std::wstring& text) {
    std::string out = "\xFF\xFE";
    for (wchar_t c : text) {
        // The low byte goes first, so 0x0416 becomes 16 04. Only the lower 16 bits survive, which
        // limits the helper to characters that fit one UTF-16 unit.
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

// The forms the data set's font descriptors take, with the statements the reader gave for them
// before it took a block and a run of characters at a time: line feeds, lists over indented lines,
// quoted quotes, separators, backslashes and letters beyond ASCII, empty lists, negative numbers.
TEST(DescParser, DataSetDescriptorFormsKeepTheirStatements) {
    // Two levels of escaping meet here: the four backslashes in the source are two in the file,
    // and the parser reads those as one character. The letters beyond ASCII show as '?' in the
    // expected statements because Narrow replaces them.
    const std::wstring text = L"# Made by fontbake.\n"
                              L"SetDefaultPointSize 20;\n"
                              L"Define AllChars (' ', '!', '\"', \"'\", '(', ')', ',', ';', '\\\\', '\u0416',\n"
                              L"    '0', '-');\n"
                              L"Define Rects ((1, 1, 5, 15), (15, 1, 8, 5),\n"
                              L"    (35, 1, 15, 15));\n"
                              L"Define KernPairs ('-T', 'F;', 'A\u00DD', '\u0416,');\n"
                              L"Define KernOffsets (-2, -1, 0, 3);\n"
                              L"Define Empty ();\n"
                              L"CreateLayerFrom Outline Main;\n"
                              L"LayerSetImage Main 'button_20.png';\n"
                              L"LayerSetColorMult Outline (0, 0, 0, 1);\n"
                              L"LayerSetOffset Outline (-1, 2);\n"
                              L"LayerSetBaseOrder Outline -1;\n";
    TempFolder temp;
    RecordingParser parser;
    ASSERT_TRUE(parser.LoadDescriptor(temp.Write("forms.txt", Utf16Le(text)))) << Narrow(parser.mError);
    EXPECT_EQ(parser.mStatements,
              (std::vector<std::string>{
                  "(SetDefaultPointSize, 20)",
                  "(Define, AllChars, (' ', '!', '\"', \"'\", '(', ')', ',', ';', '\\', '?', '0', '-'))",
                  "(Define, Rects, ((1, 1, 5, 15), (15, 1, 8, 5), (35, 1, 15, 15)))",
                  "(Define, KernPairs, ('-T', 'F;', 'A?', '?,'))",
                  "(Define, KernOffsets, (-2, -1, 0, 3))",
                  "(Define, Empty, ())",
                  "(CreateLayerFrom, Outline, Main)",
                  "(LayerSetImage, Main, 'button_20.png')",
                  "(LayerSetColorMult, Outline, (0, 0, 0, 1))",
                  "(LayerSetOffset, Outline, (-1, 2))",
                  "(LayerSetBaseOrder, Outline, -1)",
              }));
    EXPECT_EQ(parser.mLines, (std::vector<int>{2, 3, 5, 7, 8, 9, 10, 11, 12, 13, 14}));

    // A statement of many lines runs over the blocks the file is read in.
    std::wstring rects = L"Define Rects (";
    std::string expected = "(Define, Rects, (";
    for (int i = 0; i < 300; ++i) {
        const std::string rect = "(" + std::to_string(i * 17) + ", 1, 16, -" + std::to_string(i) + ")";
        rects += StringToWString(rect) + (i % 10 == 9 ? L",\n    " : L", ");
        expected += (i > 0 ? ", " : "") + rect;
    }
    RecordingParser longer;
    ASSERT_TRUE(longer.LoadDescriptor(temp.Write("long.txt", Utf16Le(L"A;\n" + rects + L");\nB;"))));
    EXPECT_EQ(longer.mStatements, (std::vector<std::string>{"(A)", expected + "))", "(B)"}));
    EXPECT_EQ(longer.mLines, (std::vector<int>{1, 2, 33}));
}

// Elements take slots of a free list per thread: those made on a loading thread may be dropped on
// another, whose later elements then reuse their slots.
TEST(DescParser, ElementsMadeOnOneThreadDropOnAnother) {
    std::unique_ptr<DataElement> made;
    // The temporary parser dies on the loading thread as well. The element survives because Param
    // returns a duplicate, which made then owns.
    std::thread loader([&] { made = RecordingParser().Param(L"((1, 2), 'a b', name)"); });
    // The join has to come before made is read; without it the two threads would race on the
    // pointer.
    loader.join();
    EXPECT_EQ(Narrow(DescParserW::ElementToString(made.get())), "((1, 2), 'a b', name)");
    made.reset();
    // These elements are built after the foreign ones were dropped on this thread, so reused slots
    // must not show in their contents.
    for (int i = 0; i < 3; ++i) {
        const std::unique_ptr<DataElement> again = RecordingParser().Param(L"((3, 4), (5))");
        EXPECT_EQ(Narrow(DescParserW::ElementToString(again.get())), "((3, 4), (5))");
    }
}

TEST(DescParser, FileCharactersKeepTheirCodes) {
    TempFolder temp;
    RecordingParser parser;
    // Bytes are characters of the same value; UTF-16 units come through whole.
    ASSERT_TRUE(parser.LoadDescriptor(temp.Write("bytes.txt", "X \xC6")));
    // Entry 0 is the command X. The byte 0xC6 must widen to 0x00C6; taken as a signed char it
    // would turn into a negative value and a different character.
    EXPECT_EQ(parser.mTokens.at(1), std::wstring(1, wchar_t(0xC6)));
    // The length is given because the text contains zero bytes, at which a plain C string would
    // end: two bytes of mark and three units of two bytes make 8.
    ASSERT_TRUE(parser.LoadDescriptor(temp.Write("wide.txt", std::string("\xFF\xFEX\0 \0\x16\x04", 8))));
    EXPECT_EQ(parser.mTokens.at(1), std::wstring(1, wchar_t(0x416)));
    ASSERT_TRUE(parser.LoadDescriptor(temp.Write("big.txt", std::string("\xFE\xFF\0X\0 \x04\x16", 8))));
    EXPECT_EQ(parser.mTokens.at(1), std::wstring(1, wchar_t(0x416)));
}

TEST(DescParser, AFailingStatementStopsTheLoad) {
    TempFolder temp;
    RecordingParser parser;
    EXPECT_FALSE(parser.LoadDescriptor(temp.Write("font.txt", "A;\nFAIL 1;\nB")));
    // The failing statement was handed over and recorded, but B after it was not.
    EXPECT_EQ(parser.mStatements, (std::vector<std::string>{"(A)", "(FAIL, 1)"}));
    EXPECT_EQ(parser.mLines, (std::vector<int>{1, 2}));
    EXPECT_EQ(parser.mCurrentLineNum, 0);

    EXPECT_FALSE(parser.LoadDescriptor(temp.Write("bad.txt", "A;X (1;B")));
    EXPECT_EQ(parser.mError, L"Unterminated List");

    parser.mStatements.clear();
    EXPECT_FALSE(parser.LoadDescriptor((temp.path() / "missing.txt").string()));
    // The load before left "Unterminated List", so an empty message means that a new load clears
    // the old one, and that a file that cannot be found reports failure without a text.
    EXPECT_TRUE(parser.mError.empty());
    EXPECT_TRUE(parser.mStatements.empty());
}

TEST(DescParser, DescriptorsLoadFromPakArchives) {
    // The names double as archive entries. In the second case the mark and three units take 8
    // bytes and the X is the ninth, half a unit, which must not turn into a character.
    const Case cases[] = {
        {"bytes.txt", "A 1;\r\nB", {"(A, 1)", "(B)"}, {1, 2}},
        // A lone byte after the last unit ends the text, as it does on disk.
        {"odd.txt", Utf16("A;B", false) + "X", {"(A)", "(B)"}, {1, 1}},
    };
    TempFolder temp;
    std::vector<pak_test::File> files;
    // The entries exist only inside the archive and are not written to disk as files of their own,
    // so a successful load proves that it went through the pak interface. Entry names are built
    // with a backslash, while the path loaded later is joined by the file system library.
    for (const Case& c : cases)
        files.push_back({temp.EntryName(std::string("packed\\") + c.name), c.bytes});
    ASSERT_NE(GetPakInterface(), nullptr);
    ASSERT_TRUE(GetPakInterface()->AddPakFile(temp.Write("fonts.pak", pak_test::ArchiveBytes(files))));
    for (const Case& c : cases) {
        RecordingParser parser;
        ASSERT_TRUE(parser.LoadDescriptor((temp.path() / "packed" / c.name).string())) << c.name;
        EXPECT_EQ(parser.mStatements, c.statements) << c.name;
        EXPECT_EQ(parser.mLines, c.lines) << c.name;
    }
}
