/*
 * Exercises the conversions between wide text and narrow code-page text in both directions. The
 * wide-to-narrow cases pin the returned length, the choice of code page and the rule that a
 * refused call returns -1 and leaves the output as it was. The last test joins both directions and
 * shows that page 0 brings back each byte from 1 to 255.
 */
#include "tarvo/code_page.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

struct WideCase {
    const char* name;
    std::wstring text;
    // -1 takes the text up to and including its terminator, so "ab" gives 3; zero and -2 are
    // refused.
    int32_t count;
    uint32_t code_page;
    // Counts bytes written, not wide units read: the two units of the UTF-8 case become D0 96 7A,
    // so the result is 3.
    int32_t result;
    std::string out; // the output after the call; "kept" when unchanged
};

TEST(CodePage, WideToNarrow) {
    const std::string kept = "kept";
    const WideCase cases[] = {
        {"ansi", L"\x041F\x0440\x0438 ok", 6, 0, 6, "\xCF\xF0\xE8 ok"},
        {"1251 by number", L"\x0401\x0436", 2, 1251, 2, "\xA8\xE6"},
        {"thread ansi", L"\x0416", 1, 3, 1, "\xC6"},
        {"utf-8", L"\x0416z", 2, 65001, 3, "\xD0\x96z"},
        {"unmappable unit", L"a\x4E2D", 2, 0, 2, "a?"},
        {"part of the text", L"abcdef", 3, 0, 3, "abc"},
        {"zero inside the count", L"a\0b"s, 3, 0, 3, "a\0b"s},
        {"count -1 keeps the terminator", L"ab", -1, 0, 3, "ab\0"s},
        {"empty", L"", 0, 0, -1, kept},
        {"bad count", L"ab", -2, 0, -1, kept},
        {"unknown code page", L"ab", 2, 437, -1, kept},
    };
    for (const auto& c : cases) {
        // Refilled for each case, so that an earlier conversion cannot pass for the untouched
        // output of a refused call.
        std::string out = kept;
        EXPECT_EQ(tarvo::wide_to_narrow(c.text.c_str(), c.count, out, c.code_page), c.result) << c.name;
        EXPECT_EQ(out, c.out) << c.name;
    }
    std::string out = kept;
    EXPECT_EQ(tarvo::wide_to_narrow(nullptr, 3, out, 0), -1);
    EXPECT_EQ(out, kept);
}

TEST(CodePage, ZeroTerminatedAndStringForms) {
    std::string out = "kept";
    EXPECT_EQ(tarvo::wide_to_narrow(L"\x0430z", out, 0), 2);
    EXPECT_EQ(out, "\xE0z");
    out = "kept";
    EXPECT_EQ(tarvo::wide_to_narrow(L"", out, 0), -1);
    EXPECT_EQ(tarvo::wide_to_narrow(static_cast<const wchar_t*>(nullptr), out, 0), -1);
    EXPECT_EQ(out, "kept");

    EXPECT_EQ(tarvo::wstring_to_narrow(L"\x0451", out, 1251), 1);
    EXPECT_EQ(out, "\xB8");
    EXPECT_EQ(tarvo::wstring_to_narrow(L"", out, 1251), -1);
    EXPECT_EQ(out, "\xB8");

    EXPECT_EQ(tarvo::to_narrow_string(L"\x0424ile"), "\xD4ile");
    EXPECT_EQ(tarvo::to_narrow_string(L""), "");
}

TEST(CodePage, NarrowToWide) {
    std::wstring out = L"kept";
    // Byte 0x98 has no character in Windows-1251, yet it must come back as the unit of the same
    // value, or the round trip below would lose it.
    EXPECT_EQ(tarvo::narrow_to_wide("\xC0\xE1\x98x", 4, out), 4);
    EXPECT_EQ(out, L"\x0410\x0431\x0098x");
    EXPECT_EQ(tarvo::narrow_to_wide("ab", -1, out), 3);
    EXPECT_EQ(out, L"ab\0"s);
    out = L"kept";
    EXPECT_EQ(tarvo::narrow_to_wide("ab", 0, out), -1);
    EXPECT_EQ(tarvo::narrow_to_wide(nullptr, 2, out), -1);
    EXPECT_EQ(out, L"kept");

    EXPECT_EQ(tarvo::to_wide_string("\xD4ile"), L"\x0424ile");
    EXPECT_EQ(tarvo::to_wide_string(""), L"");
}

TEST(CodePage, RoundTripThroughAnsiKeepsEveryByte) {
    std::string all;
    // The counter is an int because an 8-bit one could not reach 256 and end the loop.
    for (int b = 1; b < 256; ++b)
        all += char(b);
    std::wstring wide;
    ASSERT_EQ(tarvo::narrow_to_wide(all.data(), int32_t(all.size()), wide), 255);
    std::string back;
    ASSERT_EQ(tarvo::wstring_to_narrow(wide, back, 0), 255);
    EXPECT_EQ(back, all);
}

} // namespace
