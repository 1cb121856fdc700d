/*
 * Holds an exception's message in a buffer inside the object and names exception classes for
 * reports. A message comes from a text or from a chain of error records; if it is empty, what()
 * fills in the default on first use.
 */
#include "tarvo/exception.h"

#include <new>
#include <stdexcept>
#include <system_error>
#include <typeinfo>

namespace tarvo {

Exception::Exception(const char* message) noexcept { copy_truncated(text_, text_size, message); }

Exception::Exception(const ErrorInfo& info) noexcept {
    text_[0] = '\0';
    info.describe(text_, text_size);
    // Ends the text even if an overriding describe filled the buffer without a terminator.
    text_[text_size - 1] = '\0';
}

// The default is filled in here rather than in the constructor, where a virtual call would not
// reach a subclass's default_text or type_name.
const char* Exception::what() const noexcept {
    if (text_[0] == '\0') {
        default_text(text_);
        text_[text_size - 1] = '\0';
    }
    return text_;
}

void Exception::default_text(char* buffer) const noexcept { copy_truncated(buffer, text_size, type_name()); }

namespace {

template <class T>
bool is(const std::exception& e) {
    return dynamic_cast<const T*>(&e) != nullptr;
}

} // namespace

const char* exception_type_name(const std::exception& e) noexcept {
    if (const auto* own = dynamic_cast<const Exception*>(&e))
        return own->type_name();
    // Most derived first.
    if (is<std::domain_error>(e))
        return "class std::domain_error";
    if (is<std::invalid_argument>(e))
        return "class std::invalid_argument";
    if (is<std::length_error>(e))
        return "class std::length_error";
    if (is<std::out_of_range>(e))
        return "class std::out_of_range";
    if (is<std::logic_error>(e))
        return "class std::logic_error";
    if (is<std::range_error>(e))
        return "class std::range_error";
    if (is<std::overflow_error>(e))
        return "class std::overflow_error";
    if (is<std::underflow_error>(e))
        return "class std::underflow_error";
    // Must precede runtime_error, its base class, which would otherwise match first;
    // bad_array_new_length stands before bad_alloc for the same reason.
    if (is<std::system_error>(e))
        return "class std::system_error";
    if (is<std::runtime_error>(e))
        return "class std::runtime_error";
    if (is<std::bad_array_new_length>(e))
        return "class std::bad_array_new_length";
    if (is<std::bad_alloc>(e))
        return "class std::bad_alloc";
    if (is<std::bad_cast>(e))
        return "class std::bad_cast";
    return "class std::exception";
}

void throw_exception(const char* message) { throw Exception(message); }

} // namespace tarvo
