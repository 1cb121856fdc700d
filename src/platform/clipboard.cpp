#include "platform/clipboard.h"

#include "platform/headless.h"

#include <SDL.h>

#include <mutex>

namespace platform {

namespace {

std::mutex process_clipboard_lock;
std::string process_clipboard;

bool system_clipboard() { return !is_headless() && SDL_WasInit(SDL_INIT_VIDEO) != 0; }

} // namespace

void set_clipboard_text(const std::string& text) {
    if (system_clipboard() && SDL_SetClipboardText(text.c_str()) == 0)
        return;
    std::lock_guard lock(process_clipboard_lock);
    process_clipboard = text;
}

std::string clipboard_text() {
    if (system_clipboard()) {
        char* text = SDL_GetClipboardText();
        std::string out = text ? text : "";
        SDL_free(text);
        return out;
    }
    std::lock_guard lock(process_clipboard_lock);
    return process_clipboard;
}

} // namespace platform
