#pragma once
// The untinted over blend of the rotated blits sixteen pixels a step, in AVX-512 lanes, for the long rows of a
// walk through a source's corner quads. Callers run it only where the processor offers AVX-512.
#include <cstdint>

namespace Kavo::BlendRows {

// Whole steps of sixteen pixels along a row of `count` pixels from `d`, pixel j sampling (u + j du, v + j dv) in
// 16.16 fixed point (32-bit lanes, each coordinate below 32768) through the corner quads of a source of `pitch`
// pixels a row (BuildBilinearQuads). Each pixel becomes what BilinearOverPixel makes of it; the walk stops before a
// step whose destination pixels are not all opaque, and before the last pixels that fill no whole step. Returns
// how many pixels it blended, a multiple of sixteen.
int BilinearOverWideSteps(uint32_t* d, int count, const uint32_t* quads, int pitch, uint32_t u, uint32_t v, uint32_t du,
                          uint32_t dv);

} // namespace Kavo::BlendRows
