#pragma once
// Compile-time channel masks for the common surface layouts, so that the loops
// specialised on them fold their masks into constants; any other layout runs
// the same code with the masks read at run time. The results are the same.
#include <algorithm>
#include <cstdint>

#include "kavo/graphics/fixed_point.h"
#include "kavo/graphics/surface_canvas.h"

namespace Kavo::SurfaceLayouts {

struct Masks565 {
    static constexpr uint32_t r = 0xF800u, g = 0x07E0u, b = 0x001Fu;
};
struct Masks555 {
    static constexpr uint32_t r = 0x7C00u, g = 0x03E0u, b = 0x001Fu;
};
struct Masks888 {
    static constexpr uint32_t r = 0xFF0000u, g = 0x00FF00u, b = 0x0000FFu;
};
struct MasksAny {
    uint32_t r, g, b;
};

// Calls fn(pixel, masks) with a uint16_t or uint32_t pixel tag and the canvas's masks; a depth other
// than 16 or 32 bits calls nothing.
template <typename Fn>
void WithLayout(const SurfaceCanvas& canvas, Fn&& fn) {
    const SurfaceTarget& t = canvas.mTarget;
    const MasksAny any{t.mRedMask, t.mGreenMask, t.mBlueMask};
    if (t.mBitsPerPixel == 16) {
        if (t.mRedMask == Masks565::r && t.mGreenMask == Masks565::g && t.mBlueMask == Masks565::b)
            fn(uint16_t{}, Masks565{});
        else if (t.mRedMask == Masks555::r && t.mGreenMask == Masks555::g && t.mBlueMask == Masks555::b)
            fn(uint16_t{}, Masks555{});
        else
            fn(uint16_t{}, any);
    } else if (t.mBitsPerPixel == 32) {
        if (t.mRedMask == Masks888::r && t.mGreenMask == Masks888::g && t.mBlueMask == Masks888::b)
            fn(uint32_t{}, Masks888{});
        else
            fn(uint32_t{}, any);
    }
}

template <typename Pixel>
Pixel* Row(const SurfaceCanvas& canvas, int y) {
    return reinterpret_cast<Pixel*>(canvas.mTarget.mFirstPixel) + ptrdiff_t(y) * canvas.mTarget.mRowAdvance;
}

// The part of r inside (0, 0, width, height), computed without overflow; empty when they do not meet.
inline Rect ClipToArea(const Rect& r, int left, int top, int width, int height) {
    const int64_t x0 = std::max<int64_t>(r.mX, left), y0 = std::max<int64_t>(r.mY, top);
    const int64_t x1 = std::min<int64_t>(int64_t(r.mX) + r.mWidth, int64_t(left) + width);
    const int64_t y1 = std::min<int64_t>(int64_t(r.mY) + r.mHeight, int64_t(top) + height);
    if (x1 <= x0 || y1 <= y0)
        return Rect();
    return Rect(int(x0), int(y0), int(x1 - x0), int(y1 - y0));
}

} // namespace Kavo::SurfaceLayouts
