// Whether a drawn frame differs from the one presented before it, so that an unchanged frame is
// not presented again, and the copy of a frame that changed only in part.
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
    // Nothing wrote the draw surface since the last look: the same frame, with nothing to compare.
    const uint64_t revision = mDrawSurface->revision();
    if (mSeenRevision == revision)
        return false;
    // The first frame after a set-up is new to the display: there is nothing to compare it with,
    // and a copy kept of it would be one more frame of memory to fill.
    if (!mSeenRevision && !mShownFrame.mValid) {
        mSeenRevision = revision;
        return true;
    }
    DDSURFACEDESC desc;
    if (dd_failed(mDrawSurface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY)))
        return true;
    std::optional<bool> changed;
    if (PrimaryHoldsWholeFrame()) {
        changed = DiffersFromPrimary(desc);
        // The primary holds what a kept copy would; the present copies a changed frame onto it,
        // and an unchanged one is the frame the primary holds already.
        if (changed)
            mPresentedFrame.clear();
        if (changed == false)
            mShownFrame.mDrawRevision = revision;
    }
    if (!changed)
        changed = DiffersFromKeptFrame(desc);
    mDrawSurface->Unlock(nullptr);
    mSeenRevision = revision;
    return *changed;
}

bool DDInterface::PrimaryHoldsWholeFrame() const {
    const ShownFrame& shown = mShownFrame;
    if (!shown.mValid || mPrimarySurface == nullptr || mPrimarySurface->revision() != shown.mPrimaryRevision)
        return false;
    const RECT& from = shown.mFrom;
    const RECT& to = shown.mTo;
    return from.left == 0 && from.top == 0 && from.right == mDrawSurface->width() &&
           from.bottom == mDrawSurface->height() && to.right - to.left == from.right &&
           to.bottom - to.top == from.bottom;
}

std::optional<bool> DDInterface::DiffersFromPrimary(const DDSURFACEDESC& drawn) {
    DDSURFACEDESC shown;
    if (dd_failed(mPrimarySurface->Lock(nullptr, &shown, DDLOCK_WAIT | DDLOCK_READONLY)))
        return std::nullopt;
    const size_t pixelBytes = drawn.ddpfPixelFormat.dwRGBBitCount / 8;
    const size_t rowBytes = size_t(drawn.dwWidth) * pixelBytes;
    const auto* row = static_cast<const unsigned char*>(drawn.lpSurface);
    const auto* onScreen = static_cast<const unsigned char*>(shown.lpSurface) +
                           ptrdiff_t(mShownFrame.mTo.top) * shown.lPitch + mShownFrame.mTo.left * ptrdiff_t(pixelBytes);
    bool changed = false;
    for (uint32_t y = 0; y < drawn.dwHeight && !changed; ++y, row += drawn.lPitch, onScreen += shown.lPitch)
        changed = std::memcmp(onScreen, row, rowBytes) != 0;
    mPrimarySurface->Unlock(nullptr);
    return changed;
}

bool DDInterface::DiffersFromKeptFrame(const DDSURFACEDESC& drawn) {
    const size_t rowBytes = size_t(drawn.dwWidth) * drawn.ddpfPixelFormat.dwRGBBitCount / 8;
    const size_t frameBytes = rowBytes * drawn.dwHeight;
    bool changed = mPresentedFrame.size() != frameBytes;
    if (changed)
        mPresentedFrame.resize(frameBytes); // once per display set-up
    const auto* row = static_cast<const unsigned char*>(drawn.lpSurface);
    unsigned char* kept = mPresentedFrame.data();
    for (uint32_t y = 0; y < drawn.dwHeight; ++y, row += drawn.lPitch, kept += rowBytes) {
        // From the first differing row on, the rest is only copied.
        if (changed || std::memcmp(kept, row, rowBytes) != 0) {
            changed = true;
            std::memcpy(kept, row, rowBytes);
        }
    }
    return changed;
}

bool DDInterface::ShowDrawSurfaceParts(const std::vector<Rect>& parts, int dx, int dy) {
    mShownParts.clear();
    for (const Rect& part : parts)
        mShownParts.push_back({part.mX, part.mY, part.mX + part.mWidth, part.mY + part.mHeight});
    return !dd_failed(mPrimarySurface->BltParts(mShownParts, mDrawSurface, dx, dy));
}

} // namespace Kavo
