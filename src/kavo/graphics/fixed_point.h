#pragma once
// Fixed-point conversions and 8-bit channels as the drawing loops take them.
// Conversions from floating point saturate, so that no coordinate, however
// far or however degenerate its source, makes a conversion undefined.
#include <algorithm>
#include <cstdint>
#include <limits>

namespace Kavo {

// Truncation toward zero into Int, held at Int's limits; NaN gives 0.
template <typename Int>
constexpr Int SaturatingTrunc(double value) {
    constexpr double low = double(std::numeric_limits<Int>::min());
    constexpr double high = double(std::numeric_limits<Int>::max());
    if (!(value == value))
        return 0;
    if (value >= high)
        return std::numeric_limits<Int>::max();
    if (value <= low)
        return std::numeric_limits<Int>::min();
    return Int(value);
}

// Truncation toward zero held within +-7e13: a far value stays far, and the few sums and products a
// loop forms from it stay within 64 bits.
inline int64_t TruncFar(double value) { return SaturatingTrunc<int64_t>(std::clamp(value, -7.0e13, 7.0e13)); }

// The 16.16 value of a double, held as TruncFar holds it.
inline int64_t ToFixed16(double value) { return TruncFar(value * 65536.0); }

// A colour channel as the loops take it: 0..255.
constexpr uint32_t Channel8(int value) { return uint32_t(std::clamp(value, 0, 255)); }

} // namespace Kavo
