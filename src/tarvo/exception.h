#pragma once
// The library's own exception: a fixed-size message, composed from a text or
// from a chain of error information. Type names in messages and throw reports
// are literal names in the Windows compiler's form ("class
// tarvo::Exception"), kept as constants next to each class rather than taken
// from typeid, whose names differ by compiler.
#include <cstddef>
#include <exception>

#include "tarvo/error_info.h"

namespace tarvo {

class Exception : public std::exception {
public:
    static constexpr size_t text_size = 2048;
    static constexpr const char* class_name = "class tarvo::Exception";

    Exception() noexcept { text_[0] = '\0'; }
    // A null or empty message leaves the text empty; longer ones are cut to 2,047 characters.
    explicit Exception(const char* message) noexcept;
    explicit Exception(const ErrorInfo& info) noexcept;

    // The message; an empty one is first filled from default_text, once.
    const char* what() const noexcept override;
    // The message used when none was composed: the type name by default.
    virtual void default_text(char* buffer) const noexcept;
    // The class's name as reports show it; every subclass overrides it.
    virtual const char* type_name() const noexcept { return class_name; }

private:
    mutable char text_[text_size];
};

// The report name of any exception: a tarvo::Exception's own type name, or the
// name of the standard exception class it is or derives from.
const char* exception_type_name(const std::exception& e) noexcept;

// Throws a tarvo::Exception with `message`, without a throw report.
[[noreturn]] void throw_exception(const char* message);

} // namespace tarvo
