#pragma once
// The plane functions of the hit tests: an integer rectangle held by its
// corners, the squared distance of two float positions and an integer square.
#include <cstdint>

#include "tarvo/math/dimensions2.h"
#include "tarvo/math/point2.h"
#include "tarvo/math/vector2.h"

namespace tarvo {

class CornerRect {
public:
    // `top_left` = origin, `bottom_right` = origin moved by the size.
    CornerRect(math::Point2<int> origin, math::Dimensions2<int> size);

    // top_left <= p < bottom_right on both axes.
    bool contains(math::Point2<int> p) const;

    math::Point2<int> top_left;     // inclusive
    math::Point2<int> bottom_right; // exclusive
};

// d.x*d.x + d.y*d.y of the float offset d between the positions, summed in
// double precision and rounded to float once. Callers compare it with a
// squared radius, so no root is taken.
float squared_distance(math::Vector2<float> a, math::Vector2<float> b);

// a*a as a 32-bit product.
int32_t squared(int32_t a);

} // namespace tarvo
