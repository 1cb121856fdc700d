// The software cursor of the display: drawn into each presented frame and moved between presents
// on the primary surface through the two save buffers.
#include "kavo/app/dd_interface.h"

#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "platform/video/direct_draw_surface.h"

namespace Kavo {

using namespace platform;

namespace {

Rect Shifted(const Rect& rect, int dx, int dy) { return Rect(rect.mX + dx, rect.mY + dy, rect.mWidth, rect.mHeight); }

bool IsEmpty(const Rect& rect) { return rect.mWidth <= 0 || rect.mHeight <= 0; }

// A waiting 1:1 blit; nothing to copy counts as a failed copy.
bool Copy(DirectDrawSurface* dest, const Rect& destRect, DirectDrawSurface* source, const Rect& sourceRect) {
    if (IsEmpty(destRect) || IsEmpty(sourceRect))
        return false;
    RECT to{destRect.mX, destRect.mY, destRect.mX + destRect.mWidth, destRect.mY + destRect.mHeight};
    RECT from{sourceRect.mX, sourceRect.mY, sourceRect.mX + sourceRect.mWidth, sourceRect.mY + sourceRect.mHeight};
    return !dd_failed(dest->Blt(&to, source, &from, DDBLT_WAIT));
}

} // namespace

// The area is centred on the position: at 64 by 64, position (100, 50) gives left 68 and top 18.
// It can reach past the surface, so callers clip it before a blit.
Rect DDInterface::CursorArea(int x, int y) const {
    return Rect(x - mCursorAreaWidth / 2, y - mCursorAreaHeight / 2, mCursorAreaWidth, mCursorAreaHeight);
}

bool DDInterface::CanDrawCursor() const {
    // Save buffers are missing only after a failed set-up.
    return mCursorImage != nullptr && mPrimarySurface != nullptr && mOldCursorArea != nullptr &&
           mNewCursorArea != nullptr;
}

// x and y are the corner of the cursor area, not the mouse position. The picture is centred in
// that area, so one 32 pixels wide starts 16 pixels in.
void DDInterface::DrawCursorImage(DDImage* image, int x, int y) {
    Graphics g(image);
    g.DrawImage(mCursorImage, x + (mCursorAreaWidth - mCursorImage->GetWidth()) / 2,
                y + (mCursorAreaHeight - mCursorImage->GetHeight()) / 2);
}

// The buffer keeps the layout of the unclipped area. With the area's left at -22 and the
// presentation starting at 0, the copy reads from 0 on the surface and writes at 22 in the buffer.
bool DDInterface::SaveUnderCursor(DirectDrawSurface* surface, const Rect& area, DirectDrawSurface* buffer,
                                  CursorPart* part) {
    part->onSurface = area.Intersection(mPresentationRect);
    part->inBuffer = Shifted(part->onSurface, -area.mX, -area.mY);
    if (Copy(buffer, part->inBuffer, surface, part->onSurface))
        return true;
    DDSURFACEDESC desc;
    mPrimarySurface->GetSurfaceDesc(&desc);
    const Rect clipped = part->onSurface.Intersection(Rect(0, 0, int(desc.dwWidth), int(desc.dwHeight)));
    // The buffer part shifts by as much as the clipping moved the surface part, which keeps the
    // blit 1:1.
    part->inBuffer = Rect(part->inBuffer.mX + clipped.mX - part->onSurface.mX,
                          part->inBuffer.mY + clipped.mY - part->onSurface.mY, clipped.mWidth, clipped.mHeight);
    part->onSurface = clipped;
    return Copy(buffer, part->inBuffer, surface, part->onSurface);
}

bool DDInterface::SetCursorImage(MemoryImage* image) {
    std::lock_guard lock(mCritSect);
    if (image == mCursorImage)
        return false;
    mCursorImage = image;
    return true;
}

void DDInterface::SetCursorPos(int x, int y) {
    // Stored before the flag is tested, so the position is recorded without waiting for the
    // display lock.
    mCursorX = x;
    mCursorY = y;
    if (mInRedraw)
        return;
    std::lock_guard lock(mCritSect);
    if (mCursorAreaSaved) {
        MoveCursorTo(mPrimarySurface, true, x, y);
    } else {
        // DrawCursor takes its area from the drawn position, so that is set first; MoveCursorTo
        // still needs the old one and updates it last.
        mDrawnCursorX = x;
        mDrawnCursorY = y;
        DrawCursor(mPrimarySurface, true);
    }
}

void DDInterface::DrawCursor(DirectDrawSurface* surface, bool) {
    if (!CanDrawCursor()) {
        mCursorAreaSaved = false;
        return;
    }
    const Rect area = CursorArea(mDrawnCursorX, mDrawnCursorY);
    CursorPart part;
    mCursorAreaSaved = SaveUnderCursor(surface, area, mOldCursorArea, &part);
    if (surface == mDrawSurface && !mIs3D) {
        DrawCursorImage(mScreenImage.get(), area.mX, area.mY);
        return;
    }
    // The picture is put over a copy of the background, so it reaches the surface in one blit and
    // the old buffer keeps the background without the cursor.
    Copy(mNewCursorArea, part.inBuffer, mOldCursorArea, part.inBuffer);
    DrawCursorImage(mNewCursorAreaImage.get(), 0, 0);
    Copy(surface, part.onSurface, mNewCursorArea, part.inBuffer);
}

// Works at the drawn position, where the buffer was filled, not at the latest reported one.
// Clearing the flag makes a second call do nothing until another save.
void DDInterface::RestoreOldCursorArea(DirectDrawSurface* surface, bool) {
    if (!mCursorAreaSaved || mPrimarySurface == nullptr)
        return;
    DDSURFACEDESC desc;
    mPrimarySurface->GetSurfaceDesc(&desc);
    const Rect area = CursorArea(mDrawnCursorX, mDrawnCursorY);
    const Rect part = area.Intersection(Rect(0, 0, int(desc.dwWidth), int(desc.dwHeight)));
    Copy(surface, part, mOldCursorArea, Shifted(part, -area.mX, -area.mY));
    mCursorAreaSaved = false;
}

void DDInterface::MoveCursorTo(DirectDrawSurface* surface, bool, int x, int y) {
    if (!CanDrawCursor()) {
        mCursorAreaSaved = false;
        return;
    }
    const Rect oldArea = CursorArea(mDrawnCursorX, mDrawnCursorY);
    const Rect oldPart = oldArea.Intersection(mPresentationRect);
    CursorPart newPart;
    // A failed save leaves the buffer unmatched: the next move draws the cursor afresh.
    mCursorAreaSaved = SaveUnderCursor(surface, CursorArea(x, y), mNewCursorArea, &newPart);

    const int dx = x - mDrawnCursorX;
    const int dy = y - mDrawnCursorY;
    const Rect whole(0, 0, mCursorAreaWidth, mCursorAreaHeight);
    // The new area in the old buffer's coordinates: a move 10 pixels right gives an overlap from
    // 10, 54 wide, which lands at 0 in the new buffer.
    const Rect overlap = Rect(dx, dy, mCursorAreaWidth, mCursorAreaHeight).Intersection(whole);
    if (!IsEmpty(overlap)) {
        // The new place's background where the old cursor still shows is clean in the old buffer.
        Copy(mNewCursorArea, Shifted(overlap, -dx, -dy), mOldCursorArea, overlap);
        // Must follow the copy above, which needs the old buffer without the picture. The blit
        // below then erases the old cursor and shows the overlapping part of the new one in the
        // same step.
        DrawCursorImage(mOldCursorAreaImage.get(), dx, dy);
    }
    Copy(surface, oldPart, mOldCursorArea, Shifted(oldPart, -oldArea.mX, -oldArea.mY));
    // The new place's background goes into the old buffer before the picture is drawn over it; the
    // next move or restore relies on that.
    Copy(mOldCursorArea, whole, mNewCursorArea, whole);
    DrawCursorImage(mNewCursorAreaImage.get(), 0, 0);
    Copy(surface, newPart.onSurface, mNewCursorArea, newPart.inBuffer);
    mDrawnCursorX = x;
    mDrawnCursorY = y;
}

} // namespace Kavo
