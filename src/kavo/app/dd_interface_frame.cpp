// Whether a drawn frame differs from the one presented before it, so that an unchanged frame is
// not presented again.
#include <cstring>

#include "kavo/app/dd_interface.h"
#include "platform/video/direct_draw_surface.h"

namespace Kavo {

using namespace platform;

bool DDInterface::TakeFrameChange() {
    std::lock_guard lock(mCritSect);
    // Only a windowed 2D frame in memory stays as it was drawn after its present; flips, video-only
    // buffers and 3D scenes always count as changed.
    if (!mInitialized || mIs3D || mVideoOnly || !mWindowed || mDrawSurface == nullptr)
        return true;
    DDSURFACEDESC desc;
    if (dd_failed(mDrawSurface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY)))
        return true;
    const size_t rowBytes = size_t(desc.dwWidth) * desc.ddpfPixelFormat.dwRGBBitCount / 8;
    const size_t frameBytes = rowBytes * desc.dwHeight;
    bool changed = mPresentedFrame.size() != frameBytes;
    if (changed)
        mPresentedFrame.resize(frameBytes); // once per display set-up
    const auto* row = static_cast<const unsigned char*>(desc.lpSurface);
    unsigned char* kept = mPresentedFrame.data();
    for (uint32_t y = 0; y < desc.dwHeight; ++y, row += desc.lPitch, kept += rowBytes) {
        // From the first differing row on, the rest is only copied.
        if (changed || std::memcmp(kept, row, rowBytes) != 0) {
            changed = true;
            std::memcpy(kept, row, rowBytes);
        }
    }
    mDrawSurface->Unlock(nullptr);
    return changed;
}

} // namespace Kavo
