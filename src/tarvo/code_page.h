#pragma once
// Conversion between wide (UTF-16) text and narrow text in a code page, with
// the results of the system conversion calls: the converted length, or -1
// when the conversion failed or the input was empty. On -1 the output keeps
// what it held.
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvo {

// Code pages the conversions understand. The ANSI code page, and so the one
// narrow strings hold, is Windows-1251.
constexpr uint32_t code_page_ansi = 0;
constexpr uint32_t code_page_thread_ansi = 3;
constexpr uint32_t code_page_1251 = 1251;
constexpr uint32_t code_page_utf8 = 65001;

// `count` UTF-16 units of `text`; a count of -1 converts up to and including
// the terminator, so the result then holds the terminating zero.
int32_t wide_to_narrow(const wchar_t* text, int32_t count, std::string& out, uint32_t code_page);
// The zero-terminated `text`, without its terminator.
int32_t wide_to_narrow(const wchar_t* text, std::string& out, uint32_t code_page);
int32_t wstring_to_narrow(std::wstring_view text, std::string& out, uint32_t code_page);
// `text` in the ANSI code page; empty when the conversion fails.
std::string to_narrow_string(std::wstring_view text);

// `count` bytes of ANSI text (-1: up to and including the terminator).
int32_t narrow_to_wide(const char* text, int32_t count, std::wstring& out);
// ANSI `text` as wide text; empty when the conversion fails.
std::wstring to_wide_string(const std::string& text);

} // namespace tarvo
