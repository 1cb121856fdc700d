/*
 * Describes the desktop from one of three sources, tried in order: values a ScopedDesktopMode
 * installed, fixed defaults when headless or when video cannot start, and SDL's first display. The
 * installed values are shared by the whole process and have no lock of their own.
 */
#include "platform/video/desktop_mode.h"

#include <SDL.h>

#include <optional>

#include "platform/headless.h"

namespace platform {

namespace {

std::optional<DesktopMode>& installed_mode() {
    static std::optional<DesktopMode> mode;
    return mode;
}

std::optional<WorkArea>& installed_work_area() {
    static std::optional<WorkArea> area;
    return area;
}

} // namespace

DesktopMode desktop_mode() {
    if (installed_mode()) {
        return *installed_mode();
    }
    DesktopMode mode;
    if (is_headless() || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return mode;
    }
    SDL_DisplayMode sdl_mode;
    if (SDL_GetDesktopDisplayMode(0, &sdl_mode) == 0) {
        mode.width = sdl_mode.w;
        mode.height = sdl_mode.h;
        mode.refresh_hz = sdl_mode.refresh_rate;
    }
    // SDL counts subsystem starts, so this undoes only the start above and leaves video that was
    // already running alone.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return mode;
}

WorkArea work_area() {
    if (installed_work_area()) {
        return *installed_work_area();
    }
    const DesktopMode desktop = desktop_mode();
    WorkArea area{0, 0, desktop.width, desktop.height};
    // The real display's bounds would not match an installed desktop, so the whole of that desktop
    // is the answer.
    if (installed_mode() || is_headless() || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return area;
    }
    SDL_Rect bounds;
    if (SDL_GetDisplayUsableBounds(0, &bounds) == 0) {
        area = {bounds.x, bounds.y, bounds.w, bounds.h};
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return area;
}

// The initialisers save the old values before the body replaces them, so scopes may nest if they
// end in reverse order.
ScopedDesktopMode::ScopedDesktopMode(const DesktopMode& mode, std::optional<WorkArea> work)
    : had_previous_(installed_mode().has_value()), previous_(installed_mode().value_or(DesktopMode{})),
      previous_work_(installed_work_area()) {
    installed_mode() = mode;
    installed_work_area() = work;
}

ScopedDesktopMode::~ScopedDesktopMode() {
    if (had_previous_) {
        installed_mode() = previous_;
    } else {
        installed_mode().reset();
    }
    installed_work_area() = previous_work_;
}

} // namespace platform
