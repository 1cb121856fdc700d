#pragma once
// 32-bit integer arithmetic that wraps around on overflow, as the machine
// does, instead of being undefined.
#include <cstdint>

namespace tarvo::math {

constexpr int32_t wrapping_add(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
constexpr int32_t wrapping_sub(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }
constexpr int32_t wrapping_mul(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }

} // namespace tarvo::math
