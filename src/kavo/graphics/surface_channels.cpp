/*
 * Joins the locked surface's masks with the display's shifts, widths and saturating-add tables;
 * the table pointers borrow the display's own storage, so a gathered result must not outlive the
 * display or a rebuild of its tables.
 */
#include "kavo/graphics/surface_channels.h"

#include "kavo/app/dd_interface.h"

namespace Kavo {

bool SurfaceChannels::From(const SurfaceTarget& target, const DDInterface* display, SurfaceChannels& out)
{
    if (display == nullptr || display->mRedSaturate.empty() || display->mGreenSaturate.empty() ||
        display->mBlueSaturate.empty())
        return false;
    out.mRed = {target.mRedMask, display->mRedShift, display->mRedBits, display->mRedSaturate.data()};
    out.mGreen = {target.mGreenMask, display->mGreenShift, display->mGreenBits, display->mGreenSaturate.data()};
    out.mBlue = {target.mBlueMask, display->mBlueShift, display->mBlueBits, display->mBlueSaturate.data()};
    return true;
}

} // namespace Kavo
