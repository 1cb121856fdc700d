#pragma once
// The system screen saver's settings a test chooses, for as long as it runs.
#include "platform/screen_saver_settings.h"

class ScopedScreenSaverSettings {
public:
    explicit ScopedScreenSaverSettings(platform::ScreenSaverSettings settings) {
        platform::set_screen_saver_settings_source([settings] { return settings; });
    }
    ~ScopedScreenSaverSettings() { platform::set_screen_saver_settings_source(nullptr); }
    ScopedScreenSaverSettings(const ScopedScreenSaverSettings&) = delete;
    ScopedScreenSaverSettings& operator=(const ScopedScreenSaverSettings&) = delete;
};
