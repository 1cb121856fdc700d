// The float-position and rotated blits: bilinear sampling walked in 16.16 fixed point.
#include <algorithm>
#include <cmath>

#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/bilinear_rows.h"
#include "kavo/graphics/fixed_point.h"
#include "kavo/graphics/memory_image.h"
#include "kavo/graphics/pixel_blend.h"
#include "kavo/graphics/pixel_source.h"
#include "kavo/graphics/rotated_rows.h"

namespace Kavo {

using namespace PixelBlend;

namespace {

// The mode is a template argument, so the choice is made at compile time and the pixel loop does
// not test it.
enum class RotateMode {
    Normal,
    NormalTinted,
    Additive,
    AdditiveTinted
};

// BltRotated fills both forms on each call, and the mode decides which one is read. With alpha 128
// and a channel of 200, mul is 201 and add is 128 * 200 / 255 = 100.
struct Tint {
    BlendRows::BilinearTint normal; // colour alpha and channels + 1
    uint32_t add[3];                // colour alpha * channel / 255, scales the additive sample
};

// The pixels of one clipped row, one by one.
template <RotateMode kMode, typename Src, typename Saturation>
void RotateRowPixels(const BlendRows::BilinearSpan& row, const Src& src, size_t srcOrigin, int srcPitch, int64_t du,
                     int64_t dv, const Tint& tint, const Saturation& sat) {
    uint32_t* d = row.d;
    // Both are 16.16 fixed point relative to srcOrigin: the upper bits choose the texel and the
    // low 16 bits are the fraction between neighbours.
    int64_t u = row.u, v = row.v;
    for (int j = 0; j < row.count; ++j, u += du, v += dv) {
        // With a pitch of 64, v = 3.25 and u = 2.5 give 3 * 64 + 2 = 194 past the origin.
        const size_t at = srcOrigin + static_cast<size_t>(v >> 16) * srcPitch + static_cast<size_t>(u >> 16);
        // The sample also reads the texel to the right and the row below, so the span must already
        // be clipped to positions where both exist.
        const uint32_t tl = src[at], tr = src[at + 1], bl = src[at + srcPitch], br = src[at + srcPitch + 1];
        if constexpr (kMode == RotateMode::Normal) {
            d[j] = BlendRows::BilinearOverPixel(d[j], BlendRows::BilinearSample(tl, tr, bl, br, u, v));
            continue;
        } else if constexpr (kMode == RotateMode::NormalTinted) {
            d[j] = BlendRows::BilinearTintedOverPixel(d[j], tl, tr, bl, br, u, v, tint.normal);
            continue;
        }
        BlendRows::BilinearWeights weights(tl, tr, bl, br, u, v);
        uint32_t* w = weights.w;
        // With all four weights zero every sum is zero too, and adding it would leave the
        // destination as it is.
        const uint32_t coverage = w[0] + w[1] + w[2] + w[3];
        if (coverage == 0)
            continue;
        uint32_t sum[3] = {Red(tl) * w[0] + Red(tr) * w[1] + Red(bl) * w[2] + Red(br) * w[3],
                           Green(tl) * w[0] + Green(tr) * w[1] + Green(bl) * w[2] + Green(br) * w[3],
                           Blue(tl) * w[0] + Blue(tr) * w[1] + Blue(bl) * w[2] + Blue(br) * w[3]};
        const uint32_t dp = d[j];
        const uint32_t dc[3] = {Red(dp), Green(dp), Blue(dp)};
        uint32_t out[3];
        if constexpr (kMode == RotateMode::Additive) {
            // Pack does not mask its arguments, so each channel must fit in eight bits. The table
            // lookup brings the sum back into range before packing.
            for (int k = 0; k < 3; ++k)
                out[k] = sat[dc[k] + (sum[k] >> 8)];
            d[j] = (dp & 0xFF000000) | Pack(0, out[0], out[1], out[2]);
        } else {
            // Red drops its low eight bits before the multiply, while green and blue drop all
            // sixteen after it, so equal inputs can differ by one. With add = 255 and a sum of
            // 511, red gains (255 * 1) >> 8 = 0 and green 130305 >> 16 = 1. Merging the three
            // lines into a loop would change the output.
            out[0] = sat[dc[0] + ((tint.add[0] * (sum[0] >> 8)) >> 8)];
            out[1] = sat[dc[1] + ((tint.add[1] * sum[1]) >> 16)];
            out[2] = sat[dc[2] + ((tint.add[2] * sum[2]) >> 16)];
            d[j] = (dp & 0xFF000000) | Pack(0, out[0], out[1], out[2]);
        }
    }
}

// `quads` are the source's corner quads or null; they serve the batched blends.
template <RotateMode kMode, typename Src>
void RotateRows(uint32_t* dest, int destWidth, const Src& src, const uint32_t* quads, size_t srcOrigin, int srcPitch,
                int srcWidth, int srcHeight, const FRect& area, float x, float y, double angle, float cx, float cy,
                const Tint& tint, bool selfBlit) {
    // The area has been clipped to the destination, so its corner is not negative and the cast
    // rounds down.
    const int x0 = static_cast<int>(area.mX), y0 = static_cast<int>(area.mY);
    const RotatedRows walk(angle, x, y, cx, cy, x0, y0, static_cast<int64_t>(area.mWidth - 1), srcWidth, srcHeight);
    const int64_t du = walk.Du(), dv = walk.Dv();
    // Rounding up keeps a partly covered last row: a height of 10.2 walks 11 rows.
    const int rows = static_cast<int>(std::ceil(area.mHeight));
    const auto& sat = KavoAppBase::SaturationTable;
    // The normal blends take the rows of a batch at once.
    constexpr bool kBatched = (kMode == RotateMode::Normal || kMode == RotateMode::NormalTinted) && Src::kContiguous;
    // This bounds the span array on the stack. 150 rows go through as 64, 64 and 22.
    constexpr int kBatch = 64;
    BlendRows::BilinearSpan spans[kBatch];
    uint32_t* const corner = dest + static_cast<size_t>(y0) * destWidth + x0;

    for (int from = 0; from < rows; from += kBatch) {
        // Clip fills spans from the start and returns how many are valid. Only those may be read.
        const int count = walk.Clip(from, std::min(kBatch, rows - from), corner, destWidth, spans);
        if constexpr (kBatched) {
            // A blit of an image onto itself may read pixels it has already written, so its result
            // depends on the order. It stays on the pixel-by-pixel path.
            if (!selfBlit) {
                // The quads hold four entries per source pixel, hence the factor on the origin. A
                // null table is passed on as null, without an offset.
                const BlendRows::BilinearSpans batch{src.mBits + srcOrigin, srcPitch, srcHeight, du,
                                                     dv,   spans, count, quads ? quads + 4 * srcOrigin : nullptr};
                if constexpr (kMode == RotateMode::Normal)
                    BlendRows::BilinearOverSpans(batch);
                else
                    BlendRows::BilinearTintedOverSpans(batch, tint.normal);
                continue;
            }
        }
        for (int k = 0; k < count; ++k)
            RotateRowPixels<kMode>(spans[k], src, srcOrigin, srcPitch, du, dv, tint, sat);
    }
}

template <RotateMode kMode>
void RotateWith(MemoryImage& dest, MemoryImage& src, const Rect& srcRect, const FRect& area, float x, float y,
                double angle, float cx, float cy, const Tint& tint) {
    // This is the index of srcRect's top-left pixel, from which the walk counts. Rectangle
    // position (8, 2) in an image 64 wide gives 136.
    const size_t origin = static_cast<size_t>(srcRect.mY) * src.mWidth + srcRect.mX;
    const bool selfBlit = &dest == &src;
    constexpr bool kBatched = kMode == RotateMode::Normal || kMode == RotateMode::NormalTinted;
    // Only the batched blends of two different images read the quads, so the other cases do not
    // ask for them.
    const uint32_t* quads = kBatched && !selfBlit ? src.GetBilinearQuads() : nullptr;
    WithPixelSource(src, [&](const auto& pixels) {
        RotateRows<kMode>(dest.GetBits(), dest.mWidth, pixels, quads, origin, src.mWidth, srcRect.mWidth,
                          srcRect.mHeight, area, x, y, angle, cx, cy, tint, selfBlit);
    });
}

} // namespace

// Turns the four corners of the source rectangle about (cx, cy), moves them by (x, y) and clips
// their bounding box. False means there is nothing to draw.
bool MemoryImage::BltRotatedHelper(float x, float y, const Rect& srcRect, const Rect& clip, double angle, float cx,
                                   float cy, FRect& destRect) {
    destRect = FRect();
    // A non-finite position or angle has no bounding box.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(angle) || !std::isfinite(cx) || !std::isfinite(cy))
        return false;
    const float c = std::cos(static_cast<float>(angle));
    const float s = std::sin(static_cast<float>(angle));
    const float w = static_cast<float>(srcRect.mWidth), h = static_cast<float>(srcRect.mHeight);
    const float corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    float minX = 10000000, minY = 10000000, maxX = -10000000, maxY = -10000000;
    for (const auto& p : corners) {
        // With y pointing down, a positive angle turns counter-clockwise. For a 10 by 4 rectangle
        // turned a quarter about (0, 0), corner (10, 0) goes to (0, -10) and (0, 4) to (4, 0), so
        // the box runs from x to x + 4 and from y - 10 to y.
        const float px = cx + (p[0] - cx) * c + (p[1] - cy) * s + x;
        const float py = cy + (p[1] - cy) * c - (p[0] - cx) * s + y;
        minX = std::min(minX, px);
        maxX = std::max(maxX, px);
        minY = std::min(minY, py);
        maxY = std::max(maxY, py);
    }
    destRect =
        FRect(minX, minY, maxX - minX, maxY - minY).Intersection(FRect(clip.mX, clip.mY, clip.mWidth, clip.mHeight));
    return destRect.mWidth > 0 && destRect.mHeight > 0;
}

void MemoryImage::BltF(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                       int drawMode) {
    src->mDrawn = true;
    // A zero angle has cosine 1 and sine 0, which leaves a pure move. The fraction of the position
    // is then handled by the bilinear sampling.
    BltRotated(src, x, y, srcRect, clip, color, drawMode, 0.0, 0.0f, 0.0f);
}

void MemoryImage::BltRotated(Image* srcImage, float x, float y, const Rect& srcRectIn, const Rect& clipIn,
                             const Color& color, int drawMode, double angle, float centerX, float centerY) {
    // The source is marked even when the call returns early and draws nothing.
    srcImage->mDrawn = true;
    auto* src = dynamic_cast<MemoryImage*>(srcImage);
    if (!src)
        return;
    // A clip or source rectangle reaching outside its image is the caller's error; keep reads and
    // writes inside the buffers.
    const Rect clip = clipIn.Intersection(Rect(0, 0, mWidth, mHeight));
    const Rect srcRect = srcRectIn.Intersection(Rect(0, 0, src->mWidth, src->mHeight));
    FRect area;
    // Each sample reads a block of two by two texels, so a source rectangle narrower or lower than
    // two has none to offer.
    if (!BltRotatedHelper(x, y, srcRect, clip, angle, centerX, centerY, area) || srcRect.mWidth < 2 ||
        srcRect.mHeight < 2)
        return;
    if (!src->PixelsReadable())
        return;

    // A white colour takes the untinted modes, which do not read the tint.
    const bool tinted = !(color == Color::White);
    Tint tint{};
    const int channels[3] = {color.mRed, color.mGreen, color.mBlue};
    tint.normal.alpha = Channel8(color.mAlpha);
    for (int k = 0; k < 3; ++k) {
        const uint32_t ch = Channel8(channels[k]);
        // Adding one makes a full channel 256, so a later shift by eight can return the pixel
        // value unchanged.
        tint.normal.mul[k] = ch + 1;
        tint.add[k] = tint.normal.alpha * ch / 255;
    }
    // Every draw mode other than the normal one is drawn as additive.
    if (drawMode == DRAWMODE_NORMAL)
        tinted ? RotateWith<RotateMode::NormalTinted>(*this, *src, srcRect, area, x, y, angle, centerX, centerY, tint)
               : RotateWith<RotateMode::Normal>(*this, *src, srcRect, area, x, y, angle, centerX, centerY, tint);
    else
        tinted ? RotateWith<RotateMode::AdditiveTinted>(*this, *src, srcRect, area, x, y, angle, centerX, centerY, tint)
               : RotateWith<RotateMode::Additive>(*this, *src, srcRect, area, x, y, angle, centerX, centerY, tint);
    BitsChanged();
}

} // namespace Kavo
