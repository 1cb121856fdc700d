/*
 * Copies a rectangle of a locked image into a buffer and later writes it back to the same place. A
 * save must succeed before restore does anything, and a completed restore clears the flag, so one
 * save is put back at most once. Both directions share one row copy, which keeps their layouts
 * identical.
 */
#include "verdel/model/cursor_backing.h"

#include <cstring>

#include "kavo/graphics/dd_image.h"

namespace tarvo::verdel {

namespace {

// Copies the area's rows between the locked surface and `kept`, in the direction asked.
void copy_rows(Kavo::DDImage& screen, const Kavo::Rect& area, uint8_t* kept, bool to_surface) {
    const platform::DDSURFACEDESC& desc = screen.GetLockedSurfaceDesc();
    const size_t pixel_bytes = desc.ddpfPixelFormat.dwRGBBitCount / 8;
    const size_t row_bytes = size_t(area.mWidth) * pixel_bytes;
    auto* surface = static_cast<uint8_t*>(desc.lpSurface) + size_t(area.mX) * pixel_bytes;
    for (int y = 0; y < area.mHeight; ++y, kept += row_bytes) {
        // Surface rows lie lPitch bytes apart, which may exceed the row's own bytes, while kept
        // rows follow one another without gaps.
        uint8_t* row = surface + ptrdiff_t(area.mY + y) * desc.lPitch;
        if (to_surface)
            std::memcpy(row, kept, row_bytes);
        else
            std::memcpy(kept, row, row_bytes);
    }
}

} // namespace

bool CursorBacking::save(Kavo::DDImage& screen, const Kavo::Rect& area) {
    saved_ = false;
    if (!screen.LockSurface())
        return false;
    // Clipping keeps the row copy inside the surface when the cursor hangs over an edge.
    area_ = area.Intersection(Kavo::Rect(0, 0, screen.GetWidth(), screen.GetHeight()));
    const platform::DDSURFACEDESC& desc = screen.GetLockedSurfaceDesc();
    if (desc.lpSurface != nullptr) {
        const size_t bytes = size_t(area_.mWidth) * size_t(area_.mHeight) * (desc.ddpfPixelFormat.dwRGBBitCount / 8);
        // Never shrinks, so smaller areas reuse the memory.
        if (pixels_.size() < bytes)
            pixels_.resize(bytes);
        copy_rows(screen, area_, pixels_.data(), false);
        saved_ = true;
    }
    screen.UnlockSurface();
    return saved_;
}

void CursorBacking::restore(Kavo::DDImage& screen) {
    if (!saved_ || !screen.LockSurface())
        return;
    if (screen.GetLockedSurfaceDesc().lpSurface != nullptr)
        copy_rows(screen, area_, pixels_.data(), true);
    screen.UnlockSurface();
    saved_ = false;
}

} // namespace tarvo::verdel
