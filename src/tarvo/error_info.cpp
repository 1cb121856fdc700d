/*
 * Composes a message from linked error records into one fixed buffer. Each step appends where the
 * previous one stopped, and text that does not fit is cut.
 */
#include "tarvo/error_info.h"

#include <algorithm>
#include <cstring>

namespace tarvo {

size_t copy_truncated(char* buffer, size_t size, const char* text) {
    if (!buffer || size == 0)
        return 0;
    // One byte is kept for the terminator; null text gives an empty string.
    const size_t n = text ? strnlen(text, size - 1) : 0;
    if (n)
        std::memcpy(buffer, text, n);
    buffer[n] = '\0';
    return n;
}

size_t ErrorInfo::describe(char* buffer, size_t size) const { return describe_base(buffer, size); }

size_t ErrorInfo::describe_base(char* buffer, size_t size) const {
    if (!buffer || size == 0)
        return 0;
    buffer[0] = '\0';
    // The cap keeps size - written at 1 or more, so the appends below always have room for a
    // terminator.
    size_t written = cause ? std::min(cause->describe(buffer, size), size - 1) : 0;
    if (context && *context) {
        written += copy_truncated(buffer + written, size - written, " ('");
        written += copy_truncated(buffer + written, size - written, context);
        written += copy_truncated(buffer + written, size - written, "')");
    }
    return written;
}

size_t TextualErrorInfo::describe(char* buffer, size_t size) const {
    if (!buffer || size == 0)
        return 0;
    const size_t own = copy_truncated(buffer, size, text);
    return own + describe_base(buffer + own, size - own);
}

} // namespace tarvo
