// The nearest-sample stretch loops over the source's premultiplied native
// values in 16.16 fixed point, one per blend, destination depth and source kind.
#include "kavo/graphics/surface_stretch.h"

#include <algorithm>
#include <type_traits>

#include "kavo/graphics/draw_mode.h"
#include "kavo/graphics/fixed_point.h"
#include "kavo/graphics/stretch_rows.h"
#include "kavo/graphics/surface_pixels.h"
#include "kavo/graphics/tinted_stretch_row.h"

namespace Kavo {

namespace {

// NormalLanes is Normal on a 32-bit surface of the standard masks, red and blue scaled in one product.
enum class StretchBlend {
    // The tinted variants exist separately so that untinted pixels skip the multiplication by the
    // colour.
    Normal,
    NormalLanes,
    NormalTinted,
    Additive,
    AdditiveTinted
};

// Shares the At interface with PaletteNatives. StretchRows also checks for this type by name,
// because the row helpers need native values lying next to each other in memory.
struct DirectNatives {
    const uint32_t* mNative;
    uint32_t At(ptrdiff_t i) const { return mNative[i]; }
};

struct PaletteNatives {
    const uint8_t* mIndices;
    const uint32_t* mTable; // 256 native values
    uint32_t At(ptrdiff_t i) const { return mTable[mIndices[i]]; }
};

struct StretchSpans {
    uint8_t* mFirstPixel;
    ptrdiff_t mRowAdvance;
    Rect mDest;
    bool mMirror;
    // Source positions and steps in 16.16, held in 64 bits; the whole part, value >> 16, is the
    // sampled column or row.
    int64_t mStartU, mStartV, mStepU, mStepV;
    ptrdiff_t mSourcePitch;
    uint32_t mMask[3];
    int mShift[3];
    const int* mSaturate[3];
    uint32_t mFactor[3];       // colour channel * colour alpha / 255
    // Indexed by the source pixel's top byte, which saves a multiplication and division per pixel.
    // It stays zero for opaque white, whose blends never read it.
    uint8_t mTintedAlpha[256]; // source alpha * colour alpha / 255
    // A tinted blend on the standard 8-8-8 masks with one source column per destination column, left to right:
    // rows of consecutive samples in vector steps.
    bool mUnitTintedLanes;
    BlendRows::StretchTint mTint;
};

// The untinted normal blends from 32-bit natives, left to right, go in vector rows: the standard 8-8-8 masks,
// and any 16-bit masks.
template <typename Pixel, StretchBlend kBlend, typename Source>
constexpr bool kVectorRows = std::is_same_v<Source, DirectNatives> &&
                             ((sizeof(Pixel) == 4 && kBlend == StretchBlend::NormalLanes) ||
                              (sizeof(Pixel) == 2 && kBlend == StretchBlend::Normal));

// Each destination row takes its source row from v and then either passes to a row helper or runs
// the pixel loop. The continue after a helper still goes through the loop header, which moves both
// row and v on.
template <typename Pixel, StretchBlend kBlend, typename Source>
void StretchRows(const StretchSpans& st, const Source& src) {
    const int step = st.mMirror ? -1 : 1;
    // Mirroring reverses the destination walk and leaves the source walk alone. A rectangle at x
    // 10 with width 4 is written at 13, 12, 11, 10 while u rises as usual.
    const int startColumn = st.mMirror ? st.mDest.mX + st.mDest.mWidth - 1 : st.mDest.mX;
    Pixel* row = reinterpret_cast<Pixel*>(st.mFirstPixel) + ptrdiff_t(st.mDest.mY) * st.mRowAdvance + startColumn;
    int64_t v = st.mStartV;
    for (int n = 0; n < st.mDest.mHeight; ++n, row += st.mRowAdvance, v += st.mStepV) {
        const ptrdiff_t sourceRow = ptrdiff_t(v >> 16) * st.mSourcePitch;
        int64_t u = st.mStartU;
        Pixel* d = row;
        if constexpr (sizeof(Pixel) == 4 && kBlend == StretchBlend::NormalTinted &&
                      std::is_same_v<Source, DirectNatives>) {
            if (st.mUnitTintedLanes) {
                // The helper gets only a pointer to the first sample and no step, which is why the
                // flag demands a step of exactly one column.
                BlendRows::StretchTintedUnitRow(d, src.mNative + sourceRow + ptrdiff_t(u >> 16), st.mDest.mWidth,
                                                st.mTint);
                continue;
            }
        }
        if constexpr (kVectorRows<Pixel, kBlend, Source>) {
            // The row helpers write left to right, so mirrored rows fall through to the pixel loop
            // and its step of -1.
            if (!st.mMirror) {
                const BlendRows::StretchWalk walk{src.mNative + sourceRow, u, st.mStepU};
                if constexpr (sizeof(Pixel) == 4)
                    BlendRows::StretchOverLanesRow(d, st.mDest.mWidth, walk);
                else
                    BlendRows::StretchOverMasksRow(d, st.mDest.mWidth, walk, st.mMask);
                continue;
            }
        }
        for (int count = st.mDest.mWidth; count > 0; --count, d += step, u += st.mStepU) {
            const uint32_t s = src.At(sourceRow + ptrdiff_t(u >> 16));
            const uint32_t dp = *d;
            uint32_t out = 0;
            if constexpr (kBlend == StretchBlend::Normal) {
                out = BlendRows::StretchOverMasks(dp, s, st.mMask);
            } else if constexpr (kBlend == StretchBlend::NormalLanes) {
                out = BlendRows::StretchOverLanes(dp, s);
            } else if constexpr (kBlend == StretchBlend::NormalTinted) {
                // Source alpha 200 under a colour alpha of 128 gives t = 200 * 128 / 255 = 100,
                // leaving the destination 156 parts of 256.
                const uint32_t t = st.mTintedAlpha[s >> 24];
                // Leaves the destination pixel unwritten; the loop header still advances d and u.
                if (t == 0)
                    continue;
                // The source is already multiplied by its own alpha, so it only needs the colour
                // factor. With t = 100, destination green 128, source green 96 and factor 128, the
                // result is (128 * 156 + 96 * 128) >> 8 = 126.
                for (int c = 0; c < 3; ++c) {
                    const uint32_t m = st.mMask[c];
                    out += (((dp & m) * (256 - t) + (s & m) * st.mFactor[c]) >> 8) & m;
                }
            } else {
                // Zero adds nothing to any channel, so the table lookups and the write are
                // skipped.
                if (s == 0)
                    continue;
                for (int c = 0; c < 3; ++c) {
                    const uint32_t m = st.mMask[c];
                    const int sh = st.mShift[c];
                    uint32_t index;
                    // The plain sum can be taken in place and shifted once. The tinted one brings
                    // the source down to a small number before scaling: 31 with factor 255 gives
                    // 30.
                    if constexpr (kBlend == StretchBlend::Additive)
                        index = ((dp & m) + (s & m)) >> sh;
                    else
                        index = ((dp & m) >> sh) + ((((s & m) >> sh) * st.mFactor[c]) >> 8);
                    // The table clamps the sum: 20 + 15 in a 5-bit channel looks up entry 35 and
                    // yields 31.
                    out |= uint32_t(st.mSaturate[c][index]) << sh;
                }
            }
            *d = Pixel(out);
        }
    }
}

// Fixes the blend at compile time, after StretchWithSource has fixed the pixel type from the
// depth.
template <typename Pixel, typename Source>
void StretchWithBlend(const StretchSpans& st, StretchBlend blend, const Source& src) {
    switch (blend) {
    case StretchBlend::Normal: return StretchRows<Pixel, StretchBlend::Normal>(st, src);
    case StretchBlend::NormalLanes:
        // Keeps a 16-bit lanes loop from being compiled. The Normal fallback gives a 16-bit call a
        // valid loop, though StretchSurface asks for lanes only at 32 bits.
        if constexpr (sizeof(Pixel) == 4)
            return StretchRows<Pixel, StretchBlend::NormalLanes>(st, src);
        return StretchRows<Pixel, StretchBlend::Normal>(st, src);
    case StretchBlend::NormalTinted: return StretchRows<Pixel, StretchBlend::NormalTinted>(st, src);
    case StretchBlend::Additive: return StretchRows<Pixel, StretchBlend::Additive>(st, src);
    case StretchBlend::AdditiveTinted: return StretchRows<Pixel, StretchBlend::AdditiveTinted>(st, src);
    }
}

template <typename Source>
void StretchWithSource(const StretchSpans& st, int depth, StretchBlend blend, const Source& src) {
    if (depth == 16)
        StretchWithBlend<uint16_t>(st, blend, src);
    else if (depth == 32)
        StretchWithBlend<uint32_t>(st, blend, src);
}

// True when every sample of `count` steps from `start` lies in [0, size).
bool SamplesInside(int64_t start, int64_t step, int count, int size) {
    // Positions change evenly, so the two ends bound everything between them. Start 0.5, step 1.5
    // and count 4 end at 5.0, so the size must be at least 6. Negative positions shift down to -1
    // or less and are caught.
    const int64_t first = start >> 16, last = (start + step * (count - 1)) >> 16;
    return std::min(first, last) >= 0 && std::max(first, last) < size;
}

} // namespace

// Works out the 16.16 walk first because the bounds check needs it, then fills StretchSpans, tries
// the one-to-one shortcut and finally picks a blend. The pixel loops do no bounds tests of their
// own, so the SamplesInside checks must pass before any of them runs.
void StretchSurface(const SurfaceCanvas& canvas, const SurfaceBltSource& source, const Rect& cd, const FRect& cs,
                    const Color& color, int drawMode, bool mirror) {
    const SurfaceTarget& target = canvas.mTarget;
    StretchSpans st{};
    st.mStartU = ToFixed16(cs.mX);
    st.mStartV = ToFixed16(cs.mY);
    // Source pixels per destination pixel: 100 columns spread over 200 give 0x8000, so each source
    // column is sampled twice.
    st.mStepU = TruncFar(cs.mWidth * 65536.0 / cd.mWidth);
    st.mStepV = TruncFar(cs.mHeight * 65536.0 / cd.mHeight);
    // The caller keeps the source rectangle in the source; a call that would read outside draws nothing.
    if (target.mFirstPixel == nullptr || source.mNative == nullptr || canvas.mSaturate[0] == nullptr ||
        canvas.mSaturate[1] == nullptr || canvas.mSaturate[2] == nullptr ||
        !SamplesInside(st.mStartU, st.mStepU, cd.mWidth, source.mWidth) ||
        !SamplesInside(st.mStartV, st.mStepV, cd.mHeight, source.mHeight))
        return;
    st.mFirstPixel = target.mFirstPixel;
    st.mRowAdvance = target.mRowAdvance;
    st.mDest = cd;
    st.mMirror = mirror;
    // Source rows lie back to back with no padding, so the width is also the distance between
    // rows, for native values and palette indices alike.
    st.mSourcePitch = source.mWidth;
    const int alpha = int(Channel8(color.mAlpha));
    const int colour[3] = {int(Channel8(color.mRed)), int(Channel8(color.mGreen)), int(Channel8(color.mBlue))};
    for (int c = 0; c < 3; ++c) {
        st.mMask[c] = canvas.Mask(c);
        st.mShift[c] = canvas.mShift[c];
        st.mSaturate[c] = canvas.mSaturate[c];
        st.mFactor[c] = uint32_t(TintFactor(colour[c], alpha));
    }
    const bool white = color == Color::White;
    // At most 255 * 255 / 255 = 255, so each entry fits its byte.
    if (!white)
        for (int a = 0; a < 256; ++a)
            st.mTintedAlpha[a] = uint8_t(a * alpha / 255);
    // The lane forms have the 8-8-8 positions built in and take no masks, so all three masks must
    // match exactly.
    const bool lanes = target.mBitsPerPixel == 32 && target.mRedMask == 0x00FF0000u &&
                       target.mGreenMask == 0x0000FF00u && target.mBlueMask == 0x000000FFu;
    // Both steps must be exactly one pixel, since the run-length blit takes whole source
    // coordinates and has no step.
    const bool unit = !mirror && st.mStepU == int64_t(1) << 16 && st.mStepV == int64_t(1) << 16;
    if (unit && lanes && white && drawMode == DRAWMODE_NORMAL && source.mRuns != nullptr &&
        source.mIndices == nullptr) {
        // One source pixel per destination pixel, untinted: the same blend as the run-length blit, which
        // copies opaque runs whole.
        BltSurfaceAlpha(canvas, source, cd.mX, cd.mY,
                        Rect(int(st.mStartU >> 16), int(st.mStartV >> 16), cd.mWidth, cd.mHeight), color, false);
        return;
    }
    // A step of exactly one column samples (u >> 16) + j, whatever u's fraction.
    st.mUnitTintedLanes = lanes && !mirror && st.mStepU == int64_t(1) << 16;
    // Filled for every blend but read only by the tinted unit rows, which take the colour from
    // here instead of from mFactor.
    st.mTint = BlendRows::StretchTint{uint32_t(alpha), {st.mFactor[0], st.mFactor[1], st.mFactor[2]}};
    const StretchBlend blend =
        drawMode == DRAWMODE_NORMAL
            ? (white ? (lanes ? StretchBlend::NormalLanes : StretchBlend::Normal) : StretchBlend::NormalTinted)
            : (white ? StretchBlend::Additive : StretchBlend::AdditiveTinted);
    // With indices present, mNative is the 256-entry colour table and not the pixels, so the two
    // cases must not be swapped.
    if (source.mIndices != nullptr)
        StretchWithSource(st, target.mBitsPerPixel, blend, PaletteNatives{source.mIndices, source.mNative});
    else
        StretchWithSource(st, target.mBitsPerPixel, blend, DirectNatives{source.mNative});
}

} // namespace Kavo
