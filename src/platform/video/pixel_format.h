#pragma once
// The pixel formats our surfaces come in. XRGB8888 is the ordinary desktop;
// the 16-bit ones are what a full-screen mode of 16 bits gives; RGB888 exists
// so that a 24-bit desktop can be offered and refused as the display refuses it.
#include <cstdint>

#include "platform/video/dd_types.h"

namespace platform {

enum class PixelFormat {
    XRGB8888,
    RGB565,
    XRGB1555,
    RGB888
};

int bytes_per_pixel(PixelFormat format);
DDPIXELFORMAT describe(PixelFormat format);
// The format of a display mode of the given depth: 32 XRGB8888, 16 RGB565, 24 RGB888.
// False for any other depth.
bool format_for_depth(int bits_per_pixel, PixelFormat& format);

// One pixel of the format (as stored, little-endian) widened to 0xFFRRGGBB,
// each channel's bits repeated into the low bits so that white stays white.
uint32_t to_xrgb8888(PixelFormat format, const uint8_t* pixel);

} // namespace platform
