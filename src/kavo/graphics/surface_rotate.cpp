// The rotated blit onto the locked surface: every destination pixel of the
// rotated rectangle's bounding box is mapped back into the source in 16.16
// fixed point and sampled bilinearly; one span loop per source kind, blend and
// destination layout, so that the inner loops neither branch nor test bounds.
#include "kavo/graphics/surface_rotate.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "kavo/graphics/bilinear_rows.h"
#include "kavo/graphics/draw_mode.h"
#include "kavo/graphics/fixed_point.h"
#include "kavo/graphics/surface_pixels.h"

namespace Kavo {

namespace {

// Names the per-pixel formula that RotateRows is compiled for. The three fast values work without
// the masks, shifts, widths and tables in RotateSpans; the other three read them.
enum class RotateBlend {
    Fast565,
    Fast555,
    Fast32,
    Mask,
    TintedMask,
    Additive
};

// Gives RotateRows the same At and mPitch as PaletteSamples, so one loop body serves both source
// kinds. Indices count from the source rectangle's corner, not from the start of the image.
struct DirectSamples {
    const uint32_t* mOrigin; // pixel (source rectangle x, y)
    ptrdiff_t mPitch;
    uint32_t At(ptrdiff_t i) const { return mOrigin[i]; }
};

struct PaletteSamples {
    const uint8_t* mOrigin;
    const uint32_t* mTable;
    ptrdiff_t mPitch;
    uint32_t At(ptrdiff_t i) const { return mTable[mOrigin[i]]; }
};

struct RotateSpans {
    // Destination: the bounding box, and the row pointer's start.
    uint8_t* mFirstPixel;
    // Counted in pixels, not bytes, because it is added to a typed Pixel pointer.
    ptrdiff_t mRowAdvance;
    double mLeft, mTop, mWidth, mHeight;
    // Mapping.
    float mX, mY, mCenterX, mCenterY;
    double mCos, mSin;
    // The source movement for one destination column to the right: cosine along u, sine along v,
    // both in 16.16 and so within -65536..65536. CutSpan depends on that bound.
    int32_t mStepU, mStepV;
    int32_t mSourceWidth, mSourceHeight;
    // Blends.
    uint32_t mMask[3];
    // From here to mSaturate, as with mMask, the values stay zero for the fast blends;
    // BltSurfaceRotated fills them only when the blend needs the tables.
    int mShift[3];
    int mBits[3];
    const int* mSaturate[3];
    uint32_t mColorAlpha;
    // The extra one makes a full channel neutral: 255 becomes 256, and multiplying by 256 exactly
    // undoes the shift by 8 in the tinted blend.
    uint32_t mColorPlusOne[3]; // tinted: colour channel + 1
    uint32_t mFactor[3];       // additive: colour channel * alpha / 255
};

// Cuts [first, last] so that the bilinear sample (one right, one below) stays inside a source axis of `size`
// pixels. `pad` is the low limit's rounding allowance (0x7FFF across, 0 down). False: the row draws nothing.
bool CutSpan(int64_t start, int64_t step, int64_t size, int64_t pad, int64_t& first, int64_t& last) {
    // Positions are start + i * step. The divisions truncate toward zero, so an end can be off by
    // less than one step, at most one pixel; the limits below leave room for that. Steps beyond
    // 65536 would break it.
    const int64_t full = size << 16;
    if (step < 0) {
        // The walk goes down from here, so a start already below zero can never come back inside.
        if ((start >> 16) < 0)
            return false;
        first = std::max(first, (full - 0x27FFF - start) / step);
        last = std::min(last, (pad - start) / step);
    } else if (step > 0) {
        // Going up, a start at or past the last pixel has no right or lower neighbour and never
        // regains one.
        if ((start >> 16) >= size - 1)
            return false;
        // With size 4, start -2.5 and step 0.5, first is 3.5 / 0.5 = 7, which samples position
        // 1.0. The next line gives last = 10, position 2.5, whose neighbour is pixel 3, the last
        // one.
        first = std::max(first, (0x10000 - start) / step);
        last = std::min(last, (full - 0x17FFF - start) / step);
    } else if (start < 0 || start >= ((size - 1) << 16)) {
        // With no movement along this axis the whole row shares one position, so it is either
        // entirely usable or entirely skipped. An axis of one pixel always fails here, having no
        // second pixel to blend with.
        return false;
    }
    return true;
}

// The fast blends from 32-bit sources onto 8-8-8 and 5-6-5 go in vector rows.
template <typename Pixel, RotateBlend kBlend, typename Samples>
constexpr bool kFastRow = std::is_same_v<Samples, DirectSamples> &&
                          (kBlend == RotateBlend::Fast32 || kBlend == RotateBlend::Fast565);

// Each row maps its leftmost pixel into the source, cuts the column range for u and then for v,
// and walks what is left. Every test on blend and source kind is resolved at compile time, so the
// pixel loop only does arithmetic.
template <typename Pixel, RotateBlend kBlend, typename Samples>
void RotateRows(const RotateSpans& r, const Samples& src) {
    const int X = int(r.mLeft);
    const int32_t du = r.mStepU, dv = r.mStepV;
    // A fractional width loses its part column while a fractional height gains a row: 9.5 gives
    // columns 0..8 but rows 0..9.
    const int64_t lastColumn = int64_t(r.mWidth - 1.0);
    Pixel* row = reinterpret_cast<Pixel*>(r.mFirstPixel) + ptrdiff_t(int(r.mTop)) * r.mRowAdvance + X;
    for (int n = 0; double(n) < r.mHeight; ++n, row += r.mRowAdvance) {
        const int Y = int(r.mTop) + n;
        const float dx = float(X) - r.mCenterX - r.mX;
        const float dy = float(Y) - r.mCenterY - r.mY;
        // Far values stay far; the span cut brings them back or skips the row.
        const int64_t u0 = ToFixed16(dx * r.mCos - dy * r.mSin + r.mCenterX);
        const int64_t v0 = ToFixed16(dy * r.mCos + dx * r.mSin + r.mCenterY);
        int64_t first = 0, last = lastColumn;
        // Both calls narrow the same first and last, so the surviving range is valid on both axes.
        // An empty range shows as first > last, and the continue still advances the row pointer.
        if (!CutSpan(u0, du, r.mSourceWidth, 0x7FFF, first, last) ||
            !CutSpan(v0, dv, r.mSourceHeight, 0, first, last) || first > last)
            continue;
        // Inside the cut both stay within the source rectangle's 16.16 range.
        int32_t u = int32_t(u0 + first * du), v = int32_t(v0 + first * dv);
        Pixel* d = row + first;
        // The vector helpers take the whole row at once. Palette sources and 5-5-5 surfaces use
        // the loop below, which has its own arms for the fast blends.
        if constexpr (kFastRow<Pixel, kBlend, Samples>) {
            const BlendRows::BilinearWalk walk{src.mOrigin, int(src.mPitch), u, v, du, dv};
            if constexpr (kBlend == RotateBlend::Fast32)
                BlendRows::BilinearOnto888Row(d, int(last - first + 1), walk);
            else
                BlendRows::BilinearOnto565Row(d, int(last - first + 1), walk);
            continue;
        }
        for (int64_t count = last - first + 1; count > 0; --count, ++d, u += du, v += dv) {
            const ptrdiff_t at = ptrdiff_t(v >> 16) * src.mPitch + (u >> 16);
            const uint32_t c00 = src.At(at), c10 = src.At(at + 1);
            const uint32_t c01 = src.At(at + src.mPitch), c11 = src.At(at + src.mPitch + 1);
            // Forcing the low bit on keeps both fractions in 1..65535, so neither they nor their
            // complements reach 65536 and the products fit in 32 bits.
            const uint32_t fx = (uint32_t(u) & 0xFFFEu) + 1, fy = (uint32_t(v) & 0xFFFEu) + 1;
            const uint32_t w00 = ((65536 - fx) * (65536 - fy)) >> 16;
            const uint32_t w10 = ((65536 - fy) * fx) >> 16;
            const uint32_t w01 = ((65536 - fx) * fy) >> 16;
            const uint32_t w11 = (fx * fy) >> 16;
            // Each weight is first scaled by its pixel's alpha, so transparent neighbours lend no
            // colour. Truncation costs a little: halfway between two opaque pixels on a row, 32766
            // and 32768 give 127 + 127 = 254, and the total never passes 254.
            uint32_t a00 = ((c00 >> 24) * w00) >> 16, a10 = ((c10 >> 24) * w10) >> 16;
            uint32_t a01 = ((c01 >> 24) * w01) >> 16, a11 = ((c11 >> 24) * w11) >> 16;
            if constexpr (kBlend == RotateBlend::TintedMask) {
                a00 = (a00 * r.mColorAlpha) >> 8;
                a10 = (a10 * r.mColorAlpha) >> 8;
                a01 = (a01 * r.mColorAlpha) >> 8;
                a11 = (a11 * r.mColorAlpha) >> 8;
            }
            // Channels are summed in place, unshifted. As the alphas add up to at most 254, the
            // red sum peaks at 0xFF0000 * 254 and stays within 32 bits.
            auto sum = [&](uint32_t mask) {
                return (c00 & mask) * a00 + (c10 & mask) * a10 + (c01 & mask) * a01 + (c11 & mask) * a11;
            };
            const uint32_t A = a00 + a10 + a01 + a11;
            const uint32_t dp = *d;
            if constexpr (kBlend == RotateBlend::Fast565 || kBlend == RotateBlend::Fast555) {
                *d = BlendRows::BilinearOnto16<kBlend == RotateBlend::Fast565>(
                    dp, BlendRows::BilinearSample(c00, c10, c01, c11, u, v));
            } else if constexpr (kBlend == RotateBlend::Fast32) {
                *d = BlendRows::BilinearOnto888(dp, BlendRows::BilinearSample(c00, c10, c01, c11, u, v));
            } else if constexpr (kBlend == RotateBlend::Mask || kBlend == RotateBlend::TintedMask) {
                // The destination's share out of 256. It is at least 2, because A never exceeds
                // 254.
                const uint32_t k = 256 - A;
                const uint32_t sums[3] = {sum(0x00FF0000u), sum(0x0000FF00u), sum(0x000000FFu)};
                // One past the highest bit of each sum: red ends at bit 31, green at 23, blue at
                // 15. Shifting by kTop minus the channel width leaves just the native bits, so
                // 5-bit red is shifted by 27.
                constexpr int kTop[3] = {32, 24, 16};
                uint32_t out = 0;
                for (int c = 0; c < 3; ++c) {
                    const uint32_t m = r.mMask[c];
                    uint32_t add;
                    // The tinted sum drops 8 bits before the multiplication, since red times 256
                    // would otherwise overflow.
                    if constexpr (kBlend == RotateBlend::TintedMask)
                        add = (((sums[c] >> 8) * r.mColorPlusOne[c]) >> (kTop[c] - r.mBits[c])) << r.mShift[c];
                    else
                        add = (sums[c] >> (kTop[c] - r.mBits[c])) << r.mShift[c];
                    // The shares k and A add up to 256, so the two truncated parts together stay
                    // within the channel and do not carry into its neighbour.
                    out |= ((((dp & m) * k) >> 8) & m) + add;
                }
                *d = Pixel(out);
            } else {
                // Red is cut to its native width before the factor is applied because its sum
                // already reaches bit 31. Green and blue have spare room above them and keep their
                // precision until after the product.
                const uint32_t red = ((sum(0x00FF0000u) >> (32 - r.mBits[0])) * r.mFactor[0]) >> 8;
                const uint32_t green = (sum(0x0000FF00u) * r.mFactor[1]) >> (32 - r.mBits[1]);
                const uint32_t blue = (sum(0x000000FFu) * r.mFactor[2]) >> (24 - r.mBits[2]);
                const uint32_t adds[3] = {red, green, blue};
                uint32_t out = 0;
                // Both addends are at most the channel's maximum, so the index is at most twice
                // that, which is the last entry of a saturation table.
                for (int c = 0; c < 3; ++c)
                    out |= uint32_t(r.mSaturate[c][((dp & r.mMask[c]) >> r.mShift[c]) + adds[c]]) << r.mShift[c];
                *d = Pixel(out);
            }
        }
    }
}

// Turns the run-time depth and blend into one compiled loop. ChooseBlend picks Fast32 only at 32
// bits, and the 16-bit fast blends only at other depths, so the arms that return at once are there
// to complete the switches.
template <typename Samples>
void RotateWithSource(const RotateSpans& spans, int depth, RotateBlend blend, const Samples& src) {
    if (depth == 16) {
        switch (blend) {
        case RotateBlend::Fast565: return RotateRows<uint16_t, RotateBlend::Fast565>(spans, src);
        case RotateBlend::Fast555: return RotateRows<uint16_t, RotateBlend::Fast555>(spans, src);
        case RotateBlend::Mask: return RotateRows<uint16_t, RotateBlend::Mask>(spans, src);
        case RotateBlend::TintedMask: return RotateRows<uint16_t, RotateBlend::TintedMask>(spans, src);
        case RotateBlend::Additive: return RotateRows<uint16_t, RotateBlend::Additive>(spans, src);
        case RotateBlend::Fast32: return;
        }
    } else if (depth == 32) {
        switch (blend) {
        case RotateBlend::Fast32: return RotateRows<uint32_t, RotateBlend::Fast32>(spans, src);
        case RotateBlend::Mask: return RotateRows<uint32_t, RotateBlend::Mask>(spans, src);
        case RotateBlend::TintedMask: return RotateRows<uint32_t, RotateBlend::TintedMask>(spans, src);
        case RotateBlend::Additive: return RotateRows<uint32_t, RotateBlend::Additive>(spans, src);
        case RotateBlend::Fast565:
        case RotateBlend::Fast555: return;
        }
    }
}

// The order of the tests matters: the draw mode wins over the colour, and a tint wins over the
// layout, so the fast blends are reached only for normal mode, opaque white and standard channel
// order.
RotateBlend ChooseBlend(int drawMode, bool white, const SurfaceCanvas& canvas) {
    const SurfaceTarget& target = canvas.mTarget;
    if (drawMode != DRAWMODE_NORMAL)
        return RotateBlend::Additive;
    if (!white)
        return RotateBlend::TintedMask;
    if (!canvas.mRgbOrder)
        return RotateBlend::Mask;
    if (target.mBitsPerPixel == 32)
        return RotateBlend::Fast32;
    switch (Surface16PathFor(target.mGreenMask)) {
    case Surface16Path::Rgb565: return RotateBlend::Fast565;
    case Surface16Path::Rgb555: return RotateBlend::Fast555;
    case Surface16Path::Masks: break;
    }
    return RotateBlend::Mask;
}

} // namespace

// Collects everything that is constant over the blit into RotateSpans, then hands it on with a
// source whose pointer already stands at the rectangle's corner. CutSpan can therefore work from 0
// to the rectangle's width and height.
void BltSurfaceRotated(const SurfaceCanvas& canvas, const SurfaceRotateSource& source, const Rect& srcRect,
                       const FRect& area, float x, float y, double angle, float centerX, float centerY,
                       const Color& color, int drawMode) {
    const SurfaceTarget& target = canvas.mTarget;
    const RotateBlend blend = ChooseBlend(drawMode, color == Color::White, canvas);
    // The fast blends draw even when the canvas has no saturation tables, so a missing table only
    // stops the other three.
    const bool needTables =
        blend == RotateBlend::Additive || blend == RotateBlend::Mask || blend == RotateBlend::TintedMask;
    const bool tables =
        canvas.mSaturate[0] != nullptr && canvas.mSaturate[1] != nullptr && canvas.mSaturate[2] != nullptr;
    if (target.mFirstPixel == nullptr || (needTables && !tables) || srcRect.mWidth <= 0 || srcRect.mHeight <= 0)
        return;
    RotateSpans spans{};
    spans.mCos = std::cos(angle);
    spans.mSin = std::sin(angle);
    spans.mStepU = int32_t(spans.mCos * 65536.0);
    spans.mStepV = int32_t(spans.mSin * 65536.0);
    spans.mFirstPixel = target.mFirstPixel;
    spans.mRowAdvance = target.mRowAdvance;
    spans.mLeft = area.mX;
    spans.mTop = area.mY;
    spans.mWidth = area.mWidth;
    spans.mHeight = area.mHeight;
    spans.mX = x;
    spans.mY = y;
    spans.mCenterX = centerX;
    spans.mCenterY = centerY;
    spans.mSourceWidth = srcRect.mWidth;
    spans.mSourceHeight = srcRect.mHeight;
    const uint32_t colour[3] = {Channel8(color.mRed), Channel8(color.mGreen), Channel8(color.mBlue)};
    spans.mColorAlpha = Channel8(color.mAlpha);
    for (int c = 0; c < 3; ++c) {
        if (needTables) {
            spans.mMask[c] = canvas.Mask(c);
            spans.mShift[c] = canvas.mShift[c];
            spans.mBits[c] = canvas.mBits[c];
            spans.mSaturate[c] = canvas.mSaturate[c];
        }
        spans.mColorPlusOne[c] = colour[c] + 1;
        // The colour's alpha is folded into the factor here, so the additive loop does not apply
        // mColorAlpha again.
        spans.mFactor[c] = uint32_t(TintFactor(int(colour[c]), int(spans.mColorAlpha)));
    }
    const ptrdiff_t pitch = source.mPitch;
    const ptrdiff_t origin = ptrdiff_t(srcRect.mY) * pitch + srcRect.mX;
    if (source.mIndices != nullptr)
        RotateWithSource(spans, target.mBitsPerPixel, blend,
                         PaletteSamples{source.mIndices + origin, source.mTable, pitch});
    else
        RotateWithSource(spans, target.mBitsPerPixel, blend, DirectSamples{source.mBits + origin, pitch});
}

} // namespace Kavo
