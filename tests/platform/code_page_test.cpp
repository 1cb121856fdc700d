/*
 * Checks the code page 1251 conversions between narrow bytes, wide units and UTF-8. Round trips
 * cover all 256 byte values, a small table pins single units, and the later tests feed in text
 * that has no counterpart in the target encoding. The lossy flag is an output that tells whether
 * something was replaced on the way.
 */
#include "platform/code_page.h"

#include <gtest/gtest.h>

namespace cp = platform::cp1251;

TEST(CodePage, EveryByteRoundTrips) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    const std::wstring wide = cp::to_wide(all);
    ASSERT_EQ(wide.size(), 256u);
    // Starts true so the check below proves that a lossless conversion writes false instead of
    // leaving the flag alone.
    bool lossy = true;
    EXPECT_EQ(cp::to_narrow(wide, &lossy), all);
    EXPECT_FALSE(lossy);
    EXPECT_EQ(cp::from_utf8(cp::to_utf8(all), &lossy), all);
    EXPECT_FALSE(lossy);
}

// ASCII text is copied whole: it and every other text convert as their units do one by one.
TEST(CodePage, Utf8OfNarrowTextMatchesItsUnits) {
    std::string ascii, high;
    for (int b = 0; b < 256; ++b)
        (b < 0x80 ? ascii : high) += char(b);
    for (const std::string& text : {std::string(), ascii, high, ascii + high, std::string("xml\\\xC0.png")})
        EXPECT_EQ(cp::to_utf8(text), cp::wide_to_utf8(cp::to_wide(text))) << text;
}

TEST(CodePage, KnownUnits) {
    struct Case {
        unsigned char byte;
        char16_t unit;
    };
    // Byte 0x98 has no character in code page 1251; it maps to the unit of the same value, so it
    // still round trips.
    const Case cases[] = {{'A', u'A'},    {0xC0, 0x0410}, {0xFF, 0x044F}, {0xA8, 0x0401},
                          {0xB8, 0x0451}, {0x88, 0x20AC}, {0xB9, 0x2116}, {0x98, 0x0098}};
    for (const Case& c : cases) {
        EXPECT_EQ(cp::to_unit(c.byte), c.unit) << int(c.byte);
        EXPECT_EQ(cp::from_unit(c.unit), int(c.byte)) << int(c.byte);
    }
}

TEST(CodePage, UnmappableBecomesQuestionMark) {
    bool lossy = false;
    EXPECT_EQ(cp::to_narrow(L"a\x4E2D"
                            L"b\x00E9",
                            &lossy),
              "a?b?");
    EXPECT_TRUE(lossy);
    EXPECT_EQ(cp::from_unit(0x4E2D), -1);
    // The three bytes of U+4E2D give one question mark, and the stray byte 0xFF gives another.
    EXPECT_EQ(cp::from_utf8("x\xE4\xB8\xAD\xFFy", &lossy), "x??y");
    EXPECT_TRUE(lossy);
}

TEST(CodePage, Utf16AndUtf8) {
    // The two surrogates form one character, which must come out as a single four-byte UTF-8
    // sequence.
    const std::wstring wide = {L'\x041F', wchar_t(0xD83D), wchar_t(0xDE00), L'z'};
    const std::string utf8 = cp::wide_to_utf8(wide);
    EXPECT_EQ(utf8, "\xD0\x9F\xF0\x9F\x98\x80z");
    EXPECT_EQ(cp::utf8_to_wide(utf8), wide);
    EXPECT_EQ(cp::wide_to_utf8(std::wstring(1, wchar_t(0xD800))), "\xEF\xBF\xBD");
    // A sequence cut short gives one replacement unit for each of its two bytes.
    EXPECT_EQ(cp::utf8_to_wide("\xE4\xB8"), std::wstring(2, wchar_t(0xFFFD)));
}
