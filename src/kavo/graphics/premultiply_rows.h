#pragma once
// The premultiplied copy of 0xAARRGGBB pixels in the 8-8-8 layout of a 32-bit display: each channel becomes
// (c * (alpha + 1)) >> 8 in its place, the alpha byte stays.
#include <cstddef>
#include <cstdint>

#include "kavo/graphics/native_display.h"

namespace Kavo {

// True for the layout the row below serves: red, green and blue bytes at bits 16, 8 and 0.
bool IsLayout8888(const NativeDisplay& display);

// out[i] = the premultiplied in[i], for `count` pixels, four at a time.
void PremultiplyRow8888(uint32_t* out, const uint32_t* in, size_t count);

} // namespace Kavo
