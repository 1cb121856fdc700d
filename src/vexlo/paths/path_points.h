#pragma once
// The record behind the integer point paths (positions paths and gravity
// paths): the points in path order and the size of the picture they were
// last read from, with the reading and whole-path transforms both share.
#include <vector>

#include "tarvo/math/dimensions2.h"
#include "tarvo/math/point2.h"
#include "tarvo/math/vector2.h"
#include "tarvo/source_location.h"

namespace Kavo {
class Image;
}

namespace tarvo::vexlo {

struct PathPoints {
    std::vector<math::Point2<int>> points;
    int width = 0;
    int height = 0;

    // Every non-zero pixel is a point, ordered by pixel value when the values
    // differ, else in scan order. A null image changes nothing.
    void read_image(const Kavo::Image* image);
    // The point at the index; an index not below the size throws the paths'
    // runtime error, reported at `where`.
    math::Point2<int>& at(unsigned index, const SourceLocation& where);

    // Coordinates round by adding 0.5 and truncating toward zero.
    void rotate(float angle, const math::Point2<int>& origin);
    void scale(float sx, float sy, const math::Point2<int>& origin);
    // About the picture's size: x becomes width - 1 - x (y likewise).
    void mirror_x();
    void mirror_y();
    void move(const math::Vector2<int>& offset);
    // Both bounds inclusive; true for no points.
    bool fits(const math::Point2<int>& corner, const math::Dimensions2<int>& size) const;
};

} // namespace tarvo::vexlo
