/*
 * Remembers the choice and passes it to SDL only when video runs and its current state differs.
 */
#include "platform/system_screen_saver.h"

#include <SDL.h>

#include <atomic>

namespace platform {
namespace {

std::atomic<bool> allowed_choice{true};

} // namespace

void allow_system_screen_saver(bool allowed) {
    // Stored before the early return, so the choice is kept without video.
    allowed_choice = allowed;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || (SDL_IsScreenSaverEnabled() == SDL_TRUE) == allowed)
        return;
    if (allowed)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

bool system_screen_saver_allowed() { return allowed_choice; }

} // namespace platform
