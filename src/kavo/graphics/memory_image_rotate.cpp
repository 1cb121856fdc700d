// The float-position and rotated blits: bilinear sampling walked in 16.16 fixed point.
#include <algorithm>
#include <cmath>

#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/bilinear_rows.h"
#include "kavo/graphics/fixed_point.h"
#include "kavo/graphics/memory_image.h"
#include "kavo/graphics/pixel_blend.h"
#include "kavo/graphics/pixel_source.h"
#include "kavo/graphics/row_clip.h"

namespace Kavo {

using namespace PixelBlend;

namespace {

enum class RotateMode {
    Normal,
    NormalTinted,
    Additive,
    AdditiveTinted
};

struct Tint {
    BlendRows::BilinearTint normal; // colour alpha and channels + 1
    uint32_t add[3];                // colour alpha * channel / 255, scales the additive sample
};

template <RotateMode kMode, typename Src>
void RotateRows(uint32_t* dest, int destWidth, const Src& src, size_t srcOrigin, int srcPitch, int srcWidth,
                int srcHeight, const FRect& area, float x, float y, double angle, float cx, float cy,
                const Tint& tint, bool selfBlit) {
    const double c = std::cos(angle), s = std::sin(angle);
    const int64_t du = static_cast<int64_t>(c * 65536), dv = static_cast<int64_t>(s * 65536);
    const int x0 = static_cast<int>(area.mX), y0 = static_cast<int>(area.mY);
    const int64_t lastColumn = static_cast<int64_t>(area.mWidth - 1);
    const auto& sat = KavoAppBase::SaturationTable;
    const RowClip clip(du, dv, srcWidth, srcHeight, lastColumn);
    // The normal blends hand their rows over in batches.
    constexpr bool kBatched = (kMode == RotateMode::Normal || kMode == RotateMode::NormalTinted) && Src::kContiguous;
    constexpr int kBatch = 64;
    BlendRows::BilinearSpan batch[kBatched ? kBatch : 1];
    BlendRows::BilinearSpans spans{};
    if constexpr (kBatched)
        spans = {src.mBits + srcOrigin, srcPitch, srcHeight, du, dv, batch, 0};
    auto blendBatch = [&] {
        if constexpr (kMode == RotateMode::Normal)
            BlendRows::BilinearOverSpans(spans);
        else
            BlendRows::BilinearTintedOverSpans(spans, tint.normal);
        spans.count = 0;
    };

    for (int i = 0; i < area.mHeight; ++i) {
        const double dx = x0 - static_cast<double>(cx) - x;
        const double dy = y0 + i - static_cast<double>(cy) - y;
        const int64_t u0 = static_cast<int64_t>((cx + c * dx - s * dy) * 65536);
        const int64_t v0 = static_cast<int64_t>((cy + s * dx + c * dy) * 65536);
        int64_t first, last;
        if (!clip.Span(u0, v0, first, last))
            continue;
        int64_t u = u0 + first * du, v = v0 + first * dv;
        uint32_t* d = dest + static_cast<size_t>(y0 + i) * destWidth + x0;
        if constexpr (kBatched) {
            if (!selfBlit) {
                batch[spans.count++] = {d + first, static_cast<int>(last - first + 1), u, v};
                if (spans.count == kBatch)
                    blendBatch();
                continue;
            }
        }
        for (int64_t j = first; j <= last; ++j, u += du, v += dv) {
            const size_t at = srcOrigin + static_cast<size_t>(v >> 16) * srcPitch + static_cast<size_t>(u >> 16);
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
                for (int k = 0; k < 3; ++k)
                    out[k] = sat[dc[k] + (sum[k] >> 8)];
                d[j] = (dp & 0xFF000000) | Pack(0, out[0], out[1], out[2]);
            } else {
                out[0] = sat[dc[0] + ((tint.add[0] * (sum[0] >> 8)) >> 8)];
                out[1] = sat[dc[1] + ((tint.add[1] * sum[1]) >> 16)];
                out[2] = sat[dc[2] + ((tint.add[2] * sum[2]) >> 16)];
                d[j] = (dp & 0xFF000000) | Pack(0, out[0], out[1], out[2]);
            }
        }
    }
    if constexpr (kBatched)
        if (spans.count > 0)
            blendBatch();
}

template <RotateMode kMode>
void RotateWith(MemoryImage& dest, MemoryImage& src, const Rect& srcRect, const FRect& area, float x, float y,
                double angle, float cx, float cy, const Tint& tint) {
    const size_t origin = static_cast<size_t>(srcRect.mY) * src.mWidth + srcRect.mX;
    WithPixelSource(src, [&](const auto& pixels) {
        RotateRows<kMode>(dest.GetBits(), dest.mWidth, pixels, origin, src.mWidth, srcRect.mWidth, srcRect.mHeight,
                          area, x, y, angle, cx, cy, tint, &dest == &src);
    });
}

} // namespace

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
    BltRotated(src, x, y, srcRect, clip, color, drawMode, 0.0, 0.0f, 0.0f);
}

void MemoryImage::BltRotated(Image* srcImage, float x, float y, const Rect& srcRectIn, const Rect& clipIn,
                             const Color& color, int drawMode, double angle, float centerX, float centerY) {
    srcImage->mDrawn = true;
    auto* src = dynamic_cast<MemoryImage*>(srcImage);
    if (!src)
        return;
    // A clip or source rectangle reaching outside its image is the caller's error; keep reads and
    // writes inside the buffers.
    const Rect clip = clipIn.Intersection(Rect(0, 0, mWidth, mHeight));
    const Rect srcRect = srcRectIn.Intersection(Rect(0, 0, src->mWidth, src->mHeight));
    FRect area;
    if (!BltRotatedHelper(x, y, srcRect, clip, angle, centerX, centerY, area) || srcRect.mWidth < 2 ||
        srcRect.mHeight < 2)
        return;
    if (!src->PixelsReadable())
        return;

    const bool tinted = !(color == Color::White);
    Tint tint{};
    const int channels[3] = {color.mRed, color.mGreen, color.mBlue};
    tint.normal.alpha = Channel8(color.mAlpha);
    for (int k = 0; k < 3; ++k) {
        const uint32_t ch = Channel8(channels[k]);
        tint.normal.mul[k] = ch + 1;
        tint.add[k] = tint.normal.alpha * ch / 255;
    }
    if (drawMode == DRAWMODE_NORMAL)
        tinted ? RotateWith<RotateMode::NormalTinted>(*this, *src, srcRect, area, x, y, angle, centerX, centerY, tint)
               : RotateWith<RotateMode::Normal>(*this, *src, srcRect, area, x, y, angle, centerX, centerY, tint);
    else
        tinted ? RotateWith<RotateMode::AdditiveTinted>(*this, *src, srcRect, area, x, y, angle, centerX, centerY, tint)
               : RotateWith<RotateMode::Additive>(*this, *src, srcRect, area, x, y, angle, centerX, centerY, tint);
    BitsChanged();
}

} // namespace Kavo
