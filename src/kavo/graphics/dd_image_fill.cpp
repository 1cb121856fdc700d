// The surface image's fill loops: the frame around the fills of surface_fill.
#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/surface_fill.h"

namespace Kavo {

void DDImage::NormalFillRect(const Rect& rect, const Color& color) {
    if (mVideoOnly)
        return;
    LockedSurface lock(*this);
    if (lock)
        FillSurfaceNormal(lock.Canvas(), rect, color);
}

void DDImage::AdditiveFillRect(const Rect& rect, const Color& color) {
    if (mVideoOnly)
        return;
    LockedSurface lock(*this);
    if (lock)
        FillSurfaceAdditive(lock.Canvas(), rect, color);
}

} // namespace Kavo
