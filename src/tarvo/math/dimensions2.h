#pragma once
// A size: width then height. Streams write it as its 8 raw bytes.
namespace tarvo::math {

template <class T>
class Dimensions2 {
public:
    constexpr Dimensions2() = default;
    constexpr Dimensions2(T width, T height) : width_(width), height_(height) {}

    constexpr T width() const { return width_; }
    constexpr T height() const { return height_; }
    constexpr T& width() { return width_; }
    constexpr T& height() { return height_; }

    constexpr bool operator==(const Dimensions2&) const = default;

private:
    T width_{};
    T height_{};
};

static_assert(sizeof(Dimensions2<int>) == 8);

} // namespace tarvo::math
