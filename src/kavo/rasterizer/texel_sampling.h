#pragma once
// Texel fetches of the triangle routines. Texels are found by their linear
// index alone and every index is tested against the texel count: a column
// past the width reads into the next row, anything outside reads as 0.

#include "kavo/rasterizer/triangle_draw_table.h"

#include <cstdint>

namespace Kavo {

// The 16.16 value with its fraction cleared: the floor for every sign.
constexpr int32_t FixedFloor(int32_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value) & 0xFFFF0000u); }

inline uint32_t TexelAt(const RasterTexture& texture, uint32_t index) {
    return index < texture.texelCount ? texture.texels[index] : 0u;
}

// Nearest texel of 16.16 coordinates; the shifts are unsigned, so a
// coordinate just below 0 becomes column 65535.
inline uint32_t FetchTexel(uint32_t u, uint32_t v, const RasterTexture& texture) {
    const uint32_t index = (v >> 16) * static_cast<uint32_t>(texture.width) + (u >> 16);
    return TexelAt(texture, index);
}

// Bilinear filter of the 2x2 texels around (u, v). The texel alphas weight the
// mix, so the result is premultiplied; its alpha never exceeds 254.
inline uint32_t SampleBilinear(int32_t u, int32_t v, const RasterTexture& texture) {
    const uint32_t us = static_cast<uint32_t>(u) - 0x8000u;
    const uint32_t vs = static_cast<uint32_t>(v) - 0x8000u;
    const uint32_t cu = static_cast<uint32_t>(FixedFloor(static_cast<int32_t>(us)));
    const uint32_t cv = static_cast<uint32_t>(FixedFloor(static_cast<int32_t>(vs)));
    const uint32_t width = static_cast<uint32_t>(texture.width);
    // Signed base row and column, combined with wrap-around.
    const uint32_t n = static_cast<uint32_t>(static_cast<int32_t>(cv) >> 16) * width +
                       static_cast<uint32_t>(static_cast<int32_t>(cu) >> 16);
    const uint32_t t00 = TexelAt(texture, n);
    const uint32_t t10 = TexelAt(texture, n + 1);
    const uint32_t t01 = TexelAt(texture, n + width);
    const uint32_t t11 = TexelAt(texture, n + width + 1);
    // Odd fractions keep every weight product inside 32 bits.
    const uint32_t fu = ((us - cu) & 0xFFFEu) + 1;
    const uint32_t fv = ((vs - cv) & 0xFFFEu) + 1;
    const uint32_t w00 = (t00 >> 24) * (((0x10000u - fu) * (0x10000u - fv)) >> 16) >> 16;
    const uint32_t w10 = (t10 >> 24) * (((0x10000u - fv) * fu) >> 16) >> 16;
    const uint32_t w01 = (t01 >> 24) * (((0x10000u - fu) * fv) >> 16) >> 16;
    const uint32_t w11 = (t11 >> 24) * ((fu * fv) >> 16) >> 16;
    const auto mix = [&](uint32_t mask) {
        return (((t00 & mask) * w00 + (t10 & mask) * w10 + (t01 & mask) * w01 + (t11 & mask) * w11) >> 8) & mask;
    };
    return ((w00 + w10 + w01 + w11) << 24) | mix(0xFF0000u) | mix(0xFF00u) | mix(0xFFu);
}

} // namespace Kavo
