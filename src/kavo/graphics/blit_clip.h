#pragma once

#include "kavo/graphics/rect.h"

namespace Kavo {

// The fills and integer blits expect their caller (the drawing context) to have clipped already.
// They clamp anyway so that a wrong position never writes outside a buffer; the test build treats
// a clamp that changes a non-empty request as the caller's error and stops.
void ReportUnclippedCall(const char* operation);

inline void CheckClipped(bool changed, const char* operation) {
#ifdef VERDEL_TEST_BUILD
    if (changed)
        ReportUnclippedCall(operation);
#else
    (void)changed;
    (void)operation;
#endif
}

// The part of `rect` inside a width x height image; width or height 0 when nothing is left.
Rect ClampToImage(const Rect& rect, int width, int height);

// An integer blit of `srcRect` from a srcWidth x srcHeight source to (x, y) in a destWidth x destHeight
// destination, clamped on both sides. Returns false when nothing is left to draw.
struct BltClip {
    int mX;
    int mY;
    Rect mSrc;
};
bool ClampBlt(int x, int y, const Rect& srcRect, int srcWidth, int srcHeight, int destWidth, int destHeight,
              BltClip& out);

} // namespace Kavo
