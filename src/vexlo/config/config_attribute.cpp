/*
 * Converts configuration texts to numbers and flags, and values back to text. The number
 * conversions share parse_whole and throw when it answers false, while the flag conversion
 * compares the words itself. Assignments replace the stored text, and what they write for a number
 * or flag reads back through the matching conversion.
 */
#include "vexlo/config/config_attribute.h"

#include <charconv>
#include <string_view>

#include "tarvo/report_throw.h"

namespace tarvo::vexlo {

namespace {

// The throw site the conversions report.
SourceLocation site(const char* function) { return {"..\\src\\tarvo\\vexlo\\ConfigAttribute", 0, function}; }

// The whole text as a T; false when any character is left over or it does not fit.
template <class T>
bool parse_whole(const std::string& text, T& out) {
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars takes a minus but no plus, so one leading plus is skipped for signed integers:
    // "+5" gives 5. "+-5" keeps its plus and fails, as does a plus alone; unsigned and float texts
    // may not start with one.
    if constexpr (std::is_signed_v<T> && std::is_integral_v<T>)
        if (first != last && *first == '+' && last - first > 1 && first[1] != '-')
            ++first;
    const auto [end, error] = std::from_chars(first, last, out);
    return error == std::errc() && end == last && first != last;
}

} // namespace

// On false, out may still have changed: "1.5x" stores 1.5 before the leftover character is
// noticed.
bool parse_whole_float(const std::string& text, float& out) { return parse_whole(text, out); }

ConfigAttribute::operator int() const {
    int value = 0;
    if (!parse_whole(text_, value))
        throw_domain_error(site("tarvo::vexlo::ConfigAttribute::operator int"), "Cannot convert value to Int");
    return value;
}

ConfigAttribute::operator unsigned int() const {
    unsigned value = 0;
    if (!parse_whole(text_, value))
        throw_domain_error(site("tarvo::vexlo::ConfigAttribute::operator unsigned int"),
                           "Cannot convert value to UInt");
    return value;
}

ConfigAttribute::operator float() const {
    float value = 0;
    if (!parse_whole_float(text_, value))
        throw_domain_error(site("tarvo::vexlo::ConfigAttribute::operator float"), "Cannot convert value to float");
    return value;
}

ConfigAttribute::operator bool() const {
    // By length first: plants read a flag every step.
    const std::string_view text = text_;
    // The length picks the comparison, so a single character is tested only against the digits;
    // "True" and "yes" match nothing and end in the throw.
    if (text.size() == 1 ? text[0] == '1' : text == "true")
        return true;
    if (text.size() == 1 ? text[0] == '0' : text == "false")
        return false;
    throw_domain_error(site("tarvo::vexlo::ConfigAttribute::operator bool"), "Cannot convert value to bool");
}

ConfigAttribute& ConfigAttribute::operator=(std::string text) {
    text_ = std::move(text);
    return *this;
}

ConfigAttribute& ConfigAttribute::operator=(const char* text) {
    // Constructing or assigning a std::string from a null pointer is undefined, hence the test.
    text_ = text ? text : "";
    return *this;
}

ConfigAttribute& ConfigAttribute::operator=(int value) {
    text_ = plain_text(value);
    return *this;
}

ConfigAttribute& ConfigAttribute::operator=(unsigned value) {
    text_ = std::to_string(value);
    return *this;
}

ConfigAttribute& ConfigAttribute::operator=(float value) {
    text_ = plain_text(value);
    return *this;
}

ConfigAttribute& ConfigAttribute::operator=(bool value) {
    text_ = value ? "true" : "false";
    return *this;
}

std::string ConfigAttribute::plain_text(int value) { return std::to_string(value); }

std::string ConfigAttribute::plain_text(float value) {
    char buffer[32];
    // Nine significant digits bring any finite float back exactly: 0.1f becomes 0.100000001.
    // to_chars writes no closing zero, so the string's end comes from result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 9);
    return std::string(buffer, result.ptr);
}

} // namespace tarvo::vexlo
