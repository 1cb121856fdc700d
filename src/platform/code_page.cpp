/*
 * Converts between code-page bytes, UTF-16 units and UTF-8 with two tables built at compile time,
 * one from byte to unit and its inverse. The UTF-8 side rests on one encoder and one decoder for
 * single code points, which the public functions call in loops. Conversions never stop on bad
 * input: they put a substitute in its place and go on, and those that narrow can report the loss
 * through a flag. The tables are constant, so there is no shared mutable state.
 */
#include "platform/code_page.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace platform::cp1251 {
namespace {

// Units of the bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F in order.
constexpr std::array<char16_t, 64> high_units = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

constexpr std::array<char16_t, 256> make_to_unit() {
    std::array<char16_t, 256> t{};
    for (int b = 0; b < 0x80; ++b)
        t[b] = char16_t(b);
    for (int b = 0x80; b < 0xC0; ++b)
        t[b] = high_units[b - 0x80];
    for (int b = 0xC0; b < 0x100; ++b)
        t[b] = char16_t(0x0410 + (b - 0xC0));
    return t;
}
constexpr std::array<char16_t, 256> to_unit_table = make_to_unit();

// Reverse table: the byte of every mapped unit, -1 for none.
struct ReverseTable {
    // Indexed by the whole 16-bit unit, so a lookup needs no search or range check. The fill with
    // -1 must come first, because 0 is itself a valid byte.
    std::array<int16_t, 0x10000> byte{};
    constexpr ReverseTable() {
        for (auto& b : byte)
            b = -1;
        for (int b = 0; b < 256; ++b)
            byte[to_unit_table[b]] = int16_t(b);
    }
};
constexpr ReverseTable reverse_table;

// Picks the shortest form for the code point: 0x20AC falls below 0x10000 and becomes E2 82 AC.
// Surrogates are not checked here, so callers must replace them beforehand.
void append_utf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

constexpr uint32_t replacement = 0xFFFD;

// Decodes one code point at `i`, advancing it; invalid sequences give U+FFFD
// and consume one byte.
uint32_t next_code_point(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return uint8_t(s[k]); };
    const uint8_t b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra = 0;
    uint32_t cp = 0, min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        ++i;
        return replacement;
    }
    // `i + extra` is the index of the last byte needed. For a sequence cut short only the lead
    // byte is consumed, and the bytes left are decoded on their own.
    if (i + extra >= s.size()) {
        ++i;
        return replacement;
    }
    for (int k = 1; k <= extra; ++k) {
        const uint8_t b = byte(i + k);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return replacement;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // `min` rejects overlong forms: C0 80 would decode to 0, which is below 0x80. Surrogates and
    // values past U+10FFFF are not valid in UTF-8 either.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return replacement;
    }
    i += size_t(extra) + 1;
    return cp;
}

} // namespace

char16_t to_unit(unsigned char byte) { return to_unit_table[byte]; }

int from_unit(char16_t unit) { return reverse_table.byte[unit]; }

namespace {

// Shared by both to_wide overloads. The cast to uint8_t keeps a negative char from indexing before
// the table, and for wide elements it keeps the low eight bits.
template <class Bytes>
std::wstring units_of(Bytes bytes) {
    std::wstring out(bytes.size(), L'\0');
    wchar_t* to = out.data();
    for (const auto byte : bytes)
        *to++ = wchar_t(to_unit_table[uint8_t(byte)]);
    return out;
}

} // namespace

std::wstring to_wide(std::string_view narrow) { return units_of(narrow); }

std::wstring to_wide(std::wstring_view bytes) { return units_of(bytes); }

// Writes exactly one byte per element, so the output is sized up front and a surrogate pair
// becomes two question marks.
std::string to_narrow(std::wstring_view wide, bool* lossy) {
    std::string out(wide.size(), '\0');
    char* to = out.data();
    bool lost = false;
    for (const wchar_t unit : wide) {
        const uint32_t w = uint32_t(unit);
        const int b = w <= 0xFFFF ? from_unit(char16_t(w)) : -1;
        if (b < 0) {
            *to++ = unmappable;
            lost = true;
        } else
            *to++ = char(b);
    }
    if (lossy)
        *lossy = lost;
    return out;
}

std::string to_utf8(std::string_view narrow) {
    // File names are mostly ASCII, which the code page and UTF-8 share byte for byte: copied whole
    // rather than a character at a time.
    if (std::all_of(narrow.begin(), narrow.end(), [](char c) { return uint8_t(c) < 0x80; }))
        return std::string(narrow);
    std::string out;
    out.reserve(narrow.size() * 2);
    for (const char c : narrow)
        append_utf8(out, to_unit_table[uint8_t(c)]);
    return out;
}

std::string from_utf8(std::string_view utf8, bool* lossy) {
    std::string out;
    out.reserve(utf8.size());
    bool lost = false;
    for (size_t i = 0; i < utf8.size();) {
        const uint32_t cp = next_code_point(utf8, i);
        // The range test must precede the cast to char16_t, which would otherwise cut U+10041 down
        // to 0x0041 and yield 'A'.
        const int b = cp <= 0xFFFF && cp != replacement ? from_unit(char16_t(cp)) : -1;
        if (b < 0) {
            out += unmappable;
            lost = true;
        } else
            out += char(b);
    }
    if (lossy)
        *lossy = lost;
    return out;
}

std::string wide_to_utf8(std::wstring_view wide) {
    std::string out;
    out.reserve(wide.size());
    for (size_t i = 0; i < wide.size(); ++i) {
        uint32_t u = uint32_t(wide[i]);
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < wide.size()) {
            const uint32_t lo = uint32_t(wide[i + 1]);
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
                // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
                ++i;
                continue;
            }
        }
        // Whatever surrogate gets here has no partner, and an element above 0xFFFF is not a UTF-16
        // unit.
        if ((u >= 0xD800 && u <= 0xDFFF) || u > 0xFFFF)
            u = replacement;
        append_utf8(out, u);
    }
    return out;
}

std::wstring utf8_to_wide(std::string_view utf8) {
    std::wstring out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const uint32_t cp = next_code_point(utf8, i);
        // Reverses the pairing in wide_to_utf8: 0x1F600 less 0x10000 is 0xF600, which splits into
        // D83D and DE00.
        if (cp >= 0x10000) {
            out += wchar_t(0xD800 + ((cp - 0x10000) >> 10));
            out += wchar_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += wchar_t(cp);
        }
    }
    return out;
}

} // namespace platform::cp1251
