#pragma once
// Rectangle and coverage-span fills straight into a locked 16-bit or 32-bit
// surface. Each loop cuts what it draws to the surface first; a surface of any
// other depth is left untouched.
#include <cstdint>

#include "kavo/graphics/color.h"
#include "kavo/graphics/draw_types.h"
#include "kavo/graphics/rect.h"
#include "kavo/graphics/surface_canvas.h"

namespace Kavo {

// Alpha-blended fill. Opaque colours are stored without reading the destination; the opaque
// 32-bit rule packs (M * v) >> 8, so 255 is written as 254.
void FillSurfaceNormal(const SurfaceCanvas& canvas, const Rect& rect, const Color& color);
// Saturating add of the colour scaled by its alpha.
void FillSurfaceAdditive(const SurfaceCanvas& canvas, const Rect& rect, const Color& color);
// Spans of one row each, weighted per pixel by a coverage byte at
// coverage + (y - coverTop) * coverPitch + (x - coverLeft); the draw mode plays no part.
void FillSurfaceCoverage(const SurfaceCanvas& canvas, const Span* spans, int count, const Color& color,
                         const uint8_t* coverage, int coverLeft, int coverTop, int coverPitch, int coverHeight);

} // namespace Kavo
