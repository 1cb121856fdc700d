// The integer-position blit of one memory image into another, normal and additive.
#include <algorithm>
#include <cstring>

#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/blend_rows.h"
#include "kavo/graphics/blit_clip.h"
#include "kavo/graphics/fixed_point.h"
#include "kavo/graphics/grey_tint_rows.h"
#include "kavo/graphics/image_cast.h"
#include "kavo/graphics/memory_image.h"
#include "kavo/graphics/pixel_blend.h"
#include "kavo/graphics/pixel_source.h"
#include "kavo/graphics/run_lengths.h"

namespace Kavo {

using namespace PixelBlend;

namespace {

struct BltArea {
    uint32_t* dest; // first destination pixel
    int destPitch;  // in pixels
    size_t src;     // first source index
    int srcPitch;
    int width;
    int height;
};

// Opaque destination, untinted: each pixel by its own alpha class, kept, taken or blended, in vector rows; a
// source of opaque pixels only is copied.
void OpaqueDestBlt(const BltArea& a, const BitsSource& src, bool allOpaque) {
    if (!allOpaque) {
        BlendRows::OverOpaqueRect(a.dest, a.destPitch, src.mBits + a.src, a.srcPitch, a.width, a.height);
        return;
    }
    for (int row = 0; row < a.height; ++row)
        std::memmove(a.dest + static_cast<size_t>(row) * a.destPitch,
                     src.mBits + a.src + static_cast<size_t>(row) * a.srcPitch, static_cast<size_t>(a.width) * 4);
}

void OpaqueDestBlt(const BltArea& a, const PaletteSource& src, bool) {
    BlendRows::OverOpaqueIndexedRect(a.dest, a.destPitch, src.mIndices + a.src, a.srcPitch, src.mTable, a.width,
                                     a.height);
}

// The same from the destination itself: its alpha runs are walked, opaque runs moved as by memmove and partial
// pixels blended one by one in order, so that overlapping parts read what the walk has left.
void SelfRunBlt(const BltArea& a, const uint32_t* bits, const uint8_t* runs) {
    for (int row = 0; row < a.height; ++row) {
        uint32_t* d = a.dest + static_cast<size_t>(row) * a.destPitch;
        const size_t s = a.src + static_cast<size_t>(row) * a.srcPitch;
        ForEachRun(runs + s, a.width, [&](int i, int run) {
            const uint32_t alpha = Alpha(bits[s + i]);
            if (alpha == 255)
                std::memmove(d + i, &bits[s + i], static_cast<size_t>(run) * 4);
            else if (alpha != 0)
                for (int k = i; k < i + run; ++k)
                    d[k] = BlendRows::OverOpaquePixel(d[k], bits[s + k]);
        });
    }
}

template <typename Src, typename PixelFn>
void ForEachPixel(const BltArea& a, const Src& src, PixelFn fn) {
    for (int row = 0; row < a.height; ++row) {
        uint32_t* d = a.dest + static_cast<size_t>(row) * a.destPitch;
        const size_t s = a.src + static_cast<size_t>(row) * a.srcPitch;
        for (int i = 0; i < a.width; ++i)
            d[i] = fn(d[i], src[s + i]);
    }
}

template <typename Src>
void UntintedBlt(const BltArea& a, const Src& src) {
    if constexpr (Src::kContiguous)
        BlendRows::OverRect(a.dest, a.destPitch, src.mBits + a.src, a.srcPitch, a.width, a.height);
    else
        ForEachPixel(a, src, BlendRows::OverPixel);
}

template <typename Src>
void GreyTintBlt(const BltArea& a, const Src& src, uint32_t v, uint32_t colorAlpha) {
    if constexpr (Src::kContiguous)
        BlendRows::GreyTintRect(a.dest, a.destPitch, src.mBits + a.src, a.srcPitch, a.width, a.height, v, colorAlpha);
    else
        ForEachPixel(a, src,
                     [=](uint32_t d, uint32_t p) { return BlendRows::GreyTintPixel(d, p, v, colorAlpha); });
}

template <typename Src>
void TintBlt(const BltArea& a, const Src& src, uint32_t cr, uint32_t cg, uint32_t cb, uint32_t colorAlpha) {
    ForEachPixel(a, src, [=](uint32_t d, uint32_t p) {
        const uint32_t l = colorAlpha * Alpha(p) / 255;
        if (l == 0)
            return d;
        const uint32_t da = Alpha(d);
        const uint32_t newAlpha = da + (255 - da) * l / 255;
        const uint32_t t = l * 255 / newAlpha;
        const uint32_t nt = 256 - t;
        const uint32_t r = (Red(d) * nt + Red(p) * cr * t / 256) / 256;
        const uint32_t g = (Green(d) * nt + Green(p) * cg * t / 256) / 256;
        const uint32_t b = Blue(d) * nt / 256 + (Blue(p) * cb * t / 256) / 256;
        return Pack(newAlpha, r, g, b);
    });
}

template <typename Src, typename AddFn>
void AdditivePixels(const BltArea& a, const Src& src, AddFn add) {
    const auto& sat = KavoAppBase::SaturationTable;
    ForEachPixel(a, src, [&](uint32_t d, uint32_t p) {
        uint32_t r, g, b;
        add(p, r, g, b);
        return (d & 0xFF000000) | static_cast<uint32_t>(sat[Red(d) + r]) << 16 |
               static_cast<uint32_t>(sat[Green(d) + g]) << 8 | sat[Blue(d) + b];
    });
}

// Clamps a blit at the entry; `trimmedByDesign` says whether passing the right or bottom edge is
// part of the operation's own contract (the normal blit trims there). Inlined, so that the clip stays in registers:
// read back from the stack, it stalled each glyph's blit on the store before it.
__attribute__((always_inline)) inline bool PrepareBlt(MemoryImage& dest, MemoryImage& src, int x, int y,
                                                      const Rect& srcRect, bool trimmedByDesign, const char* operation,
                                                      BltClip& clip) {
    const bool drawn = ClampBlt(x, y, srcRect, src.mWidth, src.mHeight, dest.mWidth, dest.mHeight, clip);
    if (srcRect.mWidth > 0 && srcRect.mHeight > 0) {
        const bool sourceOutside = !(ClampToImage(srcRect, src.mWidth, src.mHeight) == srcRect);
        const bool passesEdge = static_cast<long long>(x) + srcRect.mWidth > dest.mWidth ||
                                static_cast<long long>(y) + srcRect.mHeight > dest.mHeight;
        CheckClipped(x < 0 || y < 0 || sourceOutside || (!trimmedByDesign && passesEdge), operation);
    }
    return drawn;
}

// `destBits` are the destination's pixels, as its GetBits gave them.
BltArea AreaOf(uint32_t* destBits, const MemoryImage& dest, const MemoryImage& src, const BltClip& clip) {
    return BltArea{destBits + static_cast<size_t>(clip.mY) * dest.mWidth + clip.mX,
                   dest.mWidth,
                   static_cast<size_t>(clip.mSrc.mY) * src.mWidth + clip.mSrc.mX,
                   src.mWidth,
                   clip.mSrc.mWidth,
                   clip.mSrc.mHeight};
}

} // namespace

void MemoryImage::Blt(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode) {
    src->mDrawn = true;
    // Only memory images are drawn: the one cast serves both blits.
    MemoryImage* source = AsMemoryImage(src);
    if (source == nullptr || !source->PixelsReadable())
        return;
    if (drawMode == DRAWMODE_NORMAL)
        NormalBltFrom(source, x, y, srcRect, color);
    else if (drawMode == DRAWMODE_ADDITIVE)
        AdditiveBltFrom(source, x, y, srcRect, color);
}

void MemoryImage::NormalBlt(Image* src, int x, int y, const Rect& srcRect, const Color& color) {
    if (MemoryImage* source = AsMemoryImage(src))
        NormalBltFrom(source, x, y, srcRect, color);
}

void MemoryImage::AdditiveBlt(Image* src, int x, int y, const Rect& srcRect, const Color& color) {
    if (MemoryImage* source = AsMemoryImage(src))
        AdditiveBltFrom(source, x, y, srcRect, color);
}

void MemoryImage::NormalBltFrom(MemoryImage* src, int x, int y, const Rect& srcRect, const Color& color) {
    uint32_t* const bits = GetBits();
    BltClip clip;
    if (PrepareBlt(*this, *src, x, y, srcRect, true, "MemoryImage::NormalBlt", clip)) {
        const BltArea area = AreaOf(bits, *this, *src, clip);
        if (color == Color::White && !mHasAlpha && !mHasTrans) {
            // The source's run lengths are built here as always, whichever road reads them; the call is left out
            // where it would only return them.
            if (!src->HasRLAlphaData() || src->HasBitsChanged())
                src->GetRLAlphaData();
            if (src == this)
                SelfRunBlt(area, bits, GetRLAlphaData());
            else if (const uint32_t* expanded = src->GetExpandedColors())
                // As through the colour table: blended whatever the image's mode says.
                OpaqueDestBlt(area, BitsSource{expanded}, false);
            else
                // Flags set by SetImageMode say nothing of the pixels: such a source goes by its runs, so that its
                // transparent pixels stay out. Flags measured from the pixels may skip the runs.
                WithPixelSource(*src, [&](const auto& pixels) {
                    OpaqueDestBlt(area, pixels, !src->IsForcedMode() && !src->mHasAlpha && !src->mHasTrans);
                });
        } else if (color == Color::White) {
            WithPixelSource(*src, [&](const auto& pixels) { UntintedBlt(area, pixels); });
        } else if (const uint32_t cr = Channel8(color.mRed), cg = Channel8(color.mGreen), cb = Channel8(color.mBlue),
                   ca = Channel8(color.mAlpha);
                   cr == cg && cg == cb) {
            WithPixelSource(*src, [&](const auto& pixels) { GreyTintBlt(area, pixels, cr, ca); });
        } else {
            WithPixelSource(*src, [&](const auto& pixels) { TintBlt(area, pixels, cr, cg, cb, ca); });
        }
    }
    BitsChanged();
}

void MemoryImage::AdditiveBltFrom(MemoryImage* src, int x, int y, const Rect& srcRect, const Color& color) {
    uint32_t* const bits = GetBits();
    BltClip clip;
    if (PrepareBlt(*this, *src, x, y, srcRect, false, "MemoryImage::AdditiveBlt", clip)) {
        src->CommitBits();
        const BltArea area = AreaOf(bits, *this, *src, clip);
        const bool hasAlpha = src->mHasAlpha;
        // The vector rows read a whole step before writing it; an image added onto itself goes pixel by pixel.
        if (color == Color::White && !src->mColorTable && src != this) {
            const uint32_t* srcBits = src->GetBits() + area.src;
            if (hasAlpha)
                BlendRows::AddWeightedRect(area.dest, area.destPitch, srcBits, area.srcPitch, area.width, area.height);
            else
                BlendRows::AddPlainRect(area.dest, area.destPitch, srcBits, area.srcPitch, area.width, area.height);
        } else if (color == Color::White) {
            WithPixelSource(*src, [&](const auto& pixels) {
                if (hasAlpha)
                    ForEachPixel(area, pixels, BlendRows::AddWeightedPixel);
                else
                    ForEachPixel(area, pixels, BlendRows::AddPlainPixel);
            });
        } else {
            const uint32_t ca = Channel8(color.mAlpha);
            const uint32_t tr = ca * Channel8(color.mRed) / 255;
            const uint32_t tg = ca * Channel8(color.mGreen) / 255;
            const uint32_t tb = ca * Channel8(color.mBlue) / 255;
            WithPixelSource(*src, [&](const auto& pixels) {
                if (hasAlpha)
                    AdditivePixels(area, pixels, [=](uint32_t p, uint32_t& r, uint32_t& g, uint32_t& b) {
                        const uint32_t s = Alpha(p);
                        r = (Red(p) * tr * s) >> 16;
                        g = (Green(p) * tg * s) >> 16;
                        b = (s * ((Blue(p) * tb) >> 8)) >> 8;
                    });
                else
                    AdditivePixels(area, pixels, [=](uint32_t p, uint32_t& r, uint32_t& g, uint32_t& b) {
                        r = (Red(p) * tr) >> 8;
                        g = (Green(p) * tg) >> 8;
                        b = (Blue(p) * tb) >> 8;
                    });
            });
        }
    }
    BitsChanged();
}

} // namespace Kavo
