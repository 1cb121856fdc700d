#pragma once

#include <cstdint>

namespace Kavo {

// The display's pixel layout: for red, green and blue the mask, the bit count and the shift.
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
};

} // namespace Kavo
