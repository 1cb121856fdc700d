#pragma once

#include <cstdint>

namespace Kavo {

// The display's pixel layout: for red, green and blue the mask, the bit count and the shift, then the bits
// per pixel. 32-bit ARGB until a display fills it from its primary surface.
struct NativeDisplay {
    uint32_t mRedMask = 0x00FF0000;
    int mRedBits = 8;
    int mRedShift = 16;
    uint32_t mGreenMask = 0x0000FF00;
    int mGreenBits = 8;
    int mGreenShift = 8;
    uint32_t mBlueMask = 0x000000FF;
    int mBlueBits = 8;
    int mBlueShift = 0;
    int mRgbBits = 32;

    // Fills the fields from a pixel format: each shift is the lowest set bit of its mask, each width
    // the distance from there to the highest set bit plus one.
    void SetPixelFormat(int bitsPerPixel, uint32_t red, uint32_t green, uint32_t blue);
};

} // namespace Kavo
