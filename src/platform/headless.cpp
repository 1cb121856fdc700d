/*
 * Decides from environment variables whether a display is available; forcing headless mode sets
 * the variable checked first.
 */
#include "platform/headless.h"

#include <cstdlib>
#include <cstring>

namespace platform {

bool is_headless() {
    const char* forced = std::getenv("VERDEL_HEADLESS");
    if (forced && std::strcmp(forced, "1") == 0)
        return true;
    const auto set = [](const char* name) {
        const char* v = std::getenv(name);
        // A variable set to an empty string counts as unset.
        return v && *v;
    };
    return !set("DISPLAY") && !set("WAYLAND_DISPLAY");
}

void force_headless() { ::setenv("VERDEL_HEADLESS", "1", 1); }

} // namespace platform
