#pragma once
// Translucent textured spans, eight pixels a step under AVX2: the pixels that the textured routine without vertex
// or global colour writes one by one: nearest or bilinear fetch, the skip of nearly transparent samples and the
// opaque write from alpha 240, then the blend of each format: onto 32-bit ARGB with its division by the out alpha,
// onto 32-bit RGB and 16-bit pixels the colour added to the destination scaled by the rest.

#include <cstdint>

#include "kavo/graphics/blend_rows.h"
#include "kavo/rasterizer/triangle_draw_table.h"

namespace Kavo::raster {

// Draws the leading pixels of a span of `count` whose texture coordinates start at (u, v) and step by (du, dv),
// and returns how many: a multiple of eight, 0 without AVX2 (the caller draws the rest).
int64_t TexturedSpan8888(uint32_t* px, int64_t count, uint32_t u, uint32_t v, uint32_t du, uint32_t dv,
                         const RasterTexture& texture, bool filtered, BlendRows::Road road = BlendRows::Road::Best);

// The same onto 32-bit RGB pixels.
int64_t TexturedSpan888(uint32_t* px, int64_t count, uint32_t u, uint32_t v, uint32_t du, uint32_t dv,
                        const RasterTexture& texture, bool filtered, BlendRows::Road road = BlendRows::Road::Best);

// The fields of a 16-bit packing: a 0x00RRGGBB colour packs as ((c >> redShift) & redMask) | ((c >> greenShift) &
// greenMask) | ((c >> 3) & 0x1F).
struct Packing16 {
    int redShift;
    uint32_t redMask;
    int greenShift;
    uint32_t greenMask;
};

// The span onto 16-bit pixels of that packing, as TexturedSpan8888 counts its pixels.
int64_t TexturedSpan16(uint16_t* px, int64_t count, uint32_t u, uint32_t v, uint32_t du, uint32_t dv,
                       const RasterTexture& texture, const Packing16& packing, bool filtered,
                       BlendRows::Road road = BlendRows::Road::Best);

} // namespace Kavo::raster
