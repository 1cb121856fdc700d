#pragma once
// The bilinear sample of the rotated blits and the blends of it that the untinted blits take, each as one scalar
// formula and as a row that walks the sample position in 16.16 fixed point (eight pixels a step under AVX2).
#include <algorithm>
#include <cstdint>

#include "kavo/graphics/blend_rows.h"
#include "kavo/graphics/pixel_blend.h"
#include "kavo/graphics/surface_pixels.h"

namespace Kavo::BlendRows {

// The four corner weights of a sample at 16.16 position (u, v), each scaled by its corner's alpha: the
// fractions are made odd so that no weight is a full 65536, and every product keeps 16 bits.
struct BilinearWeights {
    uint32_t w[4]; // top left, top right, bottom left, bottom right
    uint32_t coverage;

    BilinearWeights(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br, int64_t u, int64_t v) {
        using PixelBlend::Alpha;
        const uint64_t fu = (u & 0xFFFE) | 1, fv = (v & 0xFFFE) | 1;
        w[0] = static_cast<uint32_t>(((65536 - fu) * (65536 - fv) / 65536 * Alpha(tl)) >> 16);
        w[1] = static_cast<uint32_t>((Alpha(tr) * (((65536 - fv) * fu) >> 16)) >> 16);
        w[2] = static_cast<uint32_t>((Alpha(bl) * (((65536 - fu) * fv) >> 16)) >> 16);
        w[3] = static_cast<uint32_t>((fu * fv / 65536 * Alpha(br)) >> 16);
        coverage = w[0] + w[1] + w[2] + w[3];
    }
};

// The colour of a sample, 0xRRGGBB with each channel the sum of its corners' weighted values shifted down by 8
// (0..254), and its coverage.
struct BilinearSample {
    uint32_t rgb;
    uint32_t coverage;

