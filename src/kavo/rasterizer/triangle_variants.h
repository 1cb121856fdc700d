#pragma once
// The triangle routines, generated from one template per family: the span
// walker with a pixel operation chosen at compile time, so the pixel loops
// test no option. A destination format is a trait of raster_pixel_formats.h.

#include "kavo/rasterizer/raster_pixel_formats.h"
#include "kavo/rasterizer/texel_sampling.h"
#include "kavo/rasterizer/textured_spans.h"
#include "kavo/rasterizer/triangle_draw_table.h"
#include "kavo/rasterizer/triangle_span_walker.h"

#include <cstdint>
#include <type_traits>

namespace Kavo::raster {

// Interpolated channels are meant to stay within 0..255.99; set-up rounding
// can carry them a few units past either end, where the unsigned shifts of the
// pixel operations would read them as huge. Such values are held at the ends.
inline uint32_t ClampChannel(uint32_t value) {
    const int32_t v = static_cast<int32_t>(value);
    return v < 0 ? 0u : (v > 0xFFFFFF ? 0xFFFFFFu : static_cast<uint32_t>(v));
}

// 8-bit colour channels of a 0x00RRGGBB word each scaled by its factor / 256.
inline uint32_t ScaleChannels(uint32_t colour, uint32_t fr, uint32_t fg, uint32_t fb) {
    return ((((colour & 0xFF0000u) * fr) >> 8) & 0xFF0000u) | ((((colour & 0xFF00u) * fg) >> 8) & 0xFF00u) |
           ((((colour & 0xFFu) * fb) >> 8) & 0xFFu);
}

// Walks the triangle and writes nothing: untextured triangles without vertex
// colours stay invisible, as the drawing code that calls the table expects.
template <class PixelT>
struct FlatOp {
    using Pixel = PixelT;
    static constexpr int kFirst = 0;
    static constexpr int kCount = 0;
    void Prepare(FixedVertex (&)[3]) const {}
    void operator()(Pixel*, const uint32_t*) const {}
};

// Interpolated colour and alpha; Tint scales the vertex colours once per
// triangle, in the routine's own copies.
template <class Format, bool Tint>
struct GouraudOp {
    using Pixel = typename Format::Pixel;
    static constexpr int kFirst = kFieldA;
    static constexpr int kCount = 4;
    const RasterColor& colour;

    void Prepare(FixedVertex (&v)[3]) const {
        if constexpr (Tint) {
            for (FixedVertex& vertex : v) {
                vertex.A =
                    static_cast<int32_t>((static_cast<uint32_t>(vertex.A) * static_cast<uint32_t>(colour.a)) >> 8);
                vertex.R =
                    static_cast<int32_t>((static_cast<uint32_t>(vertex.R) * static_cast<uint32_t>(colour.r)) >> 8);
                vertex.G =
                    static_cast<int32_t>((static_cast<uint32_t>(vertex.G) * static_cast<uint32_t>(colour.g)) >> 8);
                vertex.B =
                    static_cast<int32_t>((static_cast<uint32_t>(vertex.B) * static_cast<uint32_t>(colour.b)) >> 8);
            }
        }
    }

    void operator()(Pixel* p, const uint32_t* c) const {
        const uint32_t A = ClampChannel(c[0]);
        const uint32_t R = ClampChannel(c[1]);
        const uint32_t G = ClampChannel(c[2]);
        const uint32_t B = ClampChannel(c[3]);
        if (A > 0xF00000u) {
            *p = Format::Opaque((R & 0xFF0000u) | ((G >> 8) & 0xFF00u) | ((B >> 16) & 0xFFu));
        } else if (A > 0x80000u) {
            *p = Format::Gouraud(*p, R, G, B, A >> 16);
        }
    }
};

// Textured pixels: fetch (nearest or bilinear), skip nearly transparent
// sources (blend only), modulate by the global and vertex colours, then write
// opaque from alpha 240 on or blend below it.
template <class Format, bool Filtered, bool Blend, bool Shade, bool Tint>
struct TexturedOp {
    using Pixel = typename Format::Pixel;
    static constexpr int kFirst = Shade ? kFieldA : kFieldU;
    static constexpr int kCount = Shade ? 6 : 2;
    const RasterTexture& texture;
    const RasterColor& colour;

    void Prepare(FixedVertex (&)[3]) const {}

    // Leading pixels of a span drawn in vector steps, how many returned: translucent textures without vertex or
    // global colour, onto every format.
    int64_t Span(Pixel* p, int64_t count, const uint32_t* c, const uint32_t* dc) const {
        if constexpr (std::is_same_v<Format, Argb8888> && Blend && !Shade && !Tint)
            return TexturedSpan8888(p, count, c[0], c[1], dc[0], dc[1], texture, Filtered);
        if constexpr (std::is_same_v<Format, Rgb888> && Blend && !Shade && !Tint)
            return TexturedSpan888(p, count, c[0], c[1], dc[0], dc[1], texture, Filtered);
        if constexpr (std::is_same_v<Pixel, uint16_t> && Blend && !Shade && !Tint)
            return TexturedSpan16(
                p, count, c[0], c[1], dc[0], dc[1], texture,
                {int(Format::kRedShift), Format::kRedMask, int(Format::kGreenShift), Format::kGreenMask}, Filtered);
        return 0;
    }

