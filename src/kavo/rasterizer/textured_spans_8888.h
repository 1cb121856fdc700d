#pragma once
// Translucent textured spans onto 32-bit ARGB, eight pixels a step under AVX2: the pixels that the textured
// routine without vertex or global colour writes one by one (nearest or bilinear fetch, the skip of nearly
// transparent samples, the opaque write from alpha 240, the blend with its division by the out alpha).

#include <cstdint>

#include "kavo/graphics/blend_rows.h"
#include "kavo/rasterizer/triangle_draw_table.h"

namespace Kavo::raster {

// Draws the leading pixels of a span of `count` whose texture coordinates start at (u, v) and step by (du, dv),
// and returns how many: a multiple of eight, 0 without AVX2 (the caller draws the rest).
int64_t TexturedSpan8888(uint32_t* px, int64_t count, uint32_t u, uint32_t v, uint32_t du, uint32_t dv,
                         const RasterTexture& texture, bool filtered, BlendRows::Road road = BlendRows::Road::Best);

} // namespace Kavo::raster