    BilinearSample(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br, int64_t u, int64_t v) {
        using namespace PixelBlend;
        const BilinearWeights s(tl, tr, bl, br, u, v);
        const uint32_t* w = s.w;
        rgb = ((Red(tl) * w[0] + Red(tr) * w[1] + Red(bl) * w[2] + Red(br) * w[3]) >> 8) << 16 |
              ((Green(tl) * w[0] + Green(tr) * w[1] + Green(bl) * w[2] + Green(br) * w[3]) >> 8) << 8 |
              (Blue(tl) * w[0] + Blue(tr) * w[1] + Blue(bl) * w[2] + Blue(br) * w[3]) >> 8;
        coverage = s.coverage;
    }
};

// The normal composite of a weighted colour p (0..254 a channel) of `coverage` onto `dp`: near-full coverage
// replaces the pixel, otherwise the destination keeps 256 - coverage of its alpha-weighted colour and the sum
// is divided by the new alpha + 1.
inline uint32_t BilinearOverComposite(uint32_t dp, const uint32_t p[3], uint32_t coverage) {
    using namespace PixelBlend;
    if (coverage >= 251)
        return Pack(255, p[0], p[1], p[2]);
    const uint32_t dc[3] = {Red(dp), Green(dp), Blue(dp)};
    const uint32_t a = Alpha(dp);
    const uint32_t n = 256 - coverage;
    const uint32_t q = 256 - n * (256 - a) / 256;
    uint32_t out[3];
    for (int k = 0; k < 3; ++k)
        out[k] = std::min<uint32_t>((256 * p[k] + n * ((dc[k] * a) >> 8)) / q, 255);
    return Pack(q - 1, out[0], out[1], out[2]);
}

// The untinted over blend of the memory images; a sample of no coverage leaves `dp` as it is.
inline uint32_t BilinearOverPixel(uint32_t dp, const BilinearSample& s) {
    using namespace PixelBlend;
    if (s.coverage == 0)
        return dp;
    const uint32_t p[3] = {Red(s.rgb), Green(s.rgb), Blue(s.rgb)};
    return BilinearOverComposite(dp, p, s.coverage);
}

// The colour of the tinted normal blit: each corner weight is scaled by the colour alpha as (alpha w) >> 8, and
// each channel of the sample by its colour channel + 1 as (c mul) / 256.
struct BilinearTint {
    uint32_t alpha;  // 0..255
    uint32_t mul[3]; // red, green, blue, 1..256
};

// The tinted over blend of the sample of the four corners at (u, v); no coverage leaves `dp` as it is.
inline uint32_t BilinearTintedOverPixel(uint32_t dp, uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br, int64_t u,
                                        int64_t v, const BilinearTint& tint) {
    using namespace PixelBlend;
    BilinearWeights weights(tl, tr, bl, br, u, v);
    uint32_t* w = weights.w;
    for (int k = 0; k < 4; ++k)
        w[k] = (tint.alpha * w[k]) >> 8;
    const uint32_t coverage = w[0] + w[1] + w[2] + w[3];
    if (coverage == 0)
        return dp;
    const uint32_t sum[3] = {Red(tl) * w[0] + Red(tr) * w[1] + Red(bl) * w[2] + Red(br) * w[3],
                             Green(tl) * w[0] + Green(tr) * w[1] + Green(bl) * w[2] + Green(br) * w[3],
                             Blue(tl) * w[0] + Blue(tr) * w[1] + Blue(bl) * w[2] + Blue(br) * w[3]};
    uint32_t p[3];
    for (int k = 0; k < 3; ++k)
        p[k] = (sum[k] >> 8) * tint.mul[k] / 256;
    return BilinearOverComposite(dp, p, coverage);
}

// The surfaces' fast blends: the sample's colour added to 256 - coverage of the destination's, 8-8-8 with the
// top byte cleared, or 5-6-5 / 5-5-5 with the destination spread over a word and kept in (256 - coverage) / 8
// thirty-seconds (a field's carry runs into the next as the word arithmetic has it).
inline uint32_t BilinearOnto888(uint32_t dp, const BilinearSample& s) {
    const uint32_t k = 256 - s.coverage;
    return ((((dp & 0x00FF00FFu) * k + ((s.rgb & 0x00FF00FFu) << 8)) >> 8) & 0x00FF00FFu) |
           ((((dp & 0x0000FF00u) * k + ((s.rgb & 0x0000FF00u) << 8)) >> 8) & 0x0000FF00u);
}

template <bool k565>
inline uint16_t BilinearOnto16(uint16_t dp, const BilinearSample& s) {
    constexpr uint32_t K = k565 ? kSpread565 : kSpread555;
    const uint32_t P = k565 ? SpreadArgb565(s.rgb) : SpreadArgb555(s.rgb);
    const uint32_t E = (((Spread16(dp, K) * ((256 - s.coverage) >> 3)) >> 5) & K) + P;
    return uint16_t(E | (E >> 16));
}

// A walk through a source of 32-bit pixels (pitch in pixels): pixel j of a row samples (u + j du, v + j dv).
// The caller keeps every sample and its right and lower neighbours inside the source.
struct BilinearWalk {
    const uint32_t* src;
    int pitch;
    int64_t u, v, du, dv;
};

// The blends along a row of `count` destination pixels, which must not overlap the source. Without AVX2 (or for
// sources too large for 32-bit positions) they go pixel by pixel.
void BilinearOnto888Row(uint32_t* d, int count, const BilinearWalk& walk, Road road = Road::Best);
void BilinearOnto565Row(uint16_t* d, int count, const BilinearWalk& walk, Road road = Road::Best);

// One row of a blit: `count` destination pixels from `d`, pixel j sampling (u + j du, v + j dv).
struct BilinearSpan {
    uint32_t* d;
    int count;
    int64_t u, v;
};

// The rows of one blit through one source of 32-bit pixels (pitch in pixels, `height` rows from `src`), all
// stepping (du, dv) a pixel. The caller keeps every sample and its right and lower neighbours inside the source;
// the rows overlap neither one another nor the source. `quads`, when given, are the source's corner quads
// (BuildBilinearQuads) from the quad of `src` on, which the vector road reads in place of the pixels.
struct BilinearSpans {
    const uint32_t* src;
    int pitch, height;
    int64_t du, dv;
    const BilinearSpan* rows;
    int count;
    const uint32_t* quads = nullptr;
};

// The corner quads of a source of width x height pixels (pitch = width), four words a pixel into `quads`: for the
// pixel tl with tr right of it and bl, br below them, the low 16 bits of tr and of tl as one word (tr's low),
// their high 16 bits as the next, then the same of br and bl. A bilinear sample reads its four corners as one
// quad. Neighbours past the last column or row repeat the pixel's own (no sample reads them).
void BuildBilinearQuads(const uint32_t* src, int width, int height, uint32_t* quads);

// The over blends of the memory images along the rows. Under AVX2 the pixels of short rows share vector steps
// with the rows after them (a rotated sprite is mostly short rows); under AVX-512 the untinted blend through the
// corner quads takes long rows over opaque pixels sixteen pixels a step; without AVX2, or for sources of 32768
// pixels or more a side, they go pixel by pixel.
void BilinearOverSpans(const BilinearSpans& spans, Road road = Road::Best);
void BilinearTintedOverSpans(const BilinearSpans& spans, const BilinearTint& tint, Road road = Road::Best);

} // namespace Kavo::BlendRows
