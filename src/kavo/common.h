#pragma once
// The framework's free helpers for text, numbers, formatting and paths.
// Narrow text is in the ANSI code page, wide text in UTF-16 units. These
// conversions are the framework's own byte-for-unit ones, distinct from the
// core library's code-page converter.
#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>

namespace Kavo {

// Case and conversion: only ASCII letters change case.
std::string StringToUpper(const std::string& text);
std::wstring WStringToUpper(const std::wstring& text);
std::string StringToLower(const std::string& text);
// Each byte becomes the unit of the same value (0..255).
std::wstring StringToWString(const std::string& text);
// Each unit 0..255 becomes the byte of the same value; any unit above 255
// makes the whole result empty.
std::string WStringToString(std::wstring_view text);
std::wstring ToWideString(const std::string& text);
std::wstring WStringCopy(const std::wstring& text);
std::string ToNarrowString(const std::wstring& text);
// Leading and trailing space, tab, LF, VT, FF and CR removed.
std::string Trim(const std::string& text);

// Decimal, or hexadecimal after a leading "0x"/"0X"; an optional leading '-'
// (decimal only). On a bad character `out` is 0 and the result false. Wraps on overflow.
bool StringToInt(const std::string& text, int& out);
bool WStringToInt(const std::wstring& text, int& out);
// Digits with an optional '-' and '.'; no exponent.
bool WStringToDouble(const std::wstring& text, double& out);
// 1234567 -> "1,234,567"; negative values give the empty text.
std::wstring CommaSeparate(int value);

// printf-style formatting into a string, locale-independent for numbers.
// In the wide forms "%ls" takes a wide string (the C library's convention here).
std::string StrFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string VFormat(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
std::wstring StrFormatW(const wchar_t* format, ...);
std::wstring VFormatW(const wchar_t* format, va_list args);

// Index of the first case-insensitive occurrence of `pattern`, or -1.
int StrFindNoCase(const std::string& text, const std::string& pattern);
// Replaces the entities lt, amp, gt, quot, apos, nbsp and cr; an unknown
// entity becomes '&' alone; a '&' without a following ';' stays.
std::wstring XMLDecodeString(const std::wstring& text);
// The same, changing the text where it is.
void XMLDecodeInPlace(std::wstring& text);

} // namespace Kavo
