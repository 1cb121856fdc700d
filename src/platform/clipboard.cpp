#include "platform/clipboard.h"

#include <SDL.h>

#include <mutex>

#include "platform/code_page.h"
#include "platform/headless.h"

namespace platform {
namespace {

std::mutex headless_mutex;
std::string headless_text;

bool video_ready()
{
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 || SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

} // namespace

void set_clipboard_text(const std::string& text)
{
    if (is_headless() || !video_ready()) {
        std::lock_guard lock(headless_mutex);
        headless_text = text;
        return;
    }
    SDL_SetClipboardText(cp1251::to_utf8(text).c_str());
}

std::string clipboard_text()
{
    if (is_headless() || !video_ready()) {
        std::lock_guard lock(headless_mutex);
        return headless_text;
    }
    char* utf8 = SDL_GetClipboardText();
    if (utf8 == nullptr)
        return {};
    std::string text = cp1251::from_utf8(utf8);
    SDL_free(utf8);
    return text;
}

} // namespace platform
