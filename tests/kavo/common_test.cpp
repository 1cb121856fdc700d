/*
 * Fixes the exact results of the string, number and ratio helpers, above all at their edges. Most
 * tests are tables or short lists of inputs, and the integer table runs through both the narrow
 * and the wide parser so that the two must agree. Bytes above 0x7F appear throughout to show that
 * conversion, case change and trimming do not depend on a locale.
 */
#include "kavo/common.h"
#include "kavo/ratio.h"

#include <gtest/gtest.h>

using namespace Kavo;

TEST(Common, StringToIntTable) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    } cases[] = {{"0x1F", true, 31},     {"0X1f", true, 31}, {"-12", true, -12},  {"12x", false, 0},
                 {"x12", false, 0},      {"00x5", false, 0}, {"", false, 0},      {"-", true, 0},
                 {"-0x10", false, 0},    {"5x1", false, 0},  {"0xff", true, 255}, {"12a", false, 0},
                 {"4294967297", true, 1},
                 // Only an x second, after a zero or the sign, starts hexadecimal digits.
                 {"-x1f", true, -31},    {"-X", true, 0},    {"0x", true, 0},     {"0xg", false, 0},
                 {"0x1x", false, 0},     {"+1", false, 0},   {"1-", false, 0},    {"-05", true, -5}};
    // 4294967297 is 2 to the power 32 plus 1, and its low 32 bits give 1. A lone sign or prefix
    // counts as 0, while empty text fails.
    for (const Case& c : cases) {
        // 77 is no expected result, so it shows that a failed parse stores 0 and does not leave
        // the output alone.
        int value = 77;
        EXPECT_EQ(StringToInt(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        const std::wstring wide = StringToWString(c.text);
        value = 77;
        EXPECT_EQ(WStringToInt(wide, value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(Common, WStringToDoubleTable) {
    struct Case {
        const wchar_t* text;
        bool ok;
        double value;
    } cases[] = {{L"-3.25", true, -3.25}, {L".5", true, 0.5}, {L"5.", true, 5},     {L"1e3", false, 0},
                 {L"", false, 0},         {L"+1", false, 0},  {L"1.2.3", false, 0}, {L"12", true, 12}};
    // Exponents, a plus sign and a second point are refused, and again a failure stores 0.
    for (const Case& c : cases) {
        double value = 77;
        EXPECT_EQ(WStringToDouble(c.text, value), c.ok);
        EXPECT_DOUBLE_EQ(value, c.value);
    }
}

TEST(Common, CommaSeparateTable) {
    EXPECT_EQ(CommaSeparate(999), L"999");
    EXPECT_EQ(CommaSeparate(1000), L"1,000");
    EXPECT_EQ(CommaSeparate(1234567), L"1,234,567");
    EXPECT_EQ(CommaSeparate(0), L"0");
    // A negative number has no grouped form here and gives empty text.
    EXPECT_EQ(CommaSeparate(-5), L"");
    EXPECT_EQ(CommaSeparate(2147483647), L"2,147,483,647");
}

TEST(Common, NarrowingIsByteForUnit) {
    // One character without a byte form empties the whole result, not just its own place.
    EXPECT_EQ(WStringToString(L"ab\u0430c"), ""); // a Cyrillic letter: no narrow form
    EXPECT_EQ(WStringToString(L"a\u00C0"), "a\xC0");
    // The byte must widen as unsigned. Sign extension of a negative char would give another code.
    EXPECT_EQ(StringToWString("\xC0"), std::wstring(1, wchar_t(0xC0)));
    EXPECT_EQ(ToNarrowString(ToWideString("x\xFFy")), "x\xFFy");
}

TEST(Common, CaseAndTrimTouchOnlyAscii) {
    EXPECT_EQ(StringToUpper("abz\xE0\\x"), "ABZ\xE0\\X");
    EXPECT_EQ(StringToLower("ABZ\xC0"), "abz\xC0");
    EXPECT_EQ(WStringToUpper(L"a\u0430"), L"A\u0430");
    EXPECT_EQ(Trim(" \t\r\n\v\fa b\f "), "a b");
    EXPECT_EQ(Trim(" \t "), "");
    // 0xA0 is a no-break space in Latin-1, yet Trim keeps it.
    EXPECT_EQ(Trim("\xA0x\xA0"), "\xA0x\xA0");
}

TEST(Common, FormattingGrowsAsNeeded) {
    const std::string long_text(500, 'q');
    EXPECT_EQ(StrFormat("%s", long_text.c_str()), long_text);
    EXPECT_EQ(StrFormat("%d-%.2f", 7, 1.5), "7-1.50");
    const std::wstring wide_text(700, L'w');
    EXPECT_EQ(StrFormatW(L"<%ls>", wide_text.c_str()), L"<" + wide_text + L">");
    EXPECT_EQ(StrFormatW(L"%d", 12), L"12");
}

TEST(Common, StrFindNoCase) {
    EXPECT_EQ(StrFindNoCase("Hello World", "WORLD"), 6);
    EXPECT_EQ(StrFindNoCase("Hello", "xyz"), -1);
    // Empty search text matches at 0, unless the searched text is empty too.
    EXPECT_EQ(StrFindNoCase("abc", ""), 0);
    EXPECT_EQ(StrFindNoCase("", ""), -1);
    EXPECT_EQ(StrFindNoCase("ab", "abc"), -1);
}

TEST(Common, XMLDecodeString) {
    EXPECT_EQ(XMLDecodeString(L"a &lt; b"), L"a < b");
    EXPECT_EQ(XMLDecodeString(L"x&cr;y"), L"x\ny");
    // An unknown name is dropped together with its semicolon, and only the ampersand stays.
    EXPECT_EQ(XMLDecodeString(L"&foo;x"), L"&x");
    EXPECT_EQ(XMLDecodeString(L"a & b"), L"a & b");
    // Decoded output is not scanned again: &amp;lt; ends as &lt; and not as a bare bracket.
    EXPECT_EQ(XMLDecodeString(L"&amp;lt;&quot;&apos;&gt;&nbsp;"), L"&lt;\"'> ");
    EXPECT_EQ(XMLDecodeString(L"&#65;"), L"&");
    EXPECT_EQ(XMLDecodeString(L"a&lt;b&gt;c & d"), L"a<b>c & d"); // plain stretches between and after entities
    // The name runs from the first ampersand to the next semicolon, so "x & y" is one unknown name
    // and only "&z" remains.
    EXPECT_EQ(XMLDecodeString(L"&x & y;z"), L"&z");
}

TEST(Common, RatioReducesToLowestTerms) {
    EXPECT_EQ(Ratio(), Ratio(1, 1));
    Ratio r;
    r.Set(800, 600);
    // The greatest common divisor is 200 here, and 256 for 1280 by 1024 below.
    EXPECT_EQ(r.mNumerator, 4);
    EXPECT_EQ(r.mDenominator, 3);
    r.Set(1280, 1024);
    EXPECT_EQ(r, Ratio(5, 4));
    r.Set(0, 0); // no ratio: unchanged, no division by zero
    EXPECT_EQ(r, Ratio(5, 4));
}
