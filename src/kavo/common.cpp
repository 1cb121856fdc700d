/*
 * Converts, trims, searches, parses, formats and decodes narrow and wide text. The helpers share
 * no state, so each call stands alone. The variadic formatters open the argument list and pass it
 * to their va_list forms, which find the size of the result. Integer parsing goes to ParseInt,
 * while case changes and conversions work unit by unit without a locale. Failure shows in the
 * result as an empty string, false or -1, depending on the helper.
 */
#include "kavo/common.h"

#include "kavo/parse_int.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string_view>
#include <vector>

namespace Kavo {
namespace {

// Serves both char and wchar_t; a unit outside a to z passes through unchanged.
template <typename Char>
Char AsciiUpper(Char c) {
    return c >= 'a' && c <= 'z' ? Char(c - 'a' + 'A') : c;
}

template <typename Char>
Char AsciiLower(Char c) {
    return c >= 'A' && c <= 'Z' ? Char(c - 'A' + 'a') : c;
}

// The second range covers codes 9 to 13. Trim casts its bytes to unsigned char first, since a
// negative char would turn into a huge unsigned value here.
bool IsSpace(unsigned c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

} // namespace

std::string StringToUpper(const std::string& text) {
    std::string out(text);
    for (char& c : out)
        c = AsciiUpper(c);
    return out;
}

std::wstring WStringToUpper(const std::wstring& text) {
    std::wstring out(text);
    for (wchar_t& c : out)
        c = AsciiUpper(c);
    return out;
}

std::string StringToLower(const std::string& text) {
    std::string out(text);
    for (char& c : out)
        c = AsciiLower(c);
    return out;
}

std::wstring StringToWString(const std::string& text) {
    std::wstring out(text.size(), L'\0');
    // Without the unsigned char step, a byte such as 0xE9 would be sign-extended where char is
    // signed, instead of becoming unit 0x00E9.
    for (size_t i = 0; i < text.size(); ++i)
        out[i] = wchar_t(static_cast<unsigned char>(text[i]));
    return out;
}

std::string WStringToString(std::wstring_view text) {
    std::string out(text.size(), '\0');
    char* to = out.data();
    for (const wchar_t unit : text) {
        // The unsigned cast makes a negative wchar_t fail the test too, where that type is signed.
        // One failing unit discards what was already written, so an empty result means either
        // empty input or a unit that did not fit.
        if (uint32_t(unit) > 255)
            return {};
        *to++ = char(unit);
    }
    return out;
}

std::wstring ToWideString(const std::string& text) { return StringToWString(text); }
std::wstring WStringCopy(const std::wstring& text) { return text; }
std::string ToNarrowString(const std::wstring& text) { return WStringToString(text); }

std::string Trim(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && IsSpace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && IsSpace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

bool StringToInt(const std::string& text, int& out) { return ParseInt(text, out); }
bool WStringToInt(const std::wstring& text, int& out) { return ParseInt(text, out); }

bool WStringToDouble(const std::wstring& text, double& out) {
    out = 0;
    if (text.empty())
        return false;
    size_t i = text[0] == L'-' ? 1 : 0;
    const bool negative = i == 1;
    double value = 0, weight = 0.1;
    bool fraction = false;
    for (; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c >= L'0' && c <= L'9') {
            // Each fraction digit counts a tenth of the one before it: "-12.5" builds 12, then
            // adds 5 * 0.1, and the sign is applied last. Until then out holds 0, which is what a
            // bad character leaves behind.
            if (fraction) {
                value += (c - L'0') * weight;
                weight /= 10;
            } else {
                value = value * 10 + (c - L'0');
            }
        } else if (c == L'.' && !fraction) {
            fraction = true;
        } else {
            return false;
        }
    }
    out = negative ? -value : value;
    return true;
}

std::wstring CommaSeparate(int value) {
    if (value < 0)
        return {};
    const std::wstring digits = std::to_wstring(value);
    std::wstring out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when the digits left, itself included, are a multiple of
        // three: for 1234567 at i = 1 (6 left) and i = 4 (3 left).
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += L',';
        out += digits[i];
    }
    return out;
}

std::string StrFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = VFormat(format, args);
    va_end(args);
    return out;
}

