// The drawing entries of the surface image: each call picks its road (Direct3D, DirectDraw's
// blitter, the surface loops or the memory image's drawing on the bits).
#include <algorithm>
#include <vector>

#include "kavo/app/d3d_interface.h"
#include "kavo/app/dd_interface.h"
#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/surface_fill.h"
#include "kavo/graphics/surface_layouts.h"
#include "platform/video/direct_draw_surface.h"

namespace Kavo {

using namespace platform;

// --- Roads ------------------------------------------------------------------------------------

DDImage::DrawRoad DDImage::ChooseDrawRoad(bool cursorAreasOnSurface) {
    // The commit comes before the alpha and transparency flags are read below, so the road is
    // chosen from committed bits.
    CommitBits();
    if (Check3D(this))
        return DrawRoad::Direct3D;
    const bool display3D = mDDInterface != nullptr && mDDInterface->Is3D();
    // Take an opaque cursor-area image while the display is in 3D mode. Blt passes true, so the
    // last term is false and the image can go to its surface; FillRect leaves the default false,
    // so the same image is drawn on its bits. Partial alpha or transparency sends it to the bits
    // in either case.
    const bool onBits = mHasAlpha || mHasTrans || (display3D && !(cursorAreasOnSurface && IsCursorAreaImage()));
    // An image whose surface cannot be made keeps drawing on its bits; bits that cannot be read
    // (the surface keeps the pixels) are not drawn on.
    if (!onBits && GetSurface() != nullptr)
        return DrawRoad::Surface;
    // GetBits may have to read the pixels back from the surface, so it is asked last, once the
    // surface road is ruled out.
    return GetBits() != nullptr ? DrawRoad::Memory : DrawRoad::Nothing;
}

// Dereferences the display without a test. Callers come here after Check3D held or ChooseDrawRoad
// gave Direct3D.
D3DInterface& DDImage::Direct3D() const { return mDDInterface->GetD3DInterface(); }

bool DDImage::IsCursorAreaImage() const { return mDDInterface != nullptr && mDDInterface->IsCursorAreaImage(this); }

void DDImage::EndSurfaceDraw() {
    if (mSurface != nullptr)
        DeleteAllNonSurfaceData();
}

DDImage::LockedSurface::LockedSurface(DDImage& image) : mImage(image) {
    DDInterface* display = image.mDDInterface;
    // The order matters: the surface is made before it is locked, and the lock is the last
    // condition. When an earlier test fails no lock has been taken, so mLocked stays false and the
    // destructor has nothing to undo.
    if (display == nullptr || image.GetSurface() == nullptr || !image.LockSurface())
        return;
    mLocked = true;
    // The canvas is built after LockSurface because the first lock fills mLockedSurfaceDesc, which
    // describes the pixels the loops write to.
    mCanvas = display->CanvasOf(image.mLockedSurfaceDesc);
}

DDImage::LockedSurface::~LockedSurface() {
    // Gives back just the one lock this object took, so an outer lock on the same image keeps its
    // count.
    if (mLocked)
        mImage.UnlockSurface();
}

void DDImage::BltThroughDirectDraw(DDImage& source, const Rect& dest, const Rect& srcRect) {
    // GetSurface may make the source's surface here. The shared blit below reads mSurface of both
    // images directly, so both must exist before it is called.
    DirectDrawSurface* from = source.GetSurface();
    if (GetSurface() == nullptr || from == nullptr)
        return;
    // A RECT holds edges, with right and bottom one past the last pixel: a dest at (10, 20) of 30
    // by 40 becomes {10, 20, 40, 60}.
    RECT destRect{dest.mX, dest.mY, dest.mX + dest.mWidth, dest.mY + dest.mHeight};
    RECT fromRect{srcRect.mX, srcRect.mY, srcRect.mX + srcRect.mWidth, srcRect.mY + srcRect.mHeight};
    BltSurfaceThroughDirectDraw(destRect, source, fromRect);
}

bool DDImage::BltSurfaceThroughDirectDraw(RECT& dest, const DDImage& source, RECT& srcRect) {
    // A lock held by the caller lets go around the blit; the count stays.
    if (mLockCount > 0)
        mSurface->Unlock(nullptr);
    // With the key flag, source pixels of the colour key are skipped and the target shows through;
    // an image without transparency is copied whole.
    const uint32_t flags = DDBLT_WAIT | (source.mHasTrans ? DDBLT_KEYSRC : 0u);
    // Our blitter takes no effects record; its result is not judged.
    mSurface->Blt(&dest, source.mSurface, &srcRect, flags);
    // With no outer lock the surface is left unlocked, as it was found. With one, the caller still
    // expects to reach the pixels, so the lock is taken again and its failure is reported.
    return mLockCount == 0 || RelockSurface();
}

// --- Entries ----------------------------------------------------------------------------------

namespace {

// The rasterizer on the locked surface: runs `raster(clip within the surface, first pixel, pitch,
// layout code)`, then ends the surface draw. False when the memory image must draw instead: no
// surface, or a layout the rasterizer has no code for (it must not get 32-bit pixels: the memory
// image draws on the bits). A lock that fails draws nothing and gives true.
template <typename Raster>
bool RasterOnSurface(DDImage& image, const Rect& clip, Raster raster) {
    if (image.GetSurface() == nullptr)
        return false;
    {
        // The inner block bounds the lock: canvas and t refer into it, and leaving the block by
        // any path unlocks the surface.
        DDImage::LockedSurface lock(image);
        if (!lock)
            return true;
        const SurfaceCanvas& canvas = lock.Canvas();
        const SurfaceTarget& t = canvas.mTarget;
        const int code = RasterFormatCode(t.mBitsPerPixel, t.mRedMask, t.mGreenMask, t.mBlueMask);
        // Nothing has been drawn yet, so the memory copies are kept. The lock is released on this
        // return, before the caller falls back to the memory image.
        if (code == 0)
            return false;
        // The raster code receives the clip already cut to the surface, so a clip reaching past an
        // edge does not lead it outside the locked pixels.
        raster(SurfaceLayouts::ClipToArea(clip, 0, 0, canvas.mWidth, canvas.mHeight), t.mFirstPixel, t.mPitch, code);
    }
    // Reached after the unlock and just when the rasterizer ran. A failed lock or an unknown
    // layout returns earlier and leaves the memory copies in place.
    image.EndSurfaceDraw();
    return true;
}

} // namespace

bool DDImage::PolyFill(const Point* vertices, int count, const Rect& clip, const Color& color, int drawMode,
                       int offsetX, int offsetY, int) {
    // Off the 3D road the polygon is not drawn at all, and the false result tells the caller so.
    if (!Check3D(this))
        return false;
    Direct3D().FillPoly(vertices, count, clip, color, drawMode, offsetX, offsetY);
    return true;
}

void DDImage::FillRect(const Rect& rect, const Color& color, int drawMode) {
    switch (ChooseDrawRoad()) {
    case DrawRoad::Direct3D: Direct3D().FillRect(rect, color, drawMode); return;
    case DrawRoad::Memory: MemoryImage::FillRect(rect, color, drawMode); return;
    case DrawRoad::Nothing: return;
    case DrawRoad::Surface:
        if (drawMode == DRAWMODE_NORMAL)
            NormalFillRect(rect, color);
        else if (drawMode == DRAWMODE_ADDITIVE)
            AdditiveFillRect(rect, color);
        EndSurfaceDraw();
        return;
    }
}

void DDImage::Blt(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode) {
    const Rect dest = SurfaceLayouts::ClipToArea(Rect(x, y, srcRect.mWidth, srcRect.mHeight), 0, 0, mWidth, mHeight);
    if (dest.mWidth <= 0 || dest.mHeight <= 0)
        return;
    src->mDrawn = true;
    // What was cut from the left or top of the destination is skipped in the source too. A 20 by
    // 10 source rectangle at (0, 0) drawn at x = -5 gives dest (0, 0, 15, 10), and the source
    // rectangle starts at x = 5 with width 15.
    const Rect clipped(srcRect.mX + (dest.mX - x), srcRect.mY + (dest.mY - y), dest.mWidth, dest.mHeight);
    switch (ChooseDrawRoad(true)) {
    case DrawRoad::Direct3D: {
        auto* surfaceSource = dynamic_cast<DDImage*>(src);
        // DirectDraw's blitter copies a plain rectangle, so it is used when no transform is
        // pending, the mode is normal, there is no tint and the source has no partial alpha. The
        // source must already have a surface; none is made for this test. Everything else goes
        // through Direct3D.
        if (surfaceSource != nullptr && surfaceSource->mSurface != nullptr && Direct3D().mTransformStack.empty() &&
            drawMode == DRAWMODE_NORMAL && color == Color::White && !surfaceSource->mHasAlpha)
            BltThroughDirectDraw(*surfaceSource, dest, clipped);
        else
            Direct3D().Blt(src, float(dest.mX), float(dest.mY), clipped, color, drawMode, false);
        return;
    }
    case DrawRoad::Memory: MemoryImage::Blt(src, dest.mX, dest.mY, clipped, color, drawMode); return;
    case DrawRoad::Nothing: return;
    case DrawRoad::Surface:
        if (drawMode == DRAWMODE_NORMAL)
            NormalBlt(src, dest.mX, dest.mY, clipped, color);
        else if (drawMode == DRAWMODE_ADDITIVE)
            AdditiveBlt(src, dest.mX, dest.mY, clipped, color);
        else if (drawMode == DRAWMODE_MULTIPLY)
            MultiplyBlt(src, dest.mX, dest.mY, clipped, color);
        EndSurfaceDraw();
        return;
    }
}

void DDImage::BltMirror(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode) {
    CommitBits();
    if (Check3D(this)) {
        Direct3D().BltMirror(src, float(x), float(y), srcRect, color, drawMode, false);
        return;
    }
    // The mirrored blit draws on the surface whatever the image's alpha. Without one (an image with
    // partial alpha never gets one) it draws nothing, and the bits stay: the memory image has no
    // mirrored blit.
    if (GetSurface() == nullptr) {
        MemoryImage::BltMirror(src, x, y, srcRect, color, drawMode);
        return;
    }
    if (drawMode == DRAWMODE_NORMAL)
        NormalMirrorBlt(src, x, y, srcRect, color);
    else if (drawMode == DRAWMODE_ADDITIVE)
        AdditiveMirrorBlt(src, x, y, srcRect, color);
    EndSurfaceDraw();
}

void DDImage::BltF(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                   int drawMode) {
    src->mDrawn = true;
    if (!Check3D(this)) {
        // Without Direct3D the fractional position is handled by the rotated blit, with an angle
        // of zero.
        BltRotated(src, x, y, srcRect, clip, color, drawMode, 0.0, 0.0f, 0.0f);
        return;
    }
    const FRect dest(x, y, srcRect.mWidth, srcRect.mHeight);
    const FRect inside = dest.Intersection(FRect(clip.mX, clip.mY, clip.mWidth, clip.mHeight));
    // An intersection as large as dest means the clip cuts nothing, so the plain blit will do. A
    // 20 wide source at x = 90.5 under a clip ending at 100 leaves 9.5 and takes the clipping
    // blit; an empty intersection draws nothing.
    if (inside.mWidth == dest.mWidth && inside.mHeight == dest.mHeight)
        Direct3D().Blt(src, x, y, srcRect, color, drawMode, true);
    else if (inside.mWidth != 0 && inside.mHeight != 0)
        Direct3D().BltClipF(src, x, y, srcRect, clip, color, drawMode);
}

void DDImage::BltMatrix(Image* src, float x, float y, const Matrix3& matrix, const Rect& clip, const Color& color,
                        int drawMode, const Rect& srcRect, bool blend) {
    src->mDrawn = true;
    if (Check3D(this)) {
        Direct3D().BltTransformed(src, clip, color, drawMode, srcRect, matrix, blend, x, y, true);
        return;
    }
    const bool drawn = RasterOnSurface(*this, clip, [&](const Rect& inside, uint8_t* bits, int pitch, int code) {
        BltMatrixHelper(this, src, x, y, matrix, inside, color, drawMode, srcRect, bits, pitch, code, blend);
    });
    // The memory image gets the caller's own clip, since the cut one exists just inside the raster
    // call.
    if (!drawn)
        MemoryImage::BltMatrix(src, x, y, matrix, clip, color, drawMode, srcRect, blend);
}

void DDImage::BltTrianglesTex(Image* texture, const TriVertex (*triangles)[3], int count, const Rect& clip,
                              const Color& color, int drawMode, float offsetX, float offsetY, bool blend) {
    // The texture may be null here; it is then passed on as null to whichever road draws.
    if (texture != nullptr)
        texture->mDrawn = true;
    if (Check3D(this)) {
        Direct3D().DrawTrianglesTex(triangles, count, color, drawMode, texture, offsetX, offsetY, blend);
        return;
    }
    const bool drawn = RasterOnSurface(*this, clip, [&](const Rect& inside, uint8_t* bits, int pitch, int code) {
        BltTrianglesTexHelper(this, texture, triangles, count, inside, color, drawMode, bits, pitch, code, offsetX,
                              offsetY, blend);
    });
    if (!drawn)
        MemoryImage::BltTrianglesTex(texture, triangles, count, clip, color, drawMode, offsetX, offsetY, blend);
}

void DDImage::FillScanLinesWithCoverage(const Span* spans, int count, const Color& color, int drawMode,
                                        const uint8_t* coverage, int coverX, int coverY, int coverWidth,
                                        int coverHeight) {
    // The 3D road reads the first span without a test, so an empty list has to stop here.
    if (count <= 0)
        return;
    if (Check3D(this)) {
        FillScanLinesThroughImage(spans, count, color, drawMode, coverage, coverX, coverY, coverWidth, coverHeight);
        return;
    }
    if (GetSurface() == nullptr) {
        MemoryImage::FillScanLinesWithCoverage(spans, count, color, drawMode, coverage, coverX, coverY, coverWidth,
                                               coverHeight);
        return;
    }
    {
        LockedSurface lock(*this);
        // Nothing was drawn, so the memory copies must survive: this return skips the
        // EndSurfaceDraw that follows the unlock.
        if (!lock)
            return;
        FillSurfaceCoverage(lock.Canvas(), spans, count, color, coverage, coverX, coverY, coverWidth, coverHeight);
    }
    EndSurfaceDraw();
}

void DDImage::FillScanLinesThroughImage(const Span* spans, int count, const Color& color, int drawMode,
                                        const uint8_t* coverage, int coverX, int coverY, int coverWidth,
                                        int coverHeight) {
    // Finds the box around all spans, with right and bottom inclusive. Spans at (10, 5) of width 4
    // and (8, 6) of width 3 give left 8, right 13, top 5 and bottom 6, so the patch is 6 by 2.
    int left = spans[0].mX, top = spans[0].mY, right = left + spans[0].mWidth - 1, bottom = top;
    for (int i = 1; i < count; ++i) {
        left = std::min(left, spans[i].mX);
        right = std::max(right, spans[i].mX + spans[i].mWidth - 1);
        top = std::min(top, spans[i].mY);
        bottom = std::max(bottom, spans[i].mY);
    }
    // Spans without any width leave right below left: a single one at x = 10 gives right = 9.
    // There is no patch to make then.
    if (right < left)
        return;
    // The caller's spans stay as they are: the moved ones are a copy.
    std::vector<Span> moved(spans, spans + count);
    for (Span& span : moved) {
        span.mX -= left;
        span.mY -= top;
    }
    MemoryImage patch;
    patch.Create(right - left + 1, bottom - top + 1);
    // The coverage origin moves by the same amount as the spans, so each pixel still meets its own
    // coverage value.
    patch.FillScanLinesWithCoverage(moved.data(), count, color, drawMode, coverage, coverX - left, coverY - top,
                                    coverWidth, coverHeight);
    // The colour is already in the patch, so the blit uses white to avoid tinting twice. Blt also
    // cuts the patch to this image, which lets spans lie partly outside it. The patch is a plain
    // memory image, so Blt sends it through Direct3D rather than DirectDraw's blitter.
    Blt(&patch, left, top, Rect(0, 0, patch.mWidth, patch.mHeight), Color::White, drawMode);
}

} // namespace Kavo
