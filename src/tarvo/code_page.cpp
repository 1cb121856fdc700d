/*
 * Converts between wide and narrow text, with Windows-1251 as the narrow form and UTF-8 as a
 * second target when narrowing. The convenience forms end in the counted ones, which settle the
 * length, pick a converter and pass its result through one last check. The two functions that
 * return a string ignore the result code, because a failed conversion leaves their fresh string
 * empty.
 */
#include "tarvo/code_page.h"

#include <cstring>
#include <cwchar>
#include <limits>
#include <string_view>

#include "platform/code_page.h"

namespace tarvo {
namespace {

// The length a conversion covers: `count`, or the text through its
// terminator for -1. Negative for input the system call rejects.
template <class Char>
int64_t input_length(const Char* text, int32_t count) {
    // A count of 0 passes through as 0, which the callers reject together with the negative
    // results.
    if (!text || count < -1)
        return -1;
    if (count != -1)
        return count;
    // The added one is the terminator: "abc" with a count of -1 gives 4.
    if constexpr (sizeof(Char) == 1)
        return int64_t(std::strlen(text)) + 1;
    else
        return int64_t(std::wcslen(text)) + 1;
}

bool is_ansi(uint32_t code_page) {
    return code_page == code_page_ansi || code_page == code_page_thread_ansi || code_page == code_page_1251;
}

template <class String>
int32_t deliver(String converted, String& out) {
    // The size is checked again because converted text can be longer than its source, as UTF-8
    // often is, and must still fit the returned int32_t.
    if (converted.empty() || converted.size() > size_t(std::numeric_limits<int32_t>::max()))
        return -1;
    out = std::move(converted);
    return int32_t(out.size());
}

} // namespace

int32_t wide_to_narrow(const wchar_t* text, int32_t count, std::string& out, uint32_t code_page) {
    const int64_t length = input_length(text, count);
    if (length <= 0)
        return -1;
    const std::wstring_view wide(text, size_t(length));
    if (is_ansi(code_page))
        return deliver(platform::cp1251::to_narrow(wide), out);
    if (code_page == code_page_utf8)
        return deliver(platform::cp1251::wide_to_utf8(wide), out);
    return -1;
}

int32_t wide_to_narrow(const wchar_t* text, std::string& out, uint32_t code_page) {
    if (!text)
        return -1;
    // Measuring here instead of passing -1 keeps the terminator out of the result: L"abc" converts
    // 3 units, not 4.
    const size_t length = std::wcslen(text);
    if (length > size_t(std::numeric_limits<int32_t>::max()))
        return -1;
    return wide_to_narrow(text, int32_t(length), out, code_page);
}

int32_t wstring_to_narrow(std::wstring_view text, std::string& out, uint32_t code_page) {
    // Checked before the cast, since a huge size could turn negative, and -1 would mean "read to
    // the terminator", which a view need not have.
    if (text.size() > size_t(std::numeric_limits<int32_t>::max()))
        return -1;
    return wide_to_narrow(text.data(), int32_t(text.size()), out, code_page);
}

std::string to_narrow_string(std::wstring_view text) {
    std::string narrow;
    wstring_to_narrow(text, narrow, code_page_ansi);
    return narrow;
}

int32_t narrow_to_wide(const char* text, int32_t count, std::wstring& out) {
    const int64_t length = input_length(text, count);
    if (length <= 0)
        return -1;
    return deliver(platform::cp1251::to_wide(std::string_view(text, size_t(length))), out);
}

std::wstring to_wide_string(const std::string& text) {
    std::wstring wide;
    if (text.size() <= size_t(std::numeric_limits<int32_t>::max()))
        narrow_to_wide(text.data(), int32_t(text.size()), wide);
    return wide;
}

} // namespace tarvo
