#pragma once
// A throw site: source file, line and qualified function name. A plain record
// of borrowed strings, usually literals.
#include <cstdint>
#include <iosfwd>

namespace tarvo {

struct SourceLocation {
    const char* file = nullptr;     // may be null or empty
    int32_t line = 0;               // 0: none
    const char* function = nullptr; // e.g. "tarvo::Allocator::allocate"; may be null or empty
};

// "file(line) : " when there is a file, then "function : " when there is a function.
std::ostream& operator<<(std::ostream& out, const SourceLocation& location);

} // namespace tarvo
