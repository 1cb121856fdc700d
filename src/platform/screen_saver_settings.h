#pragma once
// The system screen saver's settings, as a windowed program steps aside for it. This system has no
// screen saver to ask: it answers "inactive" unless a test installs a source.
#include <functional>

namespace platform {

struct ScreenSaverSettings {
    int timeout_seconds = 0;
    bool active = false;
    bool running = false;
};

ScreenSaverSettings system_screen_saver_settings();
// Answers from `source` from now on; an empty one restores the system's answer.
void set_screen_saver_settings_source(std::function<ScreenSaverSettings()> source);

} // namespace platform
