// The surface image's unscaled blits: the frame around the loops of surface_blt, with the choice
// between the volatile, DirectDraw, copy and run-length roads of the normal blit.
#include "kavo/app/dd_interface.h"
#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/image_cast.h"
#include "kavo/graphics/surface_blt.h"

namespace Kavo {

namespace {

// The source's native values in the display's layout, through its colour indices when palettised;
// none when its pixels cannot be read.
SurfaceBltSource NativeSource(MemoryImage& source, const NativeDisplay& display) {
    SurfaceBltSource s;
    s.mWidth = source.mWidth;
    s.mHeight = source.mHeight;
    s.mNative = source.GetBlendColors(display);
    if (source.GetColorTable())
        s.mIndices = source.GetColorIndices();
    return s;
}

// Marks the source drawn: the memory image it is, with its bits committed; null for any other image.
MemoryImage* DrawnSource(Image* src) {
    src->mDrawn = true;
    MemoryImage* source = AsMemoryImage(src);
    if (source != nullptr)
        source->CommitBits();
    return source;
}

// Runs loop(canvas, source) on the locked surface with the source's native values; nothing on a
// video-only image, when the lock fails or when the source's pixels cannot be read.
template <typename Loop>
void WithNativeSource(DDImage& image, MemoryImage& source, Loop loop) {
    if (image.IsVideoOnly())
        return;
    DDImage::LockedSurface lock(image);
    if (!lock)
        return;
    SurfaceBltSource s = NativeSource(source, *image.GetDisplay());
    if (s.mNative != nullptr)
        loop(lock.Canvas(), s);
}

} // namespace

void DDImage::NormalBlt(Image* src, int x, int y, const Rect& srcRect, const Color& color) {
    MemoryImage* source = DrawnSource(src);
    if (source == nullptr)
        return;
    DDImage* surfaceSource = AsDDImage(source);
    const bool sourceOnSurface = surfaceSource != nullptr && surfaceSource->mSurface != nullptr;
    const bool untinted = color == Color::White;

    if (source->IsVolatile() && !sourceOnSurface && !mVideoOnly && untinted) {
        // Often-changing sources are blended from their bits, without preparing native or run data.
        SurfaceBltSource s;
        s.mWidth = source->mWidth;
        s.mHeight = source->mHeight;
        if (source->GetColorTable()) {
            s.mArgb = source->GetColorTable();
            s.mIndices = source->GetColorIndices();
        } else {
            s.mArgb = source->GetBits();
        }
        LockedSurface lock(*this);
        if (lock)
            BltSurfaceVolatile(lock.Canvas(), s, x, y, srcRect);
        return;
    }
    if (!source->HasAlpha() && untinted && sourceOnSurface && (mVideoMemory || !surfaceSource->mVideoMemory)) {
        BltThroughDirectDraw(*surfaceSource, Rect(x, y, srcRect.mWidth, srcRect.mHeight), srcRect);
        return;
    }
    WithNativeSource(*this, *source, [&](const SurfaceCanvas& canvas, SurfaceBltSource& s) {
        if (!source->HasAlpha() && untinted) {
            BltSurfaceCopy(canvas, s, x, y, srcRect, source->HasTrans());
        } else {
            s.mRuns = source->GetRLAlphaData();
            BltSurfaceAlpha(canvas, s, x, y, srcRect, color, false);
        }
    });
}

void DDImage::NormalMirrorBlt(Image* src, int x, int y, const Rect& srcRect, const Color& color) {
    MemoryImage* source = DrawnSource(src);
    if (source == nullptr)
        return;
    WithNativeSource(*this, *source, [&](const SurfaceCanvas& canvas, SurfaceBltSource& s) {
        s.mRuns = source->GetRLAlphaData();
        BltSurfaceAlpha(canvas, s, x, y, srcRect, color, true);
    });
}

namespace {

// The frame of the additive and multiply blits: native values and the black-or-not runs.
template <typename Loop>
void RunAdditiveFrame(DDImage& image, Image* src, Loop loop) {
    src->mDrawn = true;
    MemoryImage* source = AsMemoryImage(src);
    if (source == nullptr)
        return;
    source->CommitBits();
    WithNativeSource(image, *source, [&](const SurfaceCanvas& canvas, SurfaceBltSource& s) {
        s.mRuns = source->GetRLAdditiveData(*image.GetDisplay());
        if (s.mRuns != nullptr)
            loop(canvas, s);
    });
}

} // namespace

void DDImage::AdditiveBlt(Image* src, int x, int y, const Rect& srcRect, const Color& color) {
    RunAdditiveFrame(*this, src, [&](const SurfaceCanvas& canvas, const SurfaceBltSource& s) {
        BltSurfaceAdditive(canvas, s, x, y, srcRect, color, false);
    });
}

void DDImage::AdditiveMirrorBlt(Image* src, int x, int y, const Rect& srcRect, const Color& color) {
    RunAdditiveFrame(*this, src, [&](const SurfaceCanvas& canvas, const SurfaceBltSource& s) {
        BltSurfaceAdditive(canvas, s, x, y, srcRect, color, true);
    });
}

void DDImage::MultiplyBlt(Image* src, int x, int y, const Rect& srcRect, const Color&) {
    RunAdditiveFrame(*this, src, [&](const SurfaceCanvas& canvas, const SurfaceBltSource& s) {
        BltSurfaceMultiply(canvas, s, x, y, srcRect);
    });
}

} // namespace Kavo
