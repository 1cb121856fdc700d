/*
 * Works out overlaps and bounds of rectangles from their edges, with one template serving both the
 * integer and the double type.
 */
#include "kavo/graphics/rect.h"

#include <algorithm>

namespace Kavo {

namespace {

template <typename R>
R Intersect(const R& a, const R& b) {
    auto x = std::max(a.mX, b.mX);
    auto right = std::min(a.mX + a.mWidth, b.mX + b.mWidth);
    auto y = std::max(a.mY, b.mY);
    auto bottom = std::min(a.mY + a.mHeight, b.mY + b.mHeight);
    auto width = right - x;
    auto height = bottom - y;
    // A zero size passes: (0, 0, 10, 10) with (10, 0, 5, 5) gives (10, 0, 0, 5).
    if (width < 0 || height < 0)
        return R();
    return R(x, y, width, height);
}

} // namespace

Rect Rect::Intersection(const Rect& other) const { return Intersect(*this, other); }

// An empty rectangle strictly inside the other still counts as intersecting.
bool Rect::Intersects(const Rect& other) const {
    return mX < other.mX + other.mWidth && mY < other.mY + other.mHeight && other.mX < mX + mWidth &&
           other.mY < mY + mHeight;
}

// A default Rect pulls the bounds to the origin: with (10, 10, 5, 5) it gives (0, 0, 15, 15).
Rect Rect::Union(const Rect& other) const {
    int x = std::min(mX, other.mX);
    int y = std::min(mY, other.mY);
    int right = std::max(mX + mWidth, other.mX + other.mWidth);
    int bottom = std::max(mY + mHeight, other.mY + other.mHeight);
    return Rect(x, y, right - x, bottom - y);
}

FRect FRect::Intersection(const FRect& other) const { return Intersect(*this, other); }

} // namespace Kavo
