/*
 * Half-open rectangle test and squares for distance checks; integer results wrap at 32 bits.
 */
#include "tarvo/corner_rect.h"

#include "tarvo/math/int32_arithmetic.h"

namespace tarvo {

CornerRect::CornerRect(math::Point2<int> origin, math::Dimensions2<int> size)
    : top_left(origin),
      bottom_right(math::wrapping_add(origin.x(), size.width()), math::wrapping_add(origin.y(), size.height())) {}

bool CornerRect::contains(math::Point2<int> p) const {
    // Origin 10 with width 5 covers 10 to 14; a zero width contains nothing.
    return top_left.x() <= p.x() && p.x() < bottom_right.x() && top_left.y() <= p.y() && p.y() < bottom_right.y();
}

float squared_distance(math::Vector2<float> a, math::Vector2<float> b) {
    const auto d = math::Vector2<float>::between_float(a, b);
    return float(double(d.x()) * double(d.x()) + double(d.y()) * double(d.y()));
}

// Wraps for large input: 65536 gives 0.
int32_t squared(int32_t a) { return math::wrapping_mul(a, a); }

} // namespace tarvo