    void operator()(Pixel* p, const uint32_t* c) const {
        const uint32_t u = c[kCount - 2];
        const uint32_t v = c[kCount - 1];
        uint32_t source;
        if constexpr (Filtered)
            source = SampleBilinear(static_cast<int32_t>(u), static_cast<int32_t>(v), texture);
        else
            source = FetchTexel(u, v, texture);
        uint32_t alpha = 255;
        if constexpr (Blend) {
            alpha = source >> 24;
            if (alpha <= 8)
                return;
        }
        uint32_t rgb = source & 0xFFFFFFu;
        if constexpr (Shade || Tint) {
            uint32_t fa, fr, fg, fb;
            if constexpr (Shade && Tint) {
                fa = (static_cast<uint32_t>(colour.a) * ClampChannel(c[0])) >> 24;
                fr = (static_cast<uint32_t>(colour.r) * ClampChannel(c[1])) >> 24;
                fg = (static_cast<uint32_t>(colour.g) * ClampChannel(c[2])) >> 24;
                fb = (static_cast<uint32_t>(colour.b) * ClampChannel(c[3])) >> 24;
            } else if constexpr (Shade) {
                fa = ClampChannel(c[0]) >> 16;
                fr = ClampChannel(c[1]) >> 16;
                fg = ClampChannel(c[2]) >> 16;
                fb = ClampChannel(c[3]) >> 16;
            } else {
                fa = static_cast<uint32_t>(colour.a);
                fr = static_cast<uint32_t>(colour.r);
                fg = static_cast<uint32_t>(colour.g);
                fb = static_cast<uint32_t>(colour.b);
            }
            alpha = (alpha * fa) >> 8;
            rgb = ScaleChannels(rgb, fr, fg, fb);
            // A filtered colour carries its alpha, so the alpha factor scales it too.
            if constexpr (Filtered)
                rgb = ScaleChannels(rgb, fa, fa, fa);
        }
        if (alpha >= 240) {
            *p = Format::Opaque(rgb);
        } else if constexpr (Filtered) {
            *p = Format::BlendPremultiplied(*p, rgb, alpha);
        } else {
            *p = Format::BlendStraight(*p, rgb, alpha);
        }
    }
};

template <class PixelT>
void DrawTriFlat(const FixedVertex* vertices, void* destBits, uint32_t destPitch, const RasterTexture*,
                 const RasterColor*, const RasterClip* clip) {
    FlatOp<PixelT> op;
    WalkTriangle(vertices, destBits, destPitch, op, *clip);
}

template <class Format, bool Tint>
void DrawTriGouraud(const FixedVertex* vertices, void* destBits, uint32_t destPitch, const RasterTexture*,
                    const RasterColor* colour, const RasterClip* clip) {
    GouraudOp<Format, Tint> op{*colour};
    WalkTriangle(vertices, destBits, destPitch, op, *clip);
}

template <class Format, bool Filtered, bool Blend, bool Shade, bool Tint>
void DrawTriTextured(const FixedVertex* vertices, void* destBits, uint32_t destPitch, const RasterTexture* texture,
                     const RasterColor* colour, const RasterClip* clip) {
    TexturedOp<Format, Filtered, Blend, Shade, Tint> op{*texture, *colour};
    WalkTriangle(vertices, destBits, destPitch, op, *clip);
}

// The routines the 32-bit blocks share.
inline constexpr TriangleDrawFunction DrawTri32Flat = &DrawTriFlat<uint32_t>;
inline constexpr TriangleDrawFunction DrawTri16Flat = &DrawTriFlat<uint16_t>;
inline constexpr TriangleDrawFunction DrawTri8888Tex = &DrawTriTextured<Argb8888, false, false, false, false>;
inline constexpr TriangleDrawFunction DrawTri8888TexBilinear = &DrawTriTextured<Argb8888, true, false, false, false>;

// One block of 32 entries for a destination format: untextured entries by the
// vertex-colour and global-colour bits, textured ones one routine per offset.
template <class Format>
constexpr TriangleDrawFunction BlockEntry(int offset, TriangleDrawFunction flat) {
    const bool filtered = offset & kTriangleFiltered;
    const bool tint = offset & kTriangleGlobalColour;
    const bool shade = offset & kTriangleVertexColours;
    const bool blend = offset & kTriangleBlend;
    if (!(offset & kTriangleTextured)) {
        if (!shade)
            return flat;
        return tint ? &DrawTriGouraud<Format, true> : &DrawTriGouraud<Format, false>;
    }
    const int options = (filtered ? 1 : 0) | (tint ? 2 : 0) | (shade ? 4 : 0) | (blend ? 8 : 0);
    constexpr TriangleDrawFunction kTextured[16] = {
        &DrawTriTextured<Format, false, false, false, false>, &DrawTriTextured<Format, true, false, false, false>,
        &DrawTriTextured<Format, false, false, false, true>,  &DrawTriTextured<Format, true, false, false, true>,
        &DrawTriTextured<Format, false, false, true, false>,  &DrawTriTextured<Format, true, false, true, false>,
        &DrawTriTextured<Format, false, false, true, true>,   &DrawTriTextured<Format, true, false, true, true>,
        &DrawTriTextured<Format, false, true, false, false>,  &DrawTriTextured<Format, true, true, false, false>,
        &DrawTriTextured<Format, false, true, false, true>,   &DrawTriTextured<Format, true, true, false, true>,
        &DrawTriTextured<Format, false, true, true, false>,   &DrawTriTextured<Format, true, true, true, false>,
        &DrawTriTextured<Format, false, true, true, true>,    &DrawTriTextured<Format, true, true, true, true>,
    };
    return kTextured[options];
}

} // namespace Kavo::raster

namespace Kavo::raster {

// Each fills the 32 entries of its destination set, starting at `block`.
void FillArgb8888Block(TriangleDrawFunction* block);
void FillRgb888Block(TriangleDrawFunction* block);
void FillRgb565Block(TriangleDrawFunction* block);
void FillRgb555Block(TriangleDrawFunction* block);

} // namespace Kavo::raster
