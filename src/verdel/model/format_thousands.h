#pragma once
#include <cstdint>
#include <string>

namespace tarvo::verdel {

// The value in decimal with the separator's first character between groups
// of three digits ("1,234,567"); negative values and an empty separator get
// no separators.
std::wstring format_thousands(int32_t value, const std::wstring& separator);

} // namespace tarvo::verdel
