// Stretched blits: an unfiltered fast path and a separable filtered slow path. Sources go row by row, a
// palettised one through its pixels as words; a stretch of an image onto itself and the
// filter's shrinking one way while enlarging the other go pixel by pixel.
#include <algorithm>
#include <cmath>

#include "kavo/graphics/memory_image.h"
#include "kavo/graphics/pixel_source.h"
#include "kavo/graphics/stretch_image_rows.h"
#include "kavo/graphics/stretch_plain.h"

namespace Kavo {

namespace {

bool ClipStretch(const Rect& srcRect, const Rect& clip, const Rect& destRect, bool mirror, FRect& clippedSrc,
                 Rect& clippedDest) {
    clippedDest = destRect.Intersection(clip);
    if (clippedDest.mWidth <= 0 || clippedDest.mHeight <= 0 || destRect.mWidth <= 0 || destRect.mHeight <= 0)
        return false;
    const double fx = static_cast<double>(srcRect.mWidth) / destRect.mWidth;
    const double fy = static_cast<double>(srcRect.mHeight) / destRect.mHeight;
    const int cutLeft =
        mirror ? (destRect.mX + destRect.mWidth) - (clippedDest.mX + clippedDest.mWidth) : clippedDest.mX - destRect.mX;
    clippedSrc = FRect(srcRect.mX + cutLeft * fx, srcRect.mY + (clippedDest.mY - destRect.mY) * fy,
                       srcRect.mWidth + (clippedDest.mWidth - destRect.mWidth) * fx,
                       srcRect.mHeight + (clippedDest.mHeight - destRect.mHeight) * fy);
    return clippedSrc.mWidth > 0 && clippedSrc.mHeight > 0;
}

// The stretch's source bits: the image's own, a palettised image's words, or, for a palettised image too large
// to keep them, the rows that the clipped source rectangle reaches (with the row after it, which the samples may
// touch) in scratch memory.
const uint32_t* SourceBits(MemoryImage& src, const FRect& s) {
    if (!src.GetColorTable())
        return src.GetBits();
    if (const uint32_t* expanded = src.GetExpandedColors())
        return expanded;
    const int firstRow = std::clamp(static_cast<int>(std::floor(s.mY)), 0, src.mHeight - 1);
    const int lastRow = std::clamp(static_cast<int>(std::ceil(s.mY + s.mHeight)), firstRow, src.mHeight - 1);
    return BlendRows::PaletteRowsAsBits(src.GetColorIndices(), src.GetColorTable(), src.mWidth, src.mHeight, firstRow,
                                        lastRow);
}

} // namespace

bool MemoryImage::StretchBltClipHelper(const Rect& srcRect, const Rect& clip, const Rect& destRect, FRect& clippedSrc,
                                       Rect& clippedDest) {
    return ClipStretch(srcRect, clip, destRect, false, clippedSrc, clippedDest);
}

bool MemoryImage::StretchBltMirrorHelper(const Rect& srcRect, const Rect& clip, const Rect& destRect, FRect& clippedSrc,
                                         Rect& clippedDest) {
    return ClipStretch(srcRect, clip, destRect, true, clippedSrc, clippedDest);
}

void MemoryImage::StretchBlt(Image* srcImage, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                             const Color& color, int, bool fastStretch) {
    srcImage->mDrawn = true;
    auto* src = dynamic_cast<MemoryImage*>(srcImage);
    if (!src || src->mWidth <= 0 || src->mHeight <= 0)
        return;
    FRect clippedSrc;
    Rect clippedDest;
    // A clip reaching outside the destination is the caller's error; never write outside the bits.
    const Rect safeClip = clip.Intersection(Rect(0, 0, mWidth, mHeight));
    if (!StretchBltClipHelper(srcRect, safeClip, destRect, clippedSrc, clippedDest))
        return;
    if (fastStretch)
        FastStretchBlt(src, clippedDest, clippedSrc, color);
    else
        SlowStretchBlt(src, clippedDest, clippedSrc);
}

void MemoryImage::FastStretchBlt(MemoryImage* src, const Rect& destRect, const FRect& srcRect, const Color& color) {
    if (!(color == Color::White))
        return;
    uint32_t* bits = GetBits();
    if (bits == nullptr || !src->PixelsReadable())
        return;
    if (src != this)
        BlendRows::NearestStretchRows(
            {bits, mWidth, destRect, SourceBits(*src, srcRect), src->mWidth, src->mHeight, srcRect});
    else
        WithPixelSource(*src, [&](const auto& pixels) {
            StretchPlain::NearestStretch(bits, mWidth, pixels, src->mWidth, src->mWidth, src->mHeight, destRect,
                                         srcRect);
        });
    BitsChanged();
}

void MemoryImage::SlowStretchBlt(MemoryImage* src, const Rect& destRect, const FRect& srcRect) {
    uint32_t* bits = GetBits();
    if (bits == nullptr || !src->PixelsReadable())
        return;
    const auto rows = [&] {
        const BlendRows::ImageStretch a{bits,         mWidth,       destRect, SourceBits(*src, srcRect),
                                        src->mWidth, src->mHeight, srcRect};
        return BlendRows::FilteredEnlargeRows(a) || BlendRows::FilteredShrinkRows(a);
    };
    if (src == this || !rows())
        WithPixelSource(*src, [&](const auto& pixels) {
            StretchPlain::FilteredStretch(bits, mWidth, pixels, src->mWidth, src->mWidth, src->mHeight, destRect,
                                          srcRect);
        });
    BitsChanged();
}

} // namespace Kavo
