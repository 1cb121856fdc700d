/*
 * Cuts a polygon down to a rectangle or to the unit texture square, one boundary at a time. Each
 * pass reads one list and rewrites the other, so the callers swap the two lists from pass to pass,
 * and an even number of passes leaves the result in `polygon`. Lower bounds are inclusive and
 * upper bounds exclusive.
 */
#include "kavo/app/polygon_clipper.h"

namespace Kavo {

using platform::TLVertex;

float VertexCoordinate(const TLVertex& vertex, int coordinate) {
    switch (coordinate) {
    case 0: return vertex.x;
    case 1: return vertex.y;
    case 2: return vertex.z;
    case 3: return vertex.u;
    case 4: return vertex.v;
    default: return 0;
    }
}

TLVertex InterpolateVertex(const TLVertex& from, const TLVertex& to, float t) {
    TLVertex result = from;
    result.x = from.x + t * (to.x - from.x);
    result.y = from.y + t * (to.y - from.y);
    result.u = from.u + t * (to.u - from.u);
    result.v = from.v + t * (to.v - from.v);
    if (from.diffuse != to.diffuse) {
        uint32_t colour = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const int a = int((from.diffuse >> shift) & 0xFF);
            const int b = int((to.diffuse >> shift) & 0xFF);
            // The signed difference lets a channel fall as well as rise: from 200 to 100 at t 0.25
            // gives 175. The mask keeps a result outside 0 to 255 from spilling into the
            // neighbouring channels.
            colour |= uint32_t(int(float(a) + t * float(b - a)) & 0xFF) << shift;
        }
        result.diffuse = colour;
    }
    return result;
}

namespace {

// `in` and `out` must be different lists, because `out` is emptied before `in` is read.
template <typename Inside>
void ClipPolygon(int coordinate, float bound, const VertexList& in, VertexList& out, Inside inside) {
    out.clear();
    const int count = in.size();
    if (count < 2)
        return;
    for (int i = 0; i < count; ++i) {
        // The first vertex is paired with the last, which closes the polygon.
        const TLVertex& previous = in[i == 0 ? count - 1 : i - 1];
        const TLVertex& current = in[i];
        const float p = VertexCoordinate(previous, coordinate);
        const float c = VertexCoordinate(current, coordinate);
        const bool previousIn = inside(p);
        const bool currentIn = inside(c);
        // The crossing point goes in before the current vertex to keep the outline's order. With p
        // = -2, c = 6 and bound 0, t is 2 / 8 = 0.25. The divisor is not zero, since equal
        // coordinates lie on the same side.
        if (previousIn != currentIn)
            out.Add(InterpolateVertex(previous, current, (bound - p) / (c - p)));
        if (currentIn)
            out.Add(current);
    }
}

} // namespace

void ClipPolygonMin(int coordinate, float bound, const VertexList& in, VertexList& out) {
    ClipPolygon(coordinate, bound, in, out, [bound](float value) { return value >= bound; });
}

void ClipPolygonMax(int coordinate, float bound, const VertexList& in, VertexList& out) {
    ClipPolygon(coordinate, bound, in, out, [bound](float value) { return value < bound; });
}

void ClipPolygonToRect(VertexList& polygon, VertexList& scratch, float left, float top, float width, float height) {
    ClipPolygonMin(0, left, polygon, scratch);
    ClipPolygonMin(1, top, scratch, polygon);
    ClipPolygonMax(0, left + width, polygon, scratch);
    ClipPolygonMax(1, top + height, scratch, polygon);
}

// Cuts by u and v, but x and y are interpolated at the same t, so the remaining piece keeps its
// texture mapping on screen.
void ClipToUnitSquare(VertexList& polygon, VertexList& scratch) {
    ClipPolygonMin(3, 0, polygon, scratch);
    ClipPolygonMin(4, 0, scratch, polygon);
    ClipPolygonMax(3, 1, polygon, scratch);
    ClipPolygonMax(4, 1, scratch, polygon);
}

} // namespace Kavo
