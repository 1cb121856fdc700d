#pragma once
// The tinted normal blend of the nearest-sample stretch onto 32-bit surfaces of the standard 8-8-8 masks, per pixel
// and along a row drawn one to one, where the samples are the source's pixels in order.
#include <cstdint>

namespace Kavo::BlendRows {

struct StretchTint {
    uint32_t a;    // colour alpha A, 0..255
    uint32_t k[3]; // red, green, blue factors: colour channel * A / 255
};

// t = sample alpha * A / 255. A sample with t = 0 leaves the pixel; any other gives each channel bits 8..15 of
// d * (256 - t) + s * k, the word arithmetic of the mask loops, and clears the top byte.
inline uint32_t StretchTinted(uint32_t dp, uint32_t s, const StretchTint& tint) {
    const uint32_t t = (s >> 24) * tint.a / 255;
    if (t == 0)
        return dp;
    uint32_t out = 0;
    for (int c = 0; c < 3; ++c) {
        const uint32_t shift = 16 - 8 * uint32_t(c);
        const uint32_t sum = ((dp >> shift) & 0xFF) * (256 - t) + ((s >> shift) & 0xFF) * tint.k[c];
        out |= ((sum >> 8) & 0xFF) << shift;
    }
    return out;
}

// StretchTinted of d[i] and s[i] for each of `count` pixels, eight at a time under AVX2, else four.
void StretchTintedUnitRow(uint32_t* d, const uint32_t* s, int count, const StretchTint& tint);

} // namespace Kavo::BlendRows
