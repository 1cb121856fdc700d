#pragma once
// Records, routine table and selector of the software triangle rasterizer.
// Every combination of drawing options and destination format has its own
// routine, so that no pixel loop tests an option: the selector turns the
// options into an index of the 128-entry table once per triangle.

#include "kavo/rasterizer/raster_vertex.h"

#include <cstdint>

namespace Kavo {

// A vertex as the drawing routines receive it. X, Y, U, V are 16.16;
// A, R, G, B are 8-bit channels shifted left by 16. The order matters: the
// interpolated fields of every routine form one contiguous run of it.
struct FixedVertex {
    int32_t X;
    int32_t Y;
    int32_t A;
    int32_t R;
    int32_t G;
    int32_t B;
    int32_t U;
    int32_t V;
};

// The texture as the routines read it: 32-bit ARGB texels, rows of `width`
// texels with nothing between them. Every read is bounded by `texelCount`.
struct RasterTexture {
    const uint32_t* texels;
    int32_t width;
    uint32_t texelCount;
};

// The global colour; alpha first, each 0..255.
struct RasterColor {
    int32_t a;
    int32_t r;
    int32_t g;
    int32_t b;
};

// The pixels a routine may write: columns left..right-1, rows top..bottom-1.
// Edges that cannot be stepped exactly (nearly horizontal slivers) may stray;
// every row and span is cut to this box so no write ever leaves it.
struct RasterClip {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// Destination pixel-format codes.
inline constexpr int32_t kFormatArgb8888 = 0x8888;
inline constexpr int32_t kFormatRgb888 = 0x888;
inline constexpr int32_t kFormatRgb565 = 0x565;
inline constexpr int32_t kFormatRgb555 = 0x555;

// Bits of a table index.
inline constexpr int kTriangleFiltered = 1;
inline constexpr int kTriangleGlobalColour = 2;
inline constexpr int kTriangleVertexColours = 4;
inline constexpr int kTriangleBlend = 8;
inline constexpr int kTriangleTextured = 16;
inline constexpr int kTriangleTableSize = 128;

// Draws the triangle of vertices[0..2]; leaves the records unchanged.
using TriangleDrawFunction = void (*)(const FixedVertex* vertices, void* destBits, uint32_t destPitch,
                                      const RasterTexture* texture, const RasterColor* colour, const RasterClip* clip);

// Null until InitTriangleDrawTable runs; read-only afterwards.
extern TriangleDrawFunction TriangleDrawTable[kTriangleTableSize];

// Fills all 128 entries; calling it again writes the same values.
void InitTriangleDrawTable();

// The table index for the flags (non-zero bytes are on) and a format code;
// unknown codes select the 32-bit ARGB block.
int TriangleDrawIndex(uint8_t textured, uint8_t blend, uint8_t vertexColours, uint8_t globalColour, int32_t formatCode,
                      uint8_t filtered);

// Calls the routine the flags and format select; an empty entry draws nothing.
void SelectTriangleDrawFunction(uint8_t textured, uint8_t blend, uint8_t vertexColours, uint8_t globalColour,
                                const FixedVertex* vertices, void* destBits, uint32_t destPitch,
                                const RasterTexture* texture, const RasterColor* colour, int32_t formatCode,
                                uint8_t filtered, const RasterClip* clip);

} // namespace Kavo
