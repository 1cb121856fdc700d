// Stretched and mirrored-stretched blits onto the surface: DirectDraw's own
// stretch for a plain copy between surfaces, nearest-sample loops over the
// source's premultiplied native values in 16.16 fixed point, or a filtered
// stretch into a scratch image that is then blitted.
#include <algorithm>
#include <cmath>
#include <limits>

#include "kavo/app/dd_interface.h"
#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/surface_channels.h"
#include "kavo/graphics/surface_pixels.h"
#include "platform/video/direct_draw_surface.h"

namespace Kavo {

namespace {

// NormalLanes is Normal on a 32-bit surface of the standard masks, red and blue scaled in one product.
enum class StretchBlend { Normal, NormalLanes, NormalTinted, Additive, AdditiveTinted };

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
    int64_t mStartU, mStartV, mStepU, mStepV;
    ptrdiff_t mSourcePitch;
    uint32_t mMask[3];
    int mShift[3];
    const int* mSaturate[3];
    uint32_t mFactor[3];       // colour channel * colour alpha / 255
    uint8_t mTintedAlpha[256]; // source alpha * colour alpha / 255
};

template <typename Pixel, StretchBlend kBlend, typename Source>
void StretchRows(const StretchSpans& st, const Source& src)
{
    const int step = st.mMirror ? -1 : 1;
    const int startColumn = st.mMirror ? st.mDest.mX + st.mDest.mWidth - 1 : st.mDest.mX;
    Pixel* row = reinterpret_cast<Pixel*>(st.mFirstPixel) + ptrdiff_t(st.mDest.mY) * st.mRowAdvance + startColumn;
    int64_t v = st.mStartV;
    for (int n = 0; n < st.mDest.mHeight; ++n, row += st.mRowAdvance, v += st.mStepV) {
        const ptrdiff_t sourceRow = ptrdiff_t(v >> 16) * st.mSourcePitch;
        int64_t u = st.mStartU;
        Pixel* d = row;
        for (int count = st.mDest.mWidth; count > 0; --count, d += step, u += st.mStepU) {
            const uint32_t s = src.At(sourceRow + ptrdiff_t(u >> 16));
            const uint32_t dp = *d;
            uint32_t out = 0;
            if constexpr (kBlend == StretchBlend::Normal) {
                const uint32_t a = s >> 24;
                if (a == 0)
                    continue;
                for (uint32_t m : st.mMask)
                    out += (((dp & m) * (256 - a)) >> 8) & m;
                out += s;
            } else if constexpr (kBlend == StretchBlend::NormalLanes) {
                const uint32_t a = s >> 24;
                if (a == 0)
                    continue;
                const uint32_t k = 256 - a;
                out = ((((dp & 0x00FF00FFu) * k) >> 8) & 0x00FF00FFu) + ((((dp & 0x0000FF00u) * k) >> 8) & 0x0000FF00u) + s;
            } else if constexpr (kBlend == StretchBlend::NormalTinted) {
                const uint32_t t = st.mTintedAlpha[s >> 24];
                if (t == 0)
                    continue;
                for (int c = 0; c < 3; ++c) {
                    const uint32_t m = st.mMask[c];
                    out += (((dp & m) * (256 - t) + (s & m) * st.mFactor[c]) >> 8) & m;
                }
            } else {
                if (s == 0)
                    continue;
                for (int c = 0; c < 3; ++c) {
                    const uint32_t m = st.mMask[c];
                    const int sh = st.mShift[c];
                    uint32_t index;
                    if constexpr (kBlend == StretchBlend::Additive)
                        index = ((dp & m) + (s & m)) >> sh;
                    else
                        index = ((dp & m) >> sh) + ((((s & m) >> sh) * st.mFactor[c]) >> 8);
                    out |= uint32_t(st.mSaturate[c][index]) << sh;
                }
            }
            *d = Pixel(out);
        }
    }
}

template <typename Pixel, typename Source>
void StretchWithBlend(const StretchSpans& st, StretchBlend blend, const Source& src)
{
    switch (blend) {
    case StretchBlend::Normal: return StretchRows<Pixel, StretchBlend::Normal>(st, src);
    case StretchBlend::NormalLanes:
        if constexpr (sizeof(Pixel) == 4)
            return StretchRows<Pixel, StretchBlend::NormalLanes>(st, src);
        return StretchRows<Pixel, StretchBlend::Normal>(st, src);
    case StretchBlend::NormalTinted: return StretchRows<Pixel, StretchBlend::NormalTinted>(st, src);
    case StretchBlend::Additive: return StretchRows<Pixel, StretchBlend::Additive>(st, src);
    case StretchBlend::AdditiveTinted: return StretchRows<Pixel, StretchBlend::AdditiveTinted>(st, src);
    }
}

template <typename Source>
void StretchWithSource(const StretchSpans& st, int depth, StretchBlend blend, const Source& src)
{
    if (depth == 16)
        StretchWithBlend<uint16_t>(st, blend, src);
    else if (depth == 32)
        StretchWithBlend<uint32_t>(st, blend, src);
}

// Truncated toward zero; far values stay far without leaving 64 bits.
int64_t Truncated(double value)
{
    return int64_t(std::clamp(value, -7.0e13, 7.0e13));
}

int64_t ToFixed(double value) { return Truncated(value * 65536.0); }

int TruncToInt(double value)
{
    return int(std::clamp(value, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

// True when every sample of `count` steps from `start` lies in [0, size).
bool SamplesInside(int64_t start, int64_t step, int count, int size)
{
    const int64_t first = start >> 16, last = (start + step * (count - 1)) >> 16;
    return std::min(first, last) >= 0 && std::max(first, last) < size;
}

// The filtered stretch's intermediate, kept by the drawing thread so that the road allocates only when it
// needs a larger picture than before. It belongs to no application.
MemoryImage& FilteredScratch(int width, int height)
{
    thread_local MemoryImage scratch(nullptr);
    if (scratch.mWidth != width || scratch.mHeight != height || !scratch.mBits) {
        scratch.Create(width, height);
        scratch.GetBits();
    } else {
        std::fill_n(scratch.mBits.get(), scratch.GetPixelCount(), 0u);
        scratch.BitsChanged();
    }
    return scratch;
}

} // namespace

bool DDImage::RelockSurface()
{
    mLockedSurfaceDesc = platform::DDSURFACEDESC{};
    if (mSurface != nullptr && !platform::dd_failed(mSurface->Lock(nullptr, &mLockedSurfaceDesc, platform::DDLOCK_WAIT)))
        return true;
    mLockedSurfaceDesc = platform::DDSURFACEDESC{};
    return false;
}

void DDImage::SurfaceStretchBlt(Image* srcImage, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                                const Color& color, int drawMode, bool fastStretch, bool mirror)
{
    // A clip reaching past the image is the caller's error; the loops never write outside the surface.
    const Rect safeClip = clip.Intersection(Rect(0, 0, mWidth, mHeight));
    FRect cs;
    Rect cd;
    const bool visible = mirror ? StretchBltMirrorHelper(srcRect, safeClip, destRect, cs, cd)
                                : StretchBltClipHelper(srcRect, safeClip, destRect, cs, cd);
    if (!visible)
        return;
    auto* surfaceSource = dynamic_cast<DDImage*>(srcImage);
    auto* src = dynamic_cast<MemoryImage*>(srcImage);

    if (!fastStretch && !mirror) {
        if (mHasAlpha || mHasTrans || (mDDInterface != nullptr && mDDInterface->mIs3D)) {
            MemoryImage::StretchBlt(srcImage, destRect, srcRect, clip, color, drawMode, fastStretch);
            return;
        }
        if (src == nullptr)
            return;
        MemoryImage& filtered = FilteredScratch(cd.mWidth, cd.mHeight);
        filtered.SlowStretchBlt(src, Rect(0, 0, cd.mWidth, cd.mHeight), cs);
        Blt(&filtered, cd.mX, cd.mY, Rect(0, 0, cd.mWidth, cd.mHeight), color, drawMode);
        EndSurfaceDraw();
        return;
    }

    if (!mirror && surfaceSource != nullptr && color == Color::White && drawMode == DRAWMODE_NORMAL &&
        !surfaceSource->mHasAlpha && surfaceSource->GetSurface() != nullptr) {
        if (platform::DirectDrawSurface* surface = GetSurface()) {
            platform::RECT to{cd.mX, cd.mY, cd.mX + cd.mWidth, cd.mY + cd.mHeight};
            platform::RECT from{TruncToInt(cs.mX), TruncToInt(cs.mY), TruncToInt(cs.mX + cs.mWidth),
                                TruncToInt(cs.mY + cs.mHeight)};
            const uint32_t flags = platform::DDBLT_WAIT | (surfaceSource->mHasTrans ? platform::DDBLT_KEYSRC : 0u);
            if (mLockCount > 0)
                surface->Unlock(nullptr);
            // Our blitter takes no effects record.
            surface->Blt(&to, surfaceSource->mSurface, &from, flags, nullptr);
            if (mLockCount > 0 && !RelockSurface())
                return;
        }
        EndSurfaceDraw();
        return;
    }

    if (src != nullptr && mDDInterface != nullptr) {
        src->CommitBits();
        const uint32_t* native = src->GetNativeAlphaData(*mDDInterface);
        if (!LockSurface())
            return;
        const SurfaceTarget target = SurfaceTarget::FromDesc(mLockedSurfaceDesc);
        StretchSpans st{};
        st.mStartU = ToFixed(cs.mX);
        st.mStartV = ToFixed(cs.mY);
        st.mStepU = Truncated(cs.mWidth * 65536.0 / cd.mWidth);
        st.mStepV = Truncated(cs.mHeight * 65536.0 / cd.mHeight);
        SurfaceChannels channels;
        // The caller keeps the source rectangle in the source; a call that would read outside draws nothing.
        if (target.mFirstPixel != nullptr && SurfaceChannels::From(target, mDDInterface, channels) &&
            SamplesInside(st.mStartU, st.mStepU, cd.mWidth, src->mWidth) &&
            SamplesInside(st.mStartV, st.mStepV, cd.mHeight, src->mHeight)) {
            st.mFirstPixel = target.mFirstPixel;
            st.mRowAdvance = target.mRowAdvance;
            st.mDest = cd;
            st.mMirror = mirror;
            st.mSourcePitch = src->mWidth;
            const SurfaceChannel* each[3] = {&channels.mRed, &channels.mGreen, &channels.mBlue};
            const int colour[3] = {ClampChannel(color.mRed), ClampChannel(color.mGreen), ClampChannel(color.mBlue)};
            const int alpha = ClampChannel(color.mAlpha);
            for (int c = 0; c < 3; ++c) {
                st.mMask[c] = each[c]->mMask;
                st.mShift[c] = each[c]->mShift;
                st.mSaturate[c] = each[c]->mSaturate;
                st.mFactor[c] = uint32_t(TintFactor(colour[c], alpha));
            }
            const bool white = color == Color::White;
            if (!white)
                for (int a = 0; a < 256; ++a)
                    st.mTintedAlpha[a] = uint8_t(a * alpha / 255);
            const bool lanes = target.mBitsPerPixel == 32 && target.mRedMask == 0x00FF0000u &&
                               target.mGreenMask == 0x0000FF00u && target.mBlueMask == 0x000000FFu;
            const StretchBlend blend =
                drawMode == DRAWMODE_NORMAL
                    ? (white ? (lanes ? StretchBlend::NormalLanes : StretchBlend::Normal) : StretchBlend::NormalTinted)
                    : (white ? StretchBlend::Additive : StretchBlend::AdditiveTinted);
            if (src->mColorTable)
                StretchWithSource(st, target.mBitsPerPixel, blend, PaletteNatives{src->mColorIndices.get(), native});
            else
                StretchWithSource(st, target.mBitsPerPixel, blend, DirectNatives{native});
        }
        UnlockSurface();
    }
    EndSurfaceDraw();
}

} // namespace Kavo