std::string VFormat(const char* format, va_list args) {
    // Results of up to 160 characters need one pass; for longer ones that pass gives the length,
    // and a second formats into a string of exactly that size. Each pass takes its own va_copy,
    // because a va_list cannot be read twice.
    char local[161];
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(local, sizeof local, format, copy);
    va_end(copy);
    if (needed < 0)
        return {};
    if (size_t(needed) < sizeof local)
        return std::string(local, size_t(needed));
    std::string out(size_t(needed), '\0');
    va_copy(copy, args);
    // The extra one lets the terminator land on the string's own closing null.
    std::vsnprintf(out.data(), out.size() + 1, format, copy);
    va_end(copy);
    return out;
}

std::wstring StrFormatW(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    std::wstring out = VFormatW(format, args);
    va_end(args);
    return out;
}

std::wstring VFormatW(const wchar_t* format, va_list args) {
    // The wide formatter does not report the length it needs: retry with a
    // doubling buffer, 160 characters first, up to 1,310,720.
    std::vector<wchar_t> buffer(161);
    for (;;) {
        va_list copy;
        va_copy(copy, args);
        const int written = std::vswprintf(buffer.data(), buffer.size(), format, copy);
        va_end(copy);
        if (written >= 0)
            return std::wstring(buffer.data(), size_t(written));
        const size_t capacity = buffer.size() - 1;
        // Only the last size, 1,310,720, exceeds this limit, and failing there gives the empty
        // text. A format that fails for another reason, such as an encoding error, also runs
        // through all the sizes first.
        if (capacity > 999999)
            return {};
        buffer.assign(capacity * 2 + 1, L'\0');
    }
}

// Compares at each start from the left, folding both sides to lower case. An empty pattern matches
// at 0, unless the text is empty too, which gives -1.
int StrFindNoCase(const std::string& text, const std::string& pattern) {
    if (pattern.size() > text.size() || text.empty())
        return -1;
    for (size_t start = 0; start + pattern.size() <= text.size(); ++start) {
        size_t k = 0;
        while (k < pattern.size() && AsciiLower(text[start + k]) == AsciiLower(pattern[k]))
            ++k;
        if (k == pattern.size())
            return int(start);
    }
    return -1;
}

void XMLDecodeInPlace(std::wstring& text) {
    struct Entity {
        std::wstring_view name; // a view, so that a comparison measures no name
        wchar_t character;
    };
    static constexpr Entity entities[] = {{L"lt", L'<'},    {L"amp", L'&'},  {L"gt", L'>'}, {L"quot", L'"'},
                                          {L"apos", L'\''}, {L"nbsp", L' '}, {L"cr", L'\n'}};
    // An entity is never shorter than its character, so the text is written over from the first
    // '&' on, behind the reading; the plain stretches between entities move whole. An '&' with no
    // ';' after it stays, and so do all after it.
    size_t read = text.find(L'&');
    if (read == std::wstring::npos)
        return;
    size_t write = read;
    while (read != text.size()) {
        const size_t semicolon = text.find(L';', read);
        size_t plain = read;
        if (semicolon != std::wstring::npos) {
            const std::wstring_view name(text.data() + read + 1, semicolon - read - 1);
            wchar_t replacement = L'&';
            for (const Entity& e : entities)
                if (name == e.name)
                    replacement = e.character;
            text[write++] = replacement;
            plain = semicolon + 1;
        }
        // Searching on from behind the ';' keeps decoded output from being decoded again:
        // "&amp;lt;" ends as "&lt;".
        const size_t next = semicolon == std::wstring::npos ? std::wstring::npos : text.find(L'&', plain);
        read = next == std::wstring::npos ? text.size() : next;
        std::copy(text.begin() + std::ptrdiff_t(plain), text.begin() + std::ptrdiff_t(read),
                  text.begin() + std::ptrdiff_t(write));
        write += read - plain;
    }
    text.resize(write);
}

std::wstring XMLDecodeString(const std::wstring& text) {
    std::wstring out = text;
    XMLDecodeInPlace(out);
    return out;
}

} // namespace Kavo
