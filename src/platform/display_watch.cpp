#include "platform/display_watch.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <atomic>
#include <mutex>

namespace platform {
namespace {

using XSetErrorHandlerFunction = XErrorHandler(XErrorHandler);
using XSetIOErrorHandlerFunction = XIOErrorHandler(XIOErrorHandler);
using XSetIOErrorExitHandlerFunction = void(Display*, XIOErrorExitHandler, void*);
using XSyncFunction = int(Display*, Bool);

// Xlib's functions, taken from the copy SDL's video system loaded: the program links no X library.
struct Xlib {
    XSetErrorHandlerFunction* set_error_handler = nullptr;
    XSetIOErrorHandlerFunction* set_io_error_handler = nullptr;
    // Xlib 1.7 and later: without it an I/O error's handler cannot keep the process.
    XSetIOErrorExitHandlerFunction* set_io_error_exit_handler = nullptr;
    XSyncFunction* sync = nullptr;
};

const Xlib& xlib() {
    static const Xlib functions = [] {
        Xlib found;
        void* library = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
        if (library == nullptr)
            return found;
        found.set_error_handler = reinterpret_cast<XSetErrorHandlerFunction*>(::dlsym(library, "XSetErrorHandler"));
        found.set_io_error_handler =
            reinterpret_cast<XSetIOErrorHandlerFunction*>(::dlsym(library, "XSetIOErrorHandler"));
        found.set_io_error_exit_handler =
            reinterpret_cast<XSetIOErrorExitHandlerFunction*>(::dlsym(library, "XSetIOErrorExitHandler"));
        found.sync = reinterpret_cast<XSyncFunction*>(::dlsym(library, "XSync"));
        return found;
    }();
    return functions;
}

// The handlers run inside Xlib calls of the main thread; they only read and mark these.
std::atomic<Display*> watched_display{nullptr};
std::atomic<unsigned long> watched_window{0};
std::atomic<bool> window_gone{false};
std::atomic<bool> display_lost{false};
std::atomic<bool> taken_away_taken{false};
XErrorHandler previous_error_handler = nullptr;
XIOErrorHandler previous_io_error_handler = nullptr;
// A handler before ours may hand errors back to the one it found, which can be ours again.
thread_local bool in_error_handler = false;

int on_x_error(Display* display, XErrorEvent* error) {
    const unsigned long window = watched_window.load();
    if (display == watched_display.load() && window != 0 && error->resourceid == window) {
        // Every request on a destroyed window fails; the first says it is gone.
        if (error->error_code == BadWindow || error->error_code == BadDrawable)
            window_gone.store(true);
        if (window_gone.load())
            return 0;
    }
    if (in_error_handler || previous_error_handler == nullptr)
        return 0;
    in_error_handler = true;
    const int result = previous_error_handler(display, error);
    in_error_handler = false;
    return result;
}

int on_x_io_error(Display* display) {
    if (display == watched_display.load()) {
        display_lost.store(true);
        return 0; // the exit handler that follows keeps the process
    }
    return previous_io_error_handler != nullptr ? previous_io_error_handler(display) : 0;
}

// Called after the I/O error's handler: returning leaves the connection marked dead, every later
// call on it returning at once, instead of ending the process.
void on_x_io_error_exit(Display*, void*) { display_lost.store(true); }

} // namespace

void watch_window_display(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return;
    const Xlib& x = xlib();
    if (x.set_error_handler == nullptr || x.set_io_error_handler == nullptr)
        return;
    static std::once_flag installed;
    std::call_once(installed, [&] {
        previous_error_handler = x.set_error_handler(on_x_error);
        previous_io_error_handler = x.set_io_error_handler(on_x_io_error);
    });
    // SDL's video system may have put its own back since (it restores what it found at its end).
    if (const XErrorHandler current = x.set_error_handler(on_x_error); current != on_x_error)
        previous_error_handler = current;
    if (const XIOErrorHandler current = x.set_io_error_handler(on_x_io_error); current != on_x_io_error)
        previous_io_error_handler = current;
    if (x.set_io_error_exit_handler != nullptr)
        x.set_io_error_exit_handler(info.info.x11.display, on_x_io_error_exit, nullptr);
    watched_display.store(info.info.x11.display);
    watched_window.store(info.info.x11.window);
    window_gone.store(false);
    display_lost.store(false);
    taken_away_taken.store(false);
}

void forget_watched_window() { watched_window.store(0); }

bool watched_window_gone() { return window_gone.load(); }

bool watched_display_lost() { return display_lost.load(); }

bool take_window_taken_away() {
    return (window_gone.load() || display_lost.load()) && !taken_away_taken.exchange(true);
}

void settle_watched_display() {
    Display* display = watched_display.load();
    if (display != nullptr && !display_lost.load() && xlib().sync != nullptr)
        xlib().sync(display, False);
}

} // namespace platform
