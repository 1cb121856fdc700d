/*
 * Passes text to and from the SDL clipboard when the program has a display, and otherwise keeps it
 * in a string guarded by a mutex. The choice is made anew on each call, so text stored before
 * SDL's video starts stays in the local string.
 */
#include "platform/clipboard.h"

#include <SDL.h>

#include <mutex>

#include "platform/code_page.h"
#include "platform/headless.h"

namespace platform {
namespace {

std::mutex local_mutex;
std::string local_text;

bool system_clipboard() { return !is_headless() && SDL_WasInit(SDL_INIT_VIDEO) != 0; }

} // namespace

void set_clipboard_text(std::string_view narrow) {
    if (system_clipboard()) {
        SDL_SetClipboardText(cp1251::to_utf8(narrow).c_str());
        return;
    }
    std::lock_guard lock(local_mutex);
    local_text = narrow;
}

std::string clipboard_text() {
    if (system_clipboard()) {
        char* text = SDL_GetClipboardText();
        const std::string narrow = text != nullptr ? cp1251::from_utf8(text) : std::string();
        SDL_free(text);
        return narrow;
    }
    std::lock_guard lock(local_mutex);
    return local_text;
}

} // namespace platform
