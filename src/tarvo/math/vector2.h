#pragma once
// An offset, x then y; Vector2<float> also serves as a position in
// fractional pixels. Streams write it as its 8 raw bytes.
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>

#include "tarvo/math/int32_arithmetic.h"
#include "tarvo/math/point2.h"

namespace tarvo::math {

template <class T>
class Vector2 {
public:
    constexpr Vector2() = default;
    constexpr Vector2(T x, T y) : x_(x), y_(y) {}

    constexpr T x() const { return x_; }
    constexpr T y() const { return y_; }
    constexpr T& x() { return x_; }
    constexpr T& y() { return y_; }

    constexpr bool operator==(const Vector2&) const = default;

    // The offset from one integer position to another (to - from).
    static constexpr Vector2 between(const Point2<T>& from, const Point2<T>& to) requires std::same_as<T, int32_t> {
        return {wrapping_sub(to.x(), from.x()), wrapping_sub(to.y(), from.y())};
    }

    // The offset from one float position to another, each difference a float.
    static constexpr Vector2 between_float(const Vector2& from, const Vector2& to) requires std::same_as<T, float> {
        return {float(to.x_ - from.x_), float(to.y_ - from.y_)};
    }

    // The integer length, truncated toward zero. The squares are summed in
    // 64 bits so that long offsets do not wrap into a wrong or negative sum.
    int32_t length() const requires std::same_as<T, int32_t> {
        const uint64_t sum = uint64_t(int64_t(x_) * x_) + uint64_t(int64_t(y_) * y_);
        const double root = std::sqrt(double(sum));
        constexpr double max = std::numeric_limits<int32_t>::max();
        return root >= max ? std::numeric_limits<int32_t>::max() : int32_t(root);
    }

private:
    T x_{};
    T y_{};
};

static_assert(sizeof(Vector2<int>) == 8 && sizeof(Vector2<float>) == 8);

} // namespace tarvo::math
