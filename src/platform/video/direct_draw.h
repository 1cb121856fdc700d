#pragma once
// The DirectDraw object of our stand-in: display mode, cooperative level,
// surface and clipper creation. Surfaces are made in the display's pixel
// format: the desktop's, or the mode's once a full-screen mode is set. The
// display "hardware" is the window given to the cooperative level: a windowed
// primary surface is its client area, so the client origin is (0, 0) on it.
// One kind of DirectDraw object serves the callers of both the old and the
// version-7 interface.
#include <cstdint>

#include "platform/video/dd_types.h"
#include "platform/video/direct_draw_surface.h"
#include "platform/video/pixel_format.h"

namespace platform {

class Window;

class DirectDrawClipper {
public:
    uint32_t AddRef() { return ++references_; }
    uint32_t Release();
    HRESULT SetHWnd(uint32_t flags, Window* window);
    Window* window() const { return window_; }

private:
    friend class DirectDraw;
    DirectDrawClipper() = default;
    uint32_t references_ = 1;
    Window* window_ = nullptr;
};

class DirectDraw {
public:
    uint32_t AddRef() { return ++references_; }
    uint32_t Release();

    HRESULT SetCooperativeLevel(Window* window, uint32_t flags);
    // Full screen only (exclusive level): the mode's size and depth (16, 24 or 32).
    HRESULT SetDisplayMode(uint32_t width, uint32_t height, uint32_t bits_per_pixel);
    HRESULT RestoreDisplayMode();
    HRESULT CreateSurface(DDSURFACEDESC* desc, DirectDrawSurface** out);
    HRESULT CreateClipper(uint32_t flags, DirectDrawClipper** out);
    HRESULT GetMonitorFrequency(uint32_t* hz);
    // Nothing to switch to here: the window keeps showing our frames.
    HRESULT FlipToGDISurface() { return DD_OK; }

    PixelFormat display_format() const { return mode_format_; }
    Window* window() const { return window_; }
    // Shows a primary surface in the window (none headless-less: skipped), copied to the display
    // only where it changed since its last present. The window holds the surface's bytes until they
    // change other than by a present: see release_frame.
    void present(DirectDrawSurface& primary);
    // The primary's bytes are about to change without a present following, or to go.
    void release_frame(const DirectDrawSurface& primary);

private:
    friend HRESULT DirectDrawCreate(DirectDraw** out);
    DirectDraw();
    ~DirectDraw() = default;
    void release_frame_bytes();

    uint32_t references_ = 1;
    Window* window_ = nullptr;
    const uint8_t* presented_ = nullptr; // the bytes the window holds; null when none
    bool exclusive_ = false;
    bool mode_set_ = false;
    int mode_width_ = 0;
    int mode_height_ = 0;
    PixelFormat mode_format_;
};

HRESULT DirectDrawCreate(DirectDraw** out);

// For tests: calls that fail on demand, reset by ScopedDirectDrawFaults.
struct DirectDrawFaults {
    bool create = false;              // DirectDrawCreate
    bool exclusive = false;           // SetCooperativeLevel with DDSCL_EXCLUSIVE
    bool display_mode = false;        // SetDisplayMode
    bool clipper = false;             // CreateClipper
    int failing_surface_creation = 0; // 1-based count of CreateSurface calls from now; 0 none
};
DirectDrawFaults& direct_draw_faults();

class ScopedDirectDrawFaults {
public:
    explicit ScopedDirectDrawFaults(const DirectDrawFaults& faults) { direct_draw_faults() = faults; }
    ~ScopedDirectDrawFaults() { direct_draw_faults() = DirectDrawFaults{}; }
    ScopedDirectDrawFaults(const ScopedDirectDrawFaults&) = delete;
    ScopedDirectDrawFaults& operator=(const ScopedDirectDrawFaults&) = delete;
};

} // namespace platform
