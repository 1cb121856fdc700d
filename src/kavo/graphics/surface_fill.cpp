/*
 * Blends one colour into a locked surface over a rectangle or a list of spans. The public
 * functions reject empty work, then WithLayout picks the pixel type and masks, and one templated
 * loop runs for that layout. Rectangles are cut to the surface before the layout is chosen, while
 * spans are cut one by one inside the loop, so the row code beneath indexes pixels without further
 * checks. The colour is scaled and packed once per call, and wide row routines replace the
 * per-pixel loop where the layout allows it.
 */
#include "kavo/graphics/surface_fill.h"

#include <algorithm>
#include <type_traits>

#include "kavo/graphics/blend_rows.h"
#include "kavo/graphics/surface_layouts.h"

namespace Kavo {

using namespace SurfaceLayouts;

namespace {

template <typename Pixel, typename M, typename PixelFn>
void ForEachPixel(const SurfaceCanvas& canvas, const Rect& r, PixelFn fn) {
    // The rectangle must already be clipped, since neither the row nor the column is tested here.
    // Each pixel is widened to 32 bits for fn, so the products in the blends have room, and is
    // narrowed again on the store.
    for (int y = 0; y < r.mHeight; ++y) {
        Pixel* p = Row<Pixel>(canvas, r.mY + y) + r.mX;
        for (int x = 0; x < r.mWidth; ++x)
            p[x] = Pixel(fn(uint32_t(p[x])));
    }
}

template <typename Pixel>
void Store(const SurfaceCanvas& canvas, const Rect& r, uint32_t value) {
    if constexpr (sizeof(Pixel) == 2)
        BlendRows::FillRect16(Row<uint16_t>(canvas, r.mY) + r.mX, canvas.mTarget.mRowAdvance, r.mWidth, r.mHeight,
                              uint16_t(value));
    else
        BlendRows::FillRect32(Row<uint32_t>(canvas, r.mY) + r.mX, canvas.mTarget.mRowAdvance, r.mWidth, r.mHeight,
                              value);
}

template <typename Pixel, typename M>
void NormalFill(const SurfaceCanvas& canvas, const Rect& r, const Color& color, M m) {
    const uint32_t a = Channel8(color.mAlpha);
    const uint32_t vr = Channel8(color.mRed), vg = Channel8(color.mGreen), vb = Channel8(color.mBlue);
    // The destination weight runs from 256 at zero alpha, which keeps a channel whole after the
    // shift by 8, down to 1.
    const uint32_t na = 256 - a;
    if constexpr (sizeof(Pixel) == 2) {
        // Opaque colours cannot go through the blend without loss: 255 scaled by alpha 255 gives
        // (65025 + 128) >> 8 = 254, which packs to 30 in a 5-bit field. Packing 255 directly gives
        // the full 31.
        if (a == 255) {
            Store<Pixel>(canvas, r,
                         PackFillChannel(m.r, int(vr)) | PackFillChannel(m.g, int(vg)) | PackFillChannel(m.b, int(vb)));
            return;
        }
        // The source share is the same for every pixel, so it is packed once. White at alpha 128
        // scales to 128 and gives (31 + 31 * 128) >> 8 = 15 in a 5-bit field; a white destination
        // keeps 15 as well, so the sum is 30.
        const uint32_t p = PackFillChannel(m.r, int((vr * a + 128) >> 8)) +
                           PackFillChannel(m.g, int((vg * a + 128) >> 8)) +
                           PackFillChannel(m.b, int((vb * a + 128) >> 8));
        ForEachPixel<Pixel, M>(canvas, r, [=](uint32_t d) {
            return p + (((m.r + (d & m.r) * na) >> 8) & m.r) + (((m.g + (d & m.g) * na) >> 8) & m.g) +
                   (((m.b + (d & m.b) * na) >> 8) & m.b);
        });
    } else {
        if (a == 255) {
            Store<Pixel>(canvas, r,
                         PackFillChannelTruncated(m.r, int(vr)) | PackFillChannelTruncated(m.g, int(vg)) |
                             PackFillChannelTruncated(m.b, int(vb)));
            return;
        }
        // The rounding term is 127 here against 128 in the 16-bit branch, and the destination gets
        // no added mask. White at alpha 128 over white gives 127 + 127 = 254.
        const uint32_t p = PackFillChannel(m.r, int((vr * a + 127) >> 8)) +
                           PackFillChannel(m.g, int((vg * a + 127) >> 8)) +
                           PackFillChannel(m.b, int((vb * a + 127) >> 8));
        if constexpr (std::is_same_v<M, Masks888>) {
            // Bytewise: each channel keeps (d * (256 - a)) >> 8 and gains its part of p, which never carries;
            // the top byte is cleared.
            const auto na16 = uint16_t(na);
            // The multiplier needs 16 bits because na reaches 256 at zero alpha, which a byte
            // cannot hold.
            const BlendRows::ByteAffine f{
                {na16, na16, na16, 0}, {0, 0, 0, 0}, {uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16), 0}};
            for (int y = 0; y < r.mHeight; ++y)
                BlendRows::ByteAffineRow(Row<uint32_t>(canvas, r.mY + y) + r.mX, r.mWidth, f);
            return;
        }
        ForEachPixel<Pixel, M>(canvas, r, [=](uint32_t d) {
            return p + ((((d & m.r) * na) >> 8) & m.r) + ((((d & m.g) * na) >> 8) & m.g) +
                   ((((d & m.b) * na) >> 8) & m.b);
        });
    }
}

template <typename Pixel, typename M>
void AdditiveFill(const SurfaceCanvas& canvas, const Rect& r, const Color& color, M m) {
    const int a = int(Channel8(color.mAlpha));
    // The addends are scaled down to each channel's own width, so they are in the same units as a
    // field shifted down from the pixel and can be added to it as a table index.
    const uint32_t sr = uint32_t(AdditiveChannel(int(Channel8(color.mRed)), a, canvas.mBits[0]));
    const uint32_t sg = uint32_t(AdditiveChannel(int(Channel8(color.mGreen)), a, canvas.mBits[1]));
    const uint32_t sb = uint32_t(AdditiveChannel(int(Channel8(color.mBlue)), a, canvas.mBits[2]));
    const int* tr = canvas.mSaturate[0];
    const int* tg = canvas.mSaturate[1];
    const int* tb = canvas.mSaturate[2];
    const int shr = canvas.mShift[0], shg = canvas.mShift[1], shb = canvas.mShift[2];
    // A field and its addend are each at most max, so their sum stays within the 2 * max + 1
    // entries. With 5 bits, 20 + 25 = 45 reads 31, which is then shifted back into place. Bits
    // outside the three fields come out as zero.
    auto add = [=](uint32_t d) {
        return (uint32_t(tr[((d & m.r) >> shr) + sr]) << shr) | (uint32_t(tg[((d & m.g) >> shg) + sg]) << shg) |
               (uint32_t(tb[((d & m.b) >> shb) + sb]) << shb);
    };
    if constexpr (std::is_same_v<M, Masks565>) {
        // 5-6-5 fields where the masks say: the tables are each field's saturating add, eight pixels at once.
        if (shr == 11 && shg == 5 && shb == 0 && canvas.mBits[0] == 5 && canvas.mBits[1] == 6 && canvas.mBits[2] == 5) {
            for (int y = 0; y < r.mHeight; ++y)
                BlendRows::Add565Row(Row<uint16_t>(canvas, r.mY + y) + r.mX, r.mWidth, BlendRows::Add565{sr, sg, sb});
            return;
        }
    }
    if constexpr (std::is_same_v<M, Masks888>) {
        // With 8-bit channels where the masks say, the tables are a byte's saturating add: four pixels at once.
        if (shr == 16 && shg == 8 && shb == 0 && canvas.mBits[0] == 8 && canvas.mBits[1] == 8 && canvas.mBits[2] == 8) {
            BlendRows::AddBytesRect(Row<uint32_t>(canvas, r.mY) + r.mX, canvas.mTarget.mRowAdvance, r.mWidth,
                                    r.mHeight, sr << 16 | sg << 8 | sb);
            return;
        }
    }
    ForEachPixel<Pixel, M>(canvas, r, add);
}

template <typename Pixel, typename M>
void CoverageFill(const SurfaceCanvas& canvas, const Span* spans, int count, const Color& color,
                  const uint8_t* coverage, int coverLeft, int coverTop, int coverPitch, int coverHeight, M m) {
    const uint32_t a = Channel8(color.mAlpha);
    const uint32_t p = PackFillChannelTruncated(m.r, int(Channel8(color.mRed))) |
                       PackFillChannelTruncated(m.g, int(Channel8(color.mGreen))) |
                       PackFillChannelTruncated(m.b, int(Channel8(color.mBlue)));
    // The packed colour is split once, so that each channel can be weighted apart from its
    // neighbours.
    const uint32_t pr = p & m.r, pg = p & m.g, pb = p & m.b;
    // Spans are cut to the surface and to the coverage rows and columns.
    const Rect area =
        ClipToArea(Rect(coverLeft, coverTop, coverPitch, coverHeight), 0, 0, canvas.mWidth, canvas.mHeight);
    for (int i = 0; i < count; ++i) {
        const Span& span = spans[i];
        // A span is a rectangle one row high. Cutting it to the area keeps both the pixel and the
        // coverage byte in range, and a span wholly outside comes back empty and is skipped.
        const Rect r = ClipToArea(Rect(span.mX, span.mY, span.mWidth, 1), area.mX, area.mY, area.mWidth, area.mHeight);
        if (r.mWidth <= 0 || r.mHeight <= 0)
            continue;
        Pixel* d = Row<Pixel>(canvas, r.mY) + r.mX;
        // The coverage index counts from the coverage block's own corner, not the surface's. With
        // the corner at (20, 10) and a pitch of 64, pixel (25, 12) reads byte 2 * 64 + 5 = 133.
        const uint8_t* v = coverage + ptrdiff_t(r.mY - coverTop) * coverPitch + (r.mX - coverLeft);
        for (int x = 0; x < r.mWidth; ++x) {
            // Adding 1 lets full coverage pass the alpha through unchanged: 256 * a >> 8 is a.
            // Zero coverage gives a >> 8 = 0, so the channels keep their values.
            const uint32_t t = ((uint32_t(v[x]) + 1) * a) >> 8;
            const uint32_t u = 256 - t;
            const uint32_t dx = d[x];
            // The weights t and u add up to 256, so a weighted sum cannot exceed 256 times the
            // mask, and an 8-bit red at bit 16 still fits in 32 bits.
            d[x] = Pixel(((((dx & m.r) * u + pr * t) >> 8) & m.r) | ((((dx & m.g) * u + pg * t) >> 8) & m.g) |
                         ((((dx & m.b) * u + pb * t) >> 8) & m.b));
        }
    }
}

} // namespace

