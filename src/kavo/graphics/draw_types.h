#pragma once

#include "kavo/rasterizer/raster_vertex.h"

#include <cstdint>

namespace Kavo {

// A polygon vertex for Image::PolyFill.
struct Point {
    int mX = 0;
    int mY = 0;
};

// One span of a scan-line fill: row y, from column x, width pixels.
struct Span {
    int32_t mY = 0;
    int32_t mX = 0;
    int32_t mWidth = 0;
};

// A textured vertex of Image::BltTrianglesTex: the rasterizer's own record, so
// that triangles reach it without conversion.
using TriVertex = RasterVertex;

} // namespace Kavo
