#include "platform/url_open.h"

#include <SDL.h>

#include <mutex>

#include "platform/code_page.h"
#include "platform/headless.h"

namespace platform {
namespace {

// Shell results: 2 "file not found" for a refused open, 33 for one that started.
constexpr int OPEN_FAILED = 2;
constexpr int OPEN_STARTED = 33;

std::mutex opened_mutex;
std::vector<std::string> opened;

} // namespace

int open_url(const std::string& url) {
    if (is_headless()) {
        std::lock_guard lock(opened_mutex);
        opened.push_back(url);
        return OPEN_STARTED;
    }
    return SDL_OpenURL(cp1251::to_utf8(url).c_str()) == 0 ? OPEN_STARTED : OPEN_FAILED;
}

std::vector<std::string> opened_urls() {
    std::lock_guard lock(opened_mutex);
    return opened;
}

void clear_opened_urls() {
    std::lock_guard lock(opened_mutex);
    opened.clear();
}

} // namespace platform
