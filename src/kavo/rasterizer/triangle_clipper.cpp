/*
 * Cuts a triangle to a rectangle by passing a null-terminated list of vertex pointers through four
 * one-sided passes. Surviving vertices are passed on by pointer, while new corners are built in
 * the caller's pool. The resulting list therefore points into both the input vertices and the
 * pool, and stays valid only while they live and until the pool is used for the next triangle.
 */
#include "kavo/rasterizer/triangle_clipper.h"

#include <cstdint>

namespace Kavo {

namespace {

// t runs from 0 at the outside colour to 1 at the inside one, for all four bytes alike: 100
// outside and 200 inside at t = 0.25 give 125.
uint32_t LerpColour(uint32_t inside, uint32_t outside, float t) {
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int b = static_cast<int>((outside >> shift) & 0xFF);
        const int a = static_cast<int>((inside >> shift) & 0xFF);
        const float channel = static_cast<float>(b) + static_cast<float>(a - b) * t;
        // A cut just past an end point can step a hair outside 0..255.
        const uint32_t value = channel >= 255.0f ? 255u : channel > 0.0f ? static_cast<uint32_t>(channel) : 0u;
        result |= value << shift;
    }
    return result;
}

// Here a is the inside vertex and b the outside one; swapping them would change the rounding at
// shared edges.
void Cut(RasterVertex& result, const RasterVertex& a, const RasterVertex& b, float t) {
    result.x = b.x + (a.x - b.x) * t;
    result.y = b.y + (a.y - b.y) * t;
    result.u = b.u + (a.u - b.u) * t;
    result.v = b.v + (a.v - b.v) * t;
    result.colour = LerpColour(a.colour, b.colour, t);
}

// The strict comparisons are what keep a vertex on the bound.
bool Outside(const RasterVertex& v, ClipSide side, float bound) {
    switch (side) {
    case ClipSide::Left: return v.x < bound;
    case ClipSide::Right: return v.x > bound;
    case ClipSide::Top: return v.y < bound;
    case ClipSide::Bottom: return v.y > bound;
    }
    return false;
}

} // namespace

void CutEdgeAtX(RasterVertex& result, const RasterVertex& inside, const RasterVertex& outside, float x) {
    // The divisor cannot be 0 when ClipPolygonEdge calls this, as the two ends lie on different
    // sides of the bound. From x = -10 outside to 30 inside, a bound of 0 gives t = 10 / 40 =
    // 0.25.
    const float t = (x - outside.x) / (inside.x - outside.x);
    Cut(result, inside, outside, t);
}

void CutEdgeAtY(RasterVertex& result, const RasterVertex& inside, const RasterVertex& outside, float y) {
    const float t = (y - outside.y) / (inside.y - outside.y);
    Cut(result, inside, outside, t);
}

int ClipPolygonEdge(const RasterVertex** out, const RasterVertex* const* in, ClipSide side, float bound,
                    ClipVertexPool& pool) {
    int inCount = 0;
    while (in[inCount])
        ++inCount;
    int written = 0;
    const bool vertical = side == ClipSide::Left || side == ClipSide::Right;
    const auto cut = [&](const RasterVertex* inside, const RasterVertex* outside) {
        // Records are taken in sequence and not given back between passes, since later lists still
        // point at them.
        RasterVertex& r = pool.records[pool.used++];
        if (vertical)
            CutEdgeAtX(r, *inside, *outside, bound);
        else
            CutEdgeAtY(r, *inside, *outside, bound);
        out[written++] = &r;
    };
    for (int i = 0; i < inCount; ++i) {
        const RasterVertex* s = in[i];
        // The modulo closes the polygon from its last vertex to the first; an empty list skips the
        // loop.
        const RasterVertex* p = in[(i + 1) % inCount];
        const bool sOut = Outside(*s, side, bound);
        const bool pOut = Outside(*p, side, bound);
        if (!sOut)
            out[written++] = s;
        // The cut follows its start vertex, which preserves the winding. With only B outside, A,
        // B, C becomes A, cut AB, cut BC, C.
        if (sOut != pOut)
            sOut ? cut(p, s) : cut(s, p);
    }
    out[written] = nullptr;
    return written;
}

int ClipPolygonToRect(const RasterVertex** out, const RasterVertex* a, const RasterVertex* b, const RasterVertex* c,
                      float left, float right, float top, float bottom, ClipVertexPool& pool) {
    pool.used = 0;
    // The two local lists take turns as input and output, since a pass must not overwrite the list
    // it is reading. The last pass writes to out, so an earlier exit leaves out untouched.
    const RasterVertex* first[kClipListSize] = {a, b, c, nullptr};
    const RasterVertex* second[kClipListSize];
    if (ClipPolygonEdge(second, first, ClipSide::Left, left, pool) < 3)
        return 0;
    if (ClipPolygonEdge(first, second, ClipSide::Right, right, pool) < 3)
        return 0;
    if (ClipPolygonEdge(second, first, ClipSide::Top, top, pool) < 3)
        return 0;
    const int count = ClipPolygonEdge(out, second, ClipSide::Bottom, bottom, pool);
    return count < 3 ? 0 : count;
}

} // namespace Kavo
