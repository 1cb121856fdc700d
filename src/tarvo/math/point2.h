#pragma once
// A position: two components, x then y. Streams write it as its 8 raw bytes.
namespace tarvo::math {

template <class T>
class Point2 {
public:
    constexpr Point2() = default;
    constexpr Point2(T x, T y) : x_(x), y_(y) {}

    constexpr T x() const { return x_; }
    constexpr T y() const { return y_; }
    constexpr T& x() { return x_; }
    constexpr T& y() { return y_; }

    constexpr bool operator==(const Point2&) const = default;
    // Whether the points differ in at least one coordinate.
    static constexpr bool differs(const Point2& a, const Point2& b) { return !(a == b); }

private:
    T x_{};
    T y_{};
};

static_assert(sizeof(Point2<int>) == 8);

} // namespace tarvo::math
