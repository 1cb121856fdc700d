/*
 * Implements the DirectDraw object on top of the program's Window: it keeps the cooperative level
 * and display mode, creates surfaces and clippers, and shows a primary surface's pixels.
 * SetCooperativeLevel comes first where exclusive mode is wanted, since SetDisplayMode and flip
 * chains need it. A mode is only recorded here; it then gives later primary surfaces their size
 * and later surfaces their format. present hands pixels to the window and remembers their address,
 * so that the release functions can take them back. Faults set through direct_draw_faults make
 * chosen calls fail.
 */
#include "platform/video/direct_draw.h"

#include "platform/video/desktop_mode.h"
#include "platform/window.h"

namespace platform {

DirectDrawFaults& direct_draw_faults() {
    static DirectDrawFaults faults;
    return faults;
}

// Deletes the object when the last reference goes, so it must not be touched after a return of 0.
uint32_t DirectDrawClipper::Release() {
    const uint32_t left = --references_;
    if (left == 0) {
        delete this;
    }
    return left;
}

HRESULT DirectDrawClipper::SetHWnd(uint32_t, Window* window) {
    window_ = window;
    return DD_OK;
}

HRESULT DirectDrawCreate(DirectDraw** out) {
    if (out == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    *out = nullptr;
    if (direct_draw_faults().create) {
        return DDERR_GENERIC;
    }
    *out = new DirectDraw();
    return DD_OK;
}

DirectDraw::DirectDraw() : mode_format_(desktop_mode().format) {}

uint32_t DirectDraw::Release() {
    const uint32_t left = --references_;
    if (left == 0) {
        delete this;
    }
    return left;
}

HRESULT DirectDraw::SetCooperativeLevel(Window* window, uint32_t flags) {
    const bool exclusive = (flags & DDSCL_EXCLUSIVE) != 0;
    // Exclusive mode needs both the full-screen flag and a window; a refusal leaves the earlier
    // state as it was.
    if (exclusive && ((flags & DDSCL_FULLSCREEN) == 0 || window == nullptr)) {
        return DDERR_INVALIDPARAMS;
    }
    if (exclusive && direct_draw_faults().exclusive) {
        return DDERR_NOEXCLUSIVEMODE;
    }
    // Must run before window_ changes, because the bytes are taken back from the window that was
    // given them.
    if (window != window_)
        release_frame_bytes();
    window_ = window;
    exclusive_ = exclusive;
    if (!exclusive) {
        RestoreDisplayMode();
    }
    return DD_OK;
}

HRESULT DirectDraw::SetDisplayMode(uint32_t width, uint32_t height, uint32_t bits_per_pixel) {
    if (!exclusive_) {
        return DDERR_NOEXCLUSIVEMODE;
    }
    PixelFormat format;
    if (direct_draw_faults().display_mode || width == 0 || height == 0 || width > 16384 || height > 16384 ||
        !format_for_depth(int(bits_per_pixel), format)) {
        return DDERR_INVALIDMODE;
    }
    mode_set_ = true;
    mode_width_ = int(width);
    mode_height_ = int(height);
    mode_format_ = format;
    return DD_OK;
}

HRESULT DirectDraw::RestoreDisplayMode() {
    mode_set_ = false;
    mode_format_ = desktop_mode().format;
    return DD_OK;
}

HRESULT DirectDraw::CreateSurface(DDSURFACEDESC* desc, DirectDrawSurface** out) {
    if (desc == nullptr || out == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    *out = nullptr;
    DirectDrawFaults& faults = direct_draw_faults();
    // Counts down to the failing call: 2 lets one creation through, fails the next and leaves 0,
    // which switches the fault off.
    if (faults.failing_surface_creation > 0 && --faults.failing_surface_creation == 0) {
        return DDERR_OUTOFMEMORY;
    }
    const uint32_t caps = (desc->dwFlags & DDSD_CAPS) ? desc->ddsCaps.dwCaps : 0;
    int width = 0;
    int height = 0;
    if (caps & DDSCAPS_PRIMARYSURFACE) {
        // The primary is the screen: the mode when one is set, else the window's client area.
        if (mode_set_) {
            width = mode_width_;
            height = mode_height_;
        } else if (window_ != nullptr) {
            width = window_->client_width();
            height = window_->client_height();
        } else {
            const DesktopMode desktop = desktop_mode();
            width = desktop.width;
            height = desktop.height;
        }
    } else {
        if ((desc->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT)) {
            return DDERR_INVALIDPARAMS;
        }
        width = int(desc->dwWidth);
        height = int(desc->dwHeight);
    }
    // Sizes above INT_MAX turn negative in the casts and are caught here too.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        return DDERR_INVALIDPARAMS;
    }
    const bool flip_chain = (caps & DDSCAPS_PRIMARYSURFACE) && (caps & DDSCAPS_FLIP);
    // A flip chain is a primary with exactly one back buffer, made in exclusive mode only.
    if (flip_chain && (!exclusive_ || (desc->dwFlags & DDSD_BACKBUFFERCOUNT) == 0 || desc->dwBackBufferCount != 1)) {
        return flip_chain && !exclusive_ ? DDERR_NOEXCLUSIVEMODE : DDERR_INVALIDPARAMS;
    }
    auto* surface = new DirectDrawSurface(this, width, height, mode_format_, caps);
    if (flip_chain) {
        // The back buffer keeps the other caps: 0x210 (primary and flip) becomes 0x14 (flip and
        // back buffer).
        surface->back_buffer_ = new DirectDrawSurface(this, width, height, mode_format_,
                                                      (caps & ~(DDSCAPS_PRIMARYSURFACE)) | DDSCAPS_BACKBUFFER);
    }
    *out = surface;
    return DD_OK;
}

HRESULT DirectDraw::CreateClipper(uint32_t, DirectDrawClipper** out) {
    if (out == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    *out = nullptr;
    if (direct_draw_faults().clipper) {
        return DDERR_OUTOFMEMORY;
    }
    *out = new DirectDrawClipper();
    return DD_OK;
}

HRESULT DirectDraw::GetMonitorFrequency(uint32_t* hz) {
    if (hz == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    const int refresh = desktop_mode().refresh_hz;
    if (refresh <= 0) {
        return DDERR_UNSUPPORTED;
    }
    *hz = uint32_t(refresh);
    return DD_OK;
}

void DirectDraw::present(DirectDrawSurface& primary) {
    if (window_ != nullptr) {
        // Remembered so that release_frame can tell whether a surface's bytes are the ones last
        // shown.
        presented_ = primary.pixels();
        // Null in place of the list stands for a wholly changed frame.
        window_->present_held(primary.pixels(), primary.pitch(), primary.format(), primary.width(), primary.height(),
                              primary.changed_whole_ ? nullptr : &primary.changed_parts_);
    }
    primary.changed_whole_ = false;
    primary.changed_parts_.clear();
}

void DirectDraw::release_frame(const DirectDrawSurface& primary) {
    // Another surface may have been presented since, and its bytes must stay with the window.
    if (primary.pixels() == presented_)
        release_frame_bytes();
}

void DirectDraw::release_frame_bytes() {
    if (window_ != nullptr && presented_ != nullptr)
        window_->release_held(presented_);
    // Cleared so that a second call does nothing.
    presented_ = nullptr;
}

} // namespace platform
