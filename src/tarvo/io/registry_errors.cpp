/*
 * Builds the text for bad factory references by writing the object's own sentence first and
 * letting describe_base append to it in the same buffer.
 */
#include "tarvo/io/registry_errors.h"

#include <string>

namespace tarvo::io {
size_t InvalidFactoryNameLengthError::describe(char* buffer, size_t size) const {
    if (!buffer || size == 0)
        return 0;
    const std::string own = "Invalid factory name length (" + std::to_string(length) + ").";
    // The count returned is both the offset for describe_base and the amount taken off its room,
    // so the two parts share one size limit.
    const size_t n = copy_truncated(buffer, size, own.c_str());
    return n + describe_base(buffer + n, size - n);
}

size_t InvalidFactoryIdError::describe(char* buffer, size_t size) const {
    if (!buffer || size == 0)
        return 0;
    const std::string own = "Invalid factory id (" + std::to_string(id) + ") while loading object. There are " +
                            std::to_string(count) + " factories loaded at this time.";
    const size_t n = copy_truncated(buffer, size, own.c_str());
    return n + describe_base(buffer + n, size - n);
}

} // namespace tarvo::io
