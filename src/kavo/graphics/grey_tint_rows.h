#pragma once
// The grey-tinted blit of 0xAARRGGBB pixels over any destination (a screen faded in or out by its alpha):
// the source alpha scaled by colorAlpha / 255, its colour channels by v / 256, blended with the over blend's
// out alpha. The vector rows compute what GreyTintPixel computes, pixel for pixel.
#include <cstdint>

#include "kavo/graphics/blend_rows.h"

namespace Kavo::BlendRows {

inline uint32_t GreyTintPixel(uint32_t d, uint32_t p, uint32_t v, uint32_t colorAlpha) {
    const uint32_t s = colorAlpha * (p >> 24) / 255;
    if (s == 0)
        return d;
    const uint32_t da = d >> 24;
    const uint32_t newAlpha = da + (255 - da) * s / 255;
    const uint32_t w = s * 255 / newAlpha;
    const uint32_t nw = 256 - w;
    const uint32_t r = (((((p >> 16) & 0xFF) * v) >> 8) * w + ((d >> 16) & 0xFF) * nw) >> 8;
    const uint32_t g = (((p >> 8) & 0xFF) * v * w + ((d >> 8) & 0xFF) * nw * 256) >> 16;
    const uint32_t b = (((d & 0xFF) * nw) >> 8) + (((((p & 0xFF) * v) >> 8) * w) >> 8);
    return newAlpha << 24 | r << 16 | g << 8 | b;
}

// A rectangle of rows of `width` pixels; pitches in pixels.
void GreyTintRect(uint32_t* d, int dPitch, const uint32_t* s, int sPitch, int width, int height, uint32_t v,
                  uint32_t colorAlpha, Road road = Road::Best);

} // namespace Kavo::BlendRows
