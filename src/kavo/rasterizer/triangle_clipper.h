#pragma once
// Sutherland-Hodgman clipping of one triangle against the four bounds of a
// clip rectangle, one pass per side. Cut points come from a fixed pool, so a
// call allocates nothing.

#include "kavo/rasterizer/triangle_draw_table.h"

namespace Kavo {

inline constexpr int kClipListSize = 64;

// Cut points of the triangle being clipped; ClipPolygonToRect resets it.
struct ClipVertexPool {
    RasterVertex records[kClipListSize];
    int used = 0;
};

enum class ClipSide {
    Left,
    Right,
    Top,
    Bottom
};

// The point of edge (inside, outside) at x (or y), taken from the outside
// vertex toward the inside one, so an edge shared by two triangles is cut at
// the same point in both. Colour channels are interpolated and truncated.
void CutEdgeAtX(RasterVertex& result, const RasterVertex& inside, const RasterVertex& outside, float x);
void CutEdgeAtY(RasterVertex& result, const RasterVertex& inside, const RasterVertex& outside, float y);

// Clips the null-terminated list `in` against one side into `out`
// (null-terminated, room for kClipListSize entries); returns its count.
// A vertex exactly on the bound is inside.
int ClipPolygonEdge(const RasterVertex** out, const RasterVertex* const* in, ClipSide side, float bound,
                    ClipVertexPool& pool);

// Clips the triangle (a, b, c) to left <= x <= right, top <= y <= bottom.
// Returns the number of vertices written to `out` (0, or 3 to 7).
int ClipPolygonToRect(const RasterVertex** out, const RasterVertex* a, const RasterVertex* b, const RasterVertex* c,
                      float left, float right, float top, float bottom, ClipVertexPool& pool);

} // namespace Kavo
