// The surface image's rotated blit: the frame around the loop of surface_rotate.
#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/surface_rotate.h"

namespace Kavo {

void DDImage::SurfaceBltRotated(Image* srcImage, float x, float y, const Rect& srcRectIn, const Rect& clipIn,
                                const Color& color, int drawMode, double angle, float centerX, float centerY) {
    // Bad rectangles are cut to their images, as the memory image's rotated blit does, so that no loop
    // reads or writes outside a buffer.
    auto* src = dynamic_cast<MemoryImage*>(srcImage);
    const Rect clip = clipIn.Intersection(Rect(0, 0, mWidth, mHeight));
    const Rect srcRect = src != nullptr ? srcRectIn.Intersection(Rect(0, 0, src->mWidth, src->mHeight)) : srcRectIn;
    FRect area;
    if (!MemoryImage::BltRotatedHelper(x, y, srcRect, clip, angle, centerX, centerY, area))
        return;
    if (src == nullptr) {
        EndSurfaceDraw();
        return;
    }
    src->CommitBits();
    SurfaceRotateSource source;
    source.mPitch = src->mWidth;
    if (src->GetColorTable() != nullptr) {
        source.mIndices = src->GetColorIndices();
        source.mTable = src->GetColorTable();
    } else if ((source.mBits = src->GetBits()) == nullptr) {
        return;
    }
    {
        LockedSurface lock(*this);
        if (!lock)
            return;
        BltSurfaceRotated(lock.Canvas(), source, srcRect, area, x, y, angle, centerX, centerY, color, drawMode);
    }
    EndSurfaceDraw();
}

} // namespace Kavo
