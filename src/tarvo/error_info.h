#pragma once
// One link of a chain of error information, from which exception messages are
// composed. Records are built on the stack by the code that fails and only
// read while a message is composed from them.

namespace tarvo {

class ErrorInfo {
public:
    explicit ErrorInfo(const char* context = nullptr, const ErrorInfo* cause = nullptr)
        : context(context), cause(cause) {}
    virtual ~ErrorInfo() = default;

    // Writes the record's text into `buffer` (at most `size` characters with
    // the terminator) and returns the number of characters written.
    virtual int describe(char* buffer, int size) const;

    const char* context;      // what failed (a file or stream name); not owned
    const ErrorInfo* cause;   // described before this record; not owned

protected:
    // The part every kind ends with: the cause's text, then " ('context')".
    int describe_base_(char* buffer, int size) const;
};

} // namespace tarvo
