#pragma once
// Small helpers shared by the rasterizer tests.

#include "kavo/rasterizer/triangle_draw_table.h"
#include "kavo/rasterizer/triangle_span_walker.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rastertest {

using Kavo::FixedVertex;

inline int32_t Fix(double v) { return static_cast<int32_t>(v * 65536.0); }

// A vertex at (x, y) pixels; u, v in texels; colour 0xAARRGGBB as 8.16 channels.
inline FixedVertex Vtx(double x, double y, double u = 0, double v = 0, uint32_t argb = 0) {
    FixedVertex f{};
    f.X = Fix(x);
    f.Y = Fix(y);
    f.U = Fix(u);
    f.V = Fix(v);
    f.A = static_cast<int32_t>((argb >> 8) & 0xFF0000u);
    f.R = static_cast<int32_t>(argb & 0xFF0000u);
    f.G = static_cast<int32_t>((argb << 8) & 0xFF0000u);
    f.B = static_cast<int32_t>((argb << 16) & 0xFF0000u);
    return f;
}

// A destination of width x height pixels of type P, filled with `fill`.
template <class P>
struct Canvas {
    int width;
    int height;
    std::vector<P> pixels;
    Canvas(int w, int h, P fill = 0) : width(w), height(h), pixels(std::size_t(w) * std::size_t(h), fill) {}
    P& at(int x, int y) { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    void* bits() { return pixels.data(); }
    uint32_t pitch() const { return uint32_t(width) * uint32_t(sizeof(P)); }
    Kavo::RasterClip clip() const { return Kavo::RasterClip{0, 0, width, height}; }
};

// Counts visits per pixel: the bare frame, no pixel operation of its own.
struct CountOp {
    using Pixel = uint32_t;
    static constexpr int kFirst = 0;
    static constexpr int kCount = 0;
    void Prepare(FixedVertex (&)[3]) const {}
    void operator()(Pixel* p, const uint32_t*) const { ++*p; }
};

inline void Count(Canvas<uint32_t>& canvas, const FixedVertex& a, const FixedVertex& b, const FixedVertex& c) {
    const FixedVertex v[3] = {a, b, c};
    CountOp op;
    Kavo::raster::WalkTriangle(v, canvas.bits(), canvas.pitch(), op, canvas.clip());
}

// Draws one triangle with table entry `index`.
template <class P>
void DrawEntry(int index, Canvas<P>& canvas, const FixedVertex& a, const FixedVertex& b, const FixedVertex& c,
               const Kavo::RasterTexture& texture, const Kavo::RasterColor& colour) {
    const FixedVertex v[3] = {a, b, c};
    const Kavo::RasterClip clip = canvas.clip();
    Kavo::TriangleDrawTable[index](v, canvas.bits(), canvas.pitch(), &texture, &colour, &clip);
}

// A texture over caller-owned texels.
inline Kavo::RasterTexture Texture(const std::vector<uint32_t>& texels, int width) {
    return Kavo::RasterTexture{texels.data(), width, uint32_t(texels.size())};
}

inline constexpr Kavo::RasterColor kOpaqueWhite{255, 255, 255, 255};

// Draws entry `index` as a triangle whose three vertices share u, v (a texel
// centre of a 2 x 2 texture filled with `texel`) and `vertexColour`, over a
// destination filled with `dest`; returns the pixel at (2, 2).
template <class P>
P DrawConstant(int index, P dest, uint32_t texel, Kavo::RasterColor colour = kOpaqueWhite,
               uint32_t vertexColour = 0xFFFFFFFFu) {
    Kavo::InitTriangleDrawTable();
    const std::vector<uint32_t> texels(4, texel);
    const auto texture = Texture(texels, 2);
    Canvas<P> canvas(8, 8, dest);
    DrawEntry(index, canvas, Vtx(0, 0, 0.5, 0.5, vertexColour), Vtx(8, 0, 0.5, 0.5, vertexColour),
              Vtx(0, 8, 0.5, 0.5, vertexColour), texture, colour);
    return canvas.at(2, 2);
}

// One worked value: entry, destination pixel, texel, colours, expected pixel.
template <class P>
struct PixelCase {
    int index;
    P dest;
    uint32_t texel;
    Kavo::RasterColor colour;
    uint32_t vertexColour;
    P expected;
    const char* what;
};

} // namespace rastertest
