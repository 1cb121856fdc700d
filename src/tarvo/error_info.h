#pragma once
// Links of a chain of error information from which exception messages are
// composed. Records are built on the stack by the throwing code, linked
// through `cause`, and read only while the exception is constructed.
#include <cstddef>

namespace tarvo {

class ErrorInfo {
public:
    explicit ErrorInfo(const char* context = nullptr, const ErrorInfo* cause = nullptr)
        : context(context), cause(cause) {}
    virtual ~ErrorInfo() = default;

    // Writes the record's text into `buffer` (at most `size` characters with
    // the terminator) and returns the number of characters written: the own
    // text of the record, then the cause's text, then " ('context')".
    virtual size_t describe(char* buffer, size_t size) const;

    const char* context;    // what failed (a stream or file name); not owned
    const ErrorInfo* cause; // described before this record's context; not owned

protected:
    // The part every kind ends with: the cause's text, then the context.
    size_t describe_base(char* buffer, size_t size) const;
};

class TextualErrorInfo : public ErrorInfo {
public:
    explicit TextualErrorInfo(const char* text, const char* context = nullptr, const ErrorInfo* cause = nullptr)
        : ErrorInfo(context, cause), text(text) {}

    size_t describe(char* buffer, size_t size) const override;

    const char* text; // not owned; may be null
};

// Copies as much of `text` as fits with a terminator; returns the characters copied.
size_t copy_truncated(char* buffer, size_t size, const char* text);

} // namespace tarvo
