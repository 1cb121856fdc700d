/*
 * Gives each pixel format its size, its channel masks and its conversion to 32-bit colour. The
 * switches here must agree with one another: a new format needs its case in the size, the masks
 * and the conversion, or it falls through to their defaults.
 */
#include "platform/video/pixel_format.h"

namespace platform {

int bytes_per_pixel(PixelFormat format) {
    switch (format) {
    case PixelFormat::XRGB8888: return 4;
    case PixelFormat::RGB888: return 3;
    case PixelFormat::RGB565:
    case PixelFormat::XRGB1555: return 2;
    }
    return 4;
}

DDPIXELFORMAT describe(PixelFormat format) {
    DDPIXELFORMAT pf;
    pf.dwFlags = DDPF_RGB;
    switch (format) {
    case PixelFormat::XRGB8888:
    case PixelFormat::RGB888:
        // Both formats keep their channels in the same three low bytes, so they share masks and
        // differ only in the bit count.
        pf.dwRGBBitCount = format == PixelFormat::RGB888 ? 24 : 32;
        pf.dwRBitMask = 0xFF0000;
        pf.dwGBitMask = 0x00FF00;
        pf.dwBBitMask = 0x0000FF;
        break;
    case PixelFormat::RGB565:
        pf.dwRGBBitCount = 16;
        pf.dwRBitMask = 0xF800;
        pf.dwGBitMask = 0x07E0;
        pf.dwBBitMask = 0x001F;
        break;
    case PixelFormat::XRGB1555:
        pf.dwRGBBitCount = 16;
        pf.dwRBitMask = 0x7C00;
        pf.dwGBitMask = 0x03E0;
        pf.dwBBitMask = 0x001F;
        break;
    }
    return pf;
}

bool format_for_depth(int bits_per_pixel, PixelFormat& format) {
    switch (bits_per_pixel) {
    case 32: format = PixelFormat::XRGB8888; return true;
    case 24: format = PixelFormat::RGB888; return true;
    // A depth of 16 gives RGB565, never XRGB1555; an unknown depth leaves format as it was.
    case 16: format = PixelFormat::RGB565; return true;
    default: return false;
    }
}

namespace {

// Widens an n-bit channel to 8 bits by repeating its top bits below it.
uint32_t widen(uint32_t value, int bits) {
    // Full 5-bit 31 becomes 248, and 248 >> 5 adds 7 to reach 255; zero stays zero.
    uint32_t v = value << (8 - bits);
    return v | (v >> bits);
}

} // namespace

uint32_t to_xrgb8888(PixelFormat format, const uint8_t* p) {
    switch (format) {
    // Blue is stored first and red third; the fourth byte is ignored and alpha is forced to
    // opaque.
    case PixelFormat::XRGB8888: return 0xFF000000u | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
    case PixelFormat::RGB888: return 0xFF000000u | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
    case PixelFormat::RGB565: {
        const uint32_t q = uint32_t(p[0]) | (uint32_t(p[1]) << 8);
        return 0xFF000000u | (widen(q >> 11, 5) << 16) | (widen((q >> 5) & 0x3F, 6) << 8) | widen(q & 0x1F, 5);
    }
    case PixelFormat::XRGB1555: {
        const uint32_t q = uint32_t(p[0]) | (uint32_t(p[1]) << 8);
        return 0xFF000000u | (widen((q >> 10) & 0x1F, 5) << 16) | (widen((q >> 5) & 0x1F, 5) << 8) | widen(q & 0x1F, 5);
    }
    }
    return 0;
}

} // namespace platform