void FillSurfaceNormal(const SurfaceCanvas& canvas, const Rect& rect, const Color& color) {
    const Rect r = ClipToArea(rect, 0, 0, canvas.mWidth, canvas.mHeight);
    if (r.mWidth <= 0 || r.mHeight <= 0)
        return;
    // The pixel argument is only a type tag; its value is not used.
    WithLayout(canvas, [&](auto pixel, auto masks) { NormalFill<decltype(pixel)>(canvas, r, color, masks); });
}

void FillSurfaceAdditive(const SurfaceCanvas& canvas, const Rect& rect, const Color& color) {
    const Rect r = ClipToArea(rect, 0, 0, canvas.mWidth, canvas.mHeight);
    if (r.mWidth <= 0 || r.mHeight <= 0 || canvas.mSaturate[0] == nullptr)
        return;
    WithLayout(canvas, [&](auto pixel, auto masks) { AdditiveFill<decltype(pixel)>(canvas, r, color, masks); });
}

void FillSurfaceCoverage(const SurfaceCanvas& canvas, const Span* spans, int count, const Color& color,
                         const uint8_t* coverage, int coverLeft, int coverTop, int coverPitch, int coverHeight) {
    // The spans are not clipped here, because each needs its own cut against the coverage block as
    // well as the surface.
    if (count <= 0 || coverage == nullptr)
        return;
    WithLayout(canvas, [&](auto pixel, auto masks) {
        CoverageFill<decltype(pixel)>(canvas, spans, count, color, coverage, coverLeft, coverTop, coverPitch,
                                      coverHeight, masks);
    });
}

} // namespace Kavo
