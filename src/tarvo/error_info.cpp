#include "tarvo/error_info.h"

#include <cstdio>

namespace tarvo {

int ErrorInfo::describe(char* buffer, int size) const {
    return describe_base_(buffer, size);
}

int ErrorInfo::describe_base_(char* buffer, int size) const {
    if (!buffer || size <= 0) return 0;
    buffer[0] = '\0';
    int count = cause ? cause->describe(buffer, size) : 0;
    if (context && *context && count < size - 1) {
        const int wanted = std::snprintf(buffer + count, size_t(size - count), " ('%s')", context);
        if (wanted > 0) count += wanted < size - count ? wanted : size - count - 1;
    }
    return count;
}

} // namespace tarvo
