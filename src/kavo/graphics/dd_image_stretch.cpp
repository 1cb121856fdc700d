// The surface image's stretched and mirrored-stretched blits: DirectDraw's own stretch for a plain
// copy between surfaces, the nearest-sample loops of surface_stretch, or a filtered stretch into a
// scratch image that is then blitted.
#include <algorithm>

#include "kavo/app/d3d_interface.h"
#include "kavo/app/dd_interface.h"
#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/fixed_point.h"
#include "kavo/graphics/surface_stretch.h"

namespace Kavo {

namespace {

// The filtered stretch's intermediate, kept by the drawing thread so that the road allocates only when it
// needs a larger picture than before. It belongs to no application.
MemoryImage& FilteredScratch(int width, int height) {
    thread_local MemoryImage scratch(nullptr);
    if (scratch.mWidth != width || scratch.mHeight != height || !scratch.HasBits()) {
        scratch.Create(width, height);
        scratch.GetBits();
    } else {
        std::fill_n(scratch.GetBits(), scratch.GetPixelCount(), 0u);
        scratch.BitsChanged();
    }
    return scratch;
}

} // namespace

void DDImage::SurfaceStretchBlt(Image* srcImage, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                                const Color& color, int drawMode, bool fastStretch, bool mirror) {
    srcImage->mDrawn = true;
    CommitBits();
    if (Check3D(this)) {
        Direct3D().StretchBlt(srcImage, destRect, srcRect, clip, color, drawMode, fastStretch, mirror);
        return;
    }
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
        const DrawRoad road = ChooseDrawRoad();
        if (road == DrawRoad::Memory)
            MemoryImage::StretchBlt(srcImage, destRect, srcRect, clip, color, drawMode, fastStretch);
        if (road != DrawRoad::Surface)
            return;
        if (src == nullptr)
            return;
        MemoryImage& filtered = FilteredScratch(cd.mWidth, cd.mHeight);
        filtered.SlowStretchBlt(src, Rect(0, 0, cd.mWidth, cd.mHeight), cs);
        Blt(&filtered, cd.mX, cd.mY, Rect(0, 0, cd.mWidth, cd.mHeight), color, drawMode);
        EndSurfaceDraw();
        return;
    }

    if (!mirror && surfaceSource != nullptr && color == Color::White && drawMode == DRAWMODE_NORMAL &&
        !surfaceSource->HasAlpha() && surfaceSource->GetSurface() != nullptr) {
        if (GetSurface() != nullptr) {
            platform::RECT to{cd.mX, cd.mY, cd.mX + cd.mWidth, cd.mY + cd.mHeight};
            platform::RECT from{SaturatingTrunc<int>(cs.mX), SaturatingTrunc<int>(cs.mY),
                                SaturatingTrunc<int>(cs.mX + cs.mWidth), SaturatingTrunc<int>(cs.mY + cs.mHeight)};
            if (!BltSurfaceThroughDirectDraw(to, *surfaceSource, from))
                return;
        }
        EndSurfaceDraw();
        return;
    }

    if (src != nullptr && mDDInterface != nullptr) {
        src->CommitBits();
        SurfaceBltSource source;
        source.mWidth = src->mWidth;
        source.mHeight = src->mHeight;
        source.mNative = src->GetBlendColors(*mDDInterface);
        if (src->GetColorTable())
            source.mIndices = src->GetColorIndices();
        if (source.mNative == nullptr)
            return;
        // A one-to-one untinted stretch is a blit: its opaque runs are copied whole.
        if (!mirror && color == Color::White && drawMode == DRAWMODE_NORMAL && cs.mWidth == cd.mWidth &&
            cs.mHeight == cd.mHeight && source.mIndices == nullptr)
            source.mRuns = src->GetRLAlphaData();
        LockedSurface lock(*this);
        if (!lock)
            return;
        StretchSurface(lock.Canvas(), source, cd, cs, color, drawMode, mirror);
    }
    EndSurfaceDraw();
}

} // namespace Kavo
