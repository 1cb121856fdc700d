// The surface image's unscaled blits: the frame around the loops of surface_blt, with the choice
// between the volatile, DirectDraw, copy and run-length roads of the normal blit.
#include "kavo/app/dd_interface.h"
#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/surface_blt.h"

namespace Kavo {

namespace {

// The source's native values in the display's layout, through its colour indices when palettised.
SurfaceBltSource NativeSource(MemoryImage& source, const NativeDisplay& display)
{
    SurfaceBltSource s;
    s.mWidth = source.mWidth;
    s.mHeight = source.mHeight;
    s.mNative = source.GetNativeAlphaData(display);
    if (source.mColorTable)
        s.mIndices = source.mColorIndices.get();
    return s;
}

// Marks the source drawn: the memory image it is, with its bits committed; null for any other image.
MemoryImage* DrawnSource(Image* src)
{
    src->mDrawn = true;
    auto* source = dynamic_cast<MemoryImage*>(src);
    if (source != nullptr)
        source->CommitBits();
    return source;
}

} // namespace

void DDImage::NormalBlt(Image* src, int x, int y, const Rect& srcRect, const Color& color)
{
    MemoryImage* source = DrawnSource(src);
    if (source == nullptr)
        return;
    auto* surfaceSource = dynamic_cast<DDImage*>(source);
    const bool sourceOnSurface = surfaceSource != nullptr && surfaceSource->mSurface != nullptr;
    const bool untinted = color == Color::White;

    if (source->mIsVolatile && !sourceOnSurface && !mVideoOnly && untinted) {
        // Often-changing sources are blended from their bits, without preparing native or run data.
        SurfaceBltSource s;
        s.mWidth = source->mWidth;
        s.mHeight = source->mHeight;
        if (source->mColorTable) {
            s.mArgb = source->mColorTable.get();
            s.mIndices = source->mColorIndices.get();
        } else {
            s.mArgb = source->GetBits();
        }
        LockedSurface lock(*this);
        if (lock)
            BltSurfaceVolatile(lock.Canvas(), s, x, y, srcRect);
        return;
    }
    if (!source->mHasAlpha && untinted && sourceOnSurface && (mVideoMemory || !surfaceSource->mVideoMemory)) {
        BltThroughDirectDraw(*surfaceSource, Rect(x, y, srcRect.mWidth, srcRect.mHeight), srcRect);
        return;
    }
    if (mVideoOnly)
        return;
    LockedSurface lock(*this);
    if (!lock)
        return;
    SurfaceBltSource s = NativeSource(*source, *mDDInterface);
    if (!source->mHasAlpha && untinted) {
        BltSurfaceCopy(lock.Canvas(), s, x, y, srcRect, source->mHasTrans);
    } else {
        s.mRuns = source->GetRLAlphaData();
        BltSurfaceAlpha(lock.Canvas(), s, x, y, srcRect, color, false);
    }
}

void DDImage::NormalMirrorBlt(Image* src, int x, int y, const Rect& srcRect, const Color& color)
{
    MemoryImage* source = DrawnSource(src);
    if (source == nullptr)
        return;
    if (mVideoOnly)
        return;
    LockedSurface lock(*this);
    if (!lock)
        return;
    SurfaceBltSource s = NativeSource(*source, *mDDInterface);
    s.mRuns = source->GetRLAlphaData();
    BltSurfaceAlpha(lock.Canvas(), s, x, y, srcRect, color, true);
}

namespace {

// The frame of the additive and multiply blits: native values and the black-or-not runs.
template <typename Loop>
void RunAdditiveFrame(DDImage& image, Image* src, Loop loop)
{
    src->mDrawn = true;
    auto* source = dynamic_cast<MemoryImage*>(src);
    if (image.mVideoOnly || source == nullptr)
        return;
    DDImage::LockedSurface lock(image);
    if (!lock)
        return;
    SurfaceBltSource s = NativeSource(*source, *image.mDDInterface);
    source->CommitBits();
    s.mRuns = source->GetRLAdditiveData(*image.mDDInterface);
    loop(lock.Canvas(), s);
}

} // namespace

void DDImage::AdditiveBlt(Image* src, int x, int y, const Rect& srcRect, const Color& color)
{
    RunAdditiveFrame(*this, src, [&](const SurfaceCanvas& canvas, const SurfaceBltSource& s) {
        BltSurfaceAdditive(canvas, s, x, y, srcRect, color, false);
    });
}

void DDImage::AdditiveMirrorBlt(Image* src, int x, int y, const Rect& srcRect, const Color& color)
{
    RunAdditiveFrame(*this, src, [&](const SurfaceCanvas& canvas, const SurfaceBltSource& s) {
        BltSurfaceAdditive(canvas, s, x, y, srcRect, color, true);
    });
}

void DDImage::MultiplyBlt(Image* src, int x, int y, const Rect& srcRect, const Color&)
{
    RunAdditiveFrame(*this, src, [&](const SurfaceCanvas& canvas, const SurfaceBltSource& s) {
        BltSurfaceMultiply(canvas, s, x, y, srcRect);
    });
}

} // namespace Kavo
