#pragma once
// One value of a configuration file, held as its text and converted on
// demand. A text converts only when the whole of it is the number or word
// asked for (no blanks skipped); otherwise the conversion throws
// std::domain_error ("Cannot convert value to Int" and its siblings), reported
// through the core library's throw report.
#include <string>

namespace tarvo::vexlo {

class ConfigAttribute {
public:
    ConfigAttribute() = default;
    explicit ConfigAttribute(std::string text) : text_(std::move(text)) {}

    explicit operator int() const;
    explicit operator unsigned int() const;
    explicit operator float() const;
    // "true" and "1" are true, "false" and "0" false.
    explicit operator bool() const;

    ConfigAttribute& operator=(std::string text);
    ConfigAttribute& operator=(const char* text);
    ConfigAttribute& operator=(int value);
    ConfigAttribute& operator=(unsigned value);
    // Nine significant digits in general notation, as printf's %.9g.
    ConfigAttribute& operator=(float value);
    // "true" or "false".
    ConfigAttribute& operator=(bool value);

    const std::string& text() const { return text_; }
    const char* c_str() const { return text_.c_str(); }
    bool operator==(const ConfigAttribute& other) const = default;

    // The plain text forms the configuration stores for a changed value: a
    // bool as "1" or "0", numbers as the assignments write them.
    static std::string plain_text(bool value) { return value ? "1" : "0"; }
    static std::string plain_text(int value);
    static std::string plain_text(float value);

private:
    std::string text_;
};

// The whole text as a float (no blanks, nothing after the number); false when it is not one.
bool parse_whole_float(const std::string& text, float& out);

} // namespace tarvo::vexlo
