#pragma once
// Error information of factory references that cannot be right.
#include <cstdint>

#include "tarvo/error_info.h"

namespace tarvo::io {

// "Invalid factory name length (L)."
class InvalidFactoryNameLengthError : public ErrorInfo {
public:
    explicit InvalidFactoryNameLengthError(int32_t length) : length(length) {}
    size_t describe(char* buffer, size_t size) const override;

    int32_t length;
};

// "Invalid factory id (N) while loading object. There are C factories loaded at this time."
class InvalidFactoryIdError : public ErrorInfo {
public:
    InvalidFactoryIdError(int32_t id, int32_t count) : id(id), count(count) {}
    size_t describe(char* buffer, size_t size) const override;

    int32_t id;
    int32_t count;
};

} // namespace tarvo::io
