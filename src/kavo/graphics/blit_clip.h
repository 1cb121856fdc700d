#pragma once

#include <algorithm>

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

// The part of `rect` inside a width x height image; width or height 0 when nothing is left. Inline, so that a
// check the run build leaves out costs it nothing.
inline Rect ClampToImage(const Rect& rect, int width, int height) {
    if (rect.mWidth <= 0 || rect.mHeight <= 0)
        return Rect(0, 0, 0, 0);
    const long long x0 = std::max<long long>(rect.mX, 0);
    const long long y0 = std::max<long long>(rect.mY, 0);
    const long long x1 = std::min<long long>(static_cast<long long>(rect.mX) + rect.mWidth, width);
    const long long y1 = std::min<long long>(static_cast<long long>(rect.mY) + rect.mHeight, height);
    if (x1 <= x0 || y1 <= y0)
        return Rect(0, 0, 0, 0);
    return Rect(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0));
}

// An integer blit of `srcRect` from a srcWidth x srcHeight source to (x, y) in a destWidth x destHeight
// destination, clamped on both sides. Returns false when nothing is left to draw.
struct BltClip {
    int mX;
    int mY;
    Rect mSrc;
};
bool ClampBltAtEdges(int x, int y, const Rect& srcRect, int srcWidth, int srcHeight, int destWidth, int destHeight,
                     BltClip& out);
// Inline for the common blit, whose rectangle lies inside the source and whose place inside the destination: the
// general clamp cost a glyph's blit about a tenth of what its rows cost.
inline bool ClampBlt(int x, int y, const Rect& srcRect, int srcWidth, int srcHeight, int destWidth, int destHeight,
                     BltClip& out) {
    if (srcRect.mX >= 0 && srcRect.mY >= 0 && srcRect.mWidth > 0 && srcRect.mHeight > 0 && x >= 0 && y >= 0 &&
        srcRect.mWidth <= srcWidth - srcRect.mX && srcRect.mHeight <= srcHeight - srcRect.mY &&
        srcRect.mWidth <= destWidth - x && srcRect.mHeight <= destHeight - y) {
        out.mX = x;
        out.mY = y;
        out.mSrc = srcRect;
        return true;
    }
    // Through a copy, so that the caller's clip never needs an address and stays in registers.
    BltClip edges;
    const bool drawn = ClampBltAtEdges(x, y, srcRect, srcWidth, srcHeight, destWidth, destHeight, edges);
    out = edges;
    return drawn;
}

} // namespace Kavo
