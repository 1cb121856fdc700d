#pragma once

#include <cstdint>

// Per-pixel arithmetic shared by the software blitters of memory images. Pixels are 0xAARRGGBB.
namespace Kavo::PixelBlend {

inline uint32_t Alpha(uint32_t p) { return p >> 24; }
inline uint32_t Red(uint32_t p) { return (p >> 16) & 0xFF; }
inline uint32_t Green(uint32_t p) { return (p >> 8) & 0xFF; }
inline uint32_t Blue(uint32_t p) { return p & 0xFF; }
inline uint32_t Pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

// The over blend of a colour (r, g, b) with effective alpha s in 1..255 onto `dest`: the new alpha is
// A + (255 - A) * s / 255 and the colour weight s * 255 / A'. With kSplitBlue the blue channel is
// truncated in two terms, as the packed-word blitters compute it.
template <bool kSplitBlue>
inline uint32_t Over(uint32_t dest, uint32_t r, uint32_t g, uint32_t b, uint32_t s) {
    const uint32_t a = Alpha(dest);
    const uint32_t newAlpha = a + (255 - a) * s / 255;
    const uint32_t w = s * 255 / newAlpha;
    const uint32_t nw = 256 - w;
    const uint32_t red = (r * w + Red(dest) * nw) >> 8;
    const uint32_t green = (g * w + Green(dest) * nw) >> 8;
    const uint32_t blue = kSplitBlue ? ((Blue(dest) * nw) >> 8) + ((b * w) >> 8) : (b * w + Blue(dest) * nw) >> 8;
    return Pack(newAlpha, red, green, blue);
}

} // namespace Kavo::PixelBlend
