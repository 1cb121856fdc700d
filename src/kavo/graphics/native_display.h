#pragma once

#include <cstdint>

namespace Kavo {

// The display's pixel layout: for red, green and blue the mask, the bit count and the shift, then the bits
// per pixel. All zero until a display fills it from its primary surface.
struct NativeDisplay {
    uint32_t mRedMask = 0;
    int mRedBits = 0;
    int mRedShift = 0;
    uint32_t mGreenMask = 0;
    int mGreenBits = 0;
    int mGreenShift = 0;
    uint32_t mBlueMask = 0;
    int mBlueBits = 0;
    int mBlueShift = 0;
    int mRgbBits = 0;

    // The 32-bit ARGB layout that memory images use while no display describes the screen.
    static NativeDisplay Argb8888();

    // Fills the fields from a pixel format: each shift is the lowest set bit of its mask, each width
    // the distance from there to the highest set bit plus one.
    void SetPixelFormat(int bitsPerPixel, uint32_t red, uint32_t green, uint32_t blue);
};

} // namespace Kavo
