#pragma once
// Clips device polygons against one axis-aligned boundary per pass (in the
// manner of Sutherland and Hodgman), carrying texture coordinates and colours.
#include "kavo/app/vertex_list.h"

namespace Kavo {

// Coordinates of a vertex: 0 x, 1 y, 2 z, 3 u, 4 v; any other gives 0.
float VertexCoordinate(const platform::TLVertex& vertex, int coordinate);
// The point at t from `from` to `to`: x, y, u, v interpolated; z, rhw and specular of `from`; the
// diffuse colour byte by byte, truncated toward zero, unless both colours are equal.
platform::TLVertex InterpolateVertex(const platform::TLVertex& from, const platform::TLVertex& to, float t);
// Keeps the part with the coordinate at least `bound` (Min) or below it (Max); fewer than 2 input
// vertices give nothing.
void ClipPolygonMin(int coordinate, float bound, const VertexList& in, VertexList& out);
void ClipPolygonMax(int coordinate, float bound, const VertexList& in, VertexList& out);
// The part of `polygon` within left <= x < left + width, top <= y < top + height, in `polygon`;
// `scratch` is the other list of the passes.
void ClipPolygonToRect(VertexList& polygon, VertexList& scratch, float left, float top, float width, float height);
// The part within 0 <= u < 1, 0 <= v < 1.
void ClipToUnitSquare(VertexList& polygon, VertexList& scratch);

} // namespace Kavo
