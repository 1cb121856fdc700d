/*
 * Decides from environment variables alone: a forced value of exactly 1 wins, otherwise both
 * display variables must be unset or empty.
 */
#include "platform/video/headless_mode.h"

#include <cstdlib>
#include <cstring>

namespace platform {

bool video_headless() {
    const char* forced = std::getenv("VERDEL_HEADLESS");
    if (forced != nullptr && std::strcmp(forced, "1") == 0) {
        return true;
    }
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 == nullptr || *x11 == '\0') && (wayland == nullptr || *wayland == '\0');
}

} // namespace platform
