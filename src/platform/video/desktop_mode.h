#pragma once
// The desktop the display starts from: its size, pixel format and refresh rate.
// Headless runs see a fixed desktop that tests may replace.
#include <optional>

#include "platform/video/pixel_format.h"

namespace platform {

struct DesktopMode {
    int width = 1920;
    int height = 1080;
    PixelFormat format = PixelFormat::XRGB8888;
    // Monitor refresh in Hz; 0 when the system does not report one.
    int refresh_hz = 60;
};

// The headless desktop, or the real one's size and refresh (always XRGB8888,
// the format we present in) unless a test installed another.
DesktopMode desktop_mode();

// The part of the desktop that windows may cover (the desktop less panels and task bars). Headless,
// or with a desktop installed by a test, the whole desktop unless the test gave a work area too.
struct WorkArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
WorkArea work_area();

// For tests: while alive, desktop_mode() answers `mode`, and work_area() answers `work` (the whole
// desktop when not given).
class ScopedDesktopMode {
public:
    explicit ScopedDesktopMode(const DesktopMode& mode, std::optional<WorkArea> work = std::nullopt);
    ~ScopedDesktopMode();
    ScopedDesktopMode(const ScopedDesktopMode&) = delete;
    ScopedDesktopMode& operator=(const ScopedDesktopMode&) = delete;

private:
    bool had_previous_;
    DesktopMode previous_;
    std::optional<WorkArea> previous_work_;
};

} // namespace platform
