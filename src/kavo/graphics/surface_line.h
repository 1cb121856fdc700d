#pragma once
// One-pixel and anti-aliased lines straight into a locked 16-bit or 32-bit
// surface. The caller keeps the end points in the surface: a line with an end
// that does not truncate to a pixel of the canvas draws nothing, and a surface
// of any other depth is left untouched.
#include "kavo/graphics/color.h"
#include "kavo/graphics/surface_canvas.h"

namespace Kavo {

// True when the canvas has pixels and both end points truncate to pixels of it (NaN never does).
bool LineInsideCanvas(const SurfaceCanvas& canvas, double x1, double y1, double x2, double y2);

// Bresenham's midpoint rule set up from double end points: opaque colours stored, translucent ones
// premultiplied over 256 - alpha of the destination.
void DrawSurfaceLineNormal(const SurfaceCanvas& canvas, double x1, double y1, double x2, double y2, const Color& color);
// The same walk adding the colour scaled by its alpha, saturating; nothing without the display's tables.
void DrawSurfaceLineAdditive(const SurfaceCanvas& canvas, double x1, double y1, double x2, double y2,
                             const Color& color);
// Wu's line: one pixel per step of the major axis, the position across it kept in a 16.16 error
// whose fraction weighs the pixel and its minor-axis neighbour.
void DrawSurfaceLineAA(const SurfaceCanvas& canvas, double x1, double y1, double x2, double y2, const Color& color);

} // namespace Kavo
