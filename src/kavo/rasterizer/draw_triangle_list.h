#pragma once
// Entry of the software triangle rasterizer: takes a strip of float vertices,
// clips each triangle to the clip rectangle, converts it to fixed point and
// draws it, as a fan when clipping made a polygon, with the routine the
// options select.

#include "kavo/rasterizer/triangle_draw_table.h"

#include <cstdint>

namespace Kavo {

class Color;
class MemoryImage;
class Rect;

// A texture as raw 32-bit ARGB texels, `width` x `height`, rows top to bottom.
// `translucent`: some texel has an alpha below 255 (the drawing then blends).
struct RasterSource {
    const uint32_t* texels;
    int32_t width;
    int32_t height;
    bool translucent;
};

// The clip rectangle in destination pixels; it must lie inside the
// destination. Every pixel of it can be drawn, its last column and row too.
struct RasterClipRect {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

// Draws `count` vertices as a strip: triangle i is (i, i+1, i+2) for even i and
// (i, i+2, i+1) for odd i. `texture` may be null (untextured: only vertex
// colours paint). `colour` other than opaque white modulates the drawing.
// A format code other than the four known ones draws nothing.
void DrawTriangleList(const RasterVertex* vertices, int count, const RasterSource* texture, const RasterColor& colour,
                      const RasterClipRect& clip, void* destBits, uint32_t destPitch, int32_t formatCode, bool filtered,
                      bool vertexColours);

// The framework's entry: the texture's bits are committed first so that its
// transparency flags are current. The first call fills the routine table.
// The draw mode is not used: every triangle is drawn in normal alpha mode,
// additive and multiply included.
void DrawTriangleList(const RasterVertex* vertices, int count, MemoryImage* texture, const Color& colour, int drawMode,
                      const Rect& clip, void* destBits, uint32_t destPitch, int32_t formatCode, bool filtered,
                      bool vertexColours);

} // namespace Kavo
