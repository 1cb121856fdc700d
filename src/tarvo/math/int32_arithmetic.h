#pragma once
// 32-bit integer arithmetic that wraps around on overflow, as the machine
// does, instead of being undefined; a float made an int that stops at the
// int range's ends.
#include <cmath>
#include <cstdint>
#include <limits>

namespace tarvo::math {

constexpr int32_t wrapping_add(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
constexpr int32_t wrapping_sub(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }
constexpr int32_t wrapping_mul(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }

// The value truncated toward zero, beyond the int range its nearest end, 0 when not a number:
// for numbers read from files.
inline int saturated_int(float value) {
    if (std::isnan(value))
        return 0;
    if (value >= 2147483648.0f)
        return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int>::min();
    return int(value);
}

} // namespace tarvo::math
