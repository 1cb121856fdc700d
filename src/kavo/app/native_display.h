#pragma once
// The display's pixel format, as every native-format blitter reads it.
#include <cstdint>

namespace Kavo {

class NativeDisplay {
public:
    virtual ~NativeDisplay() = default;

    // Fills the fields from a pixel format: each shift is the lowest set bit
    // of its mask, each width the distance from there to the highest set bit plus one.
    void SetPixelFormat(int bitsPerPixel, uint32_t red, uint32_t green, uint32_t blue);

    int rgbBits = 0;
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
    int redBits = 0;
    int greenBits = 0;
    int blueBits = 0;
    int redShift = 0;
    int greenShift = 0;
    int blueShift = 0;
};

} // namespace Kavo
