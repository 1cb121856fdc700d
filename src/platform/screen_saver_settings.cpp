/*
 * Answers screen saver queries from a replaceable callback, with one mutex guarding both its call
 * and its replacement.
 */
#include "platform/screen_saver_settings.h"

#include <mutex>

namespace platform {
namespace {

std::mutex gSourceMutex;
std::function<ScreenSaverSettings()> gSource;

} // namespace

ScreenSaverSettings system_screen_saver_settings() {
    std::lock_guard lock(gSourceMutex);
    // The source runs under the lock, so it must not call back into either function.
    return gSource ? gSource() : ScreenSaverSettings{};
}

void set_screen_saver_settings_source(std::function<ScreenSaverSettings()> source) {
    std::lock_guard lock(gSourceMutex);
    gSource = std::move(source);
}

} // namespace platform
