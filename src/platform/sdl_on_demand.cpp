// SDL loaded at the first call that needs it instead of with the program. Linked, SDL brings
// some forty display-server, sound-server and codec libraries that the loader maps and relocates
// at every start, a good part of a headless start's processor time, though a headless run calls
// no SDL function at all. So the program does not link SDL: each SDL function the stand-ins call
// is defined here, loads the library on its first call and goes on to SDL's own.
//
// Without the library every function answers as SDL does when it fails (-1, null, false, no
// event), and the first call says why on the error output: the stand-ins then carry on headless
// or report the missing video system as they would for any SDL failure.
//
// The definitions are hidden, so that they serve this program's calls only and never stand in for
// SDL's own symbols: SDL's headers take their declarations' visibility from DECLSPEC.
//
// Once the display's connection is lost (display_watch.h), the functions that would reach it answer
// as failures without calling SDL: Xlib fills its request buffer for a dead connection until it
// overflows it, and the program has its close still to make.
#define DECLSPEC __attribute__((visibility("hidden")))
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/display_watch.h"

namespace {

constexpr const char* kLibrary = "libSDL2-2.0.so.0";

std::atomic<void*> loaded{nullptr};

void* library() {
    static void* const handle = [] {
        void* opened = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
        if (opened == nullptr) {
            const char* reason = dlerror();
            std::fprintf(stderr, "SDL could not be loaded: %s\n", reason != nullptr ? reason : kLibrary);
        }
        loaded.store(opened, std::memory_order_release);
        return opened;
    }();
    return handle;
}

// SDL's function of that name, or null without the library or the function.
template <class Function>
Function* sdl_function(const char* name) {
    void* handle = library();
    void* symbol = handle != nullptr ? dlsym(handle, name) : nullptr;
    if (handle != nullptr && symbol == nullptr)
        std::fprintf(stderr, "SDL has no function %s\n", name);
    return reinterpret_cast<Function*>(symbol);
}

// SDL takes a video driver that draws into memory when the display server cannot be reached: the
// game would then run where nobody sees it. Such a driver serves only when asked for by name.
bool drawing_where_nobody_sees() {
    static auto* const current = sdl_function<const char*()>("SDL_GetCurrentVideoDriver");
    const char* driver = current != nullptr ? current() : nullptr;
    if (driver == nullptr || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0))
        return false;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return asked == nullptr || std::strstr(asked, driver) == nullptr;
}

} // namespace

// A function that may reach the display; SDL_OFF_DISPLAY for those that never do.
#define SDL_ON_DEMAND(result, name, parameters, arguments, failure)                                                    \
    extern "C" result SDLCALL name parameters {                                                                        \
        static auto* const function = sdl_function<result parameters>(#name);                                          \
        return function != nullptr && !platform::watched_display_lost() ? function arguments : failure;                \
    }
#define SDL_ON_DEMAND_VOID(name, parameters, arguments)                                                                \
    extern "C" void SDLCALL name parameters {                                                                          \
        static auto* const function = sdl_function<void parameters>(#name);                                            \
        if (function != nullptr && !platform::watched_display_lost())                                                  \
            function arguments;                                                                                        \
    }
#define SDL_OFF_DISPLAY(result, name, parameters, arguments, failure)                                                  \
    extern "C" result SDLCALL name parameters {                                                                        \
        static auto* const function = sdl_function<result parameters>(#name);                                          \
        return function != nullptr ? function arguments : failure;                                                     \
    }
#define SDL_OFF_DISPLAY_VOID(name, parameters, arguments)                                                              \
    extern "C" void SDLCALL name parameters {                                                                          \
        static auto* const function = sdl_function<void parameters>(#name);                                            \
        if (function != nullptr)                                                                                       \
            function arguments;                                                                                        \
    }

// Nothing is started before SDL is loaded: the question loads nothing.
extern "C" Uint32 SDLCALL SDL_WasInit(Uint32 flags) {
    if (loaded.load(std::memory_order_acquire) == nullptr)
        return 0;
    static auto* const function = sdl_function<Uint32(Uint32)>("SDL_WasInit");
    return function != nullptr ? function(flags) : 0;
}

// Only SDL's own allocations are freed here, so SDL is loaded when there is one.
extern "C" void SDLCALL SDL_free(void* memory) {
    if (memory == nullptr)
        return;
    static auto* const function = sdl_function<void(void*)>("SDL_free");
    if (function != nullptr)
        function(memory);
}

// A lost display's video system is left as it is: its end would close the connection, which
// flushes what Xlib holds for it. The other systems start and end as asked.
extern "C" int SDLCALL SDL_InitSubSystem(Uint32 flags) {
    static auto* const function = sdl_function<int(Uint32)>("SDL_InitSubSystem");
    if (function == nullptr || ((flags & SDL_INIT_VIDEO) != 0 && platform::watched_display_lost()))
        return -1;
    const int result = function(flags);
    if (result != 0 || (flags & SDL_INIT_VIDEO) == 0 || !drawing_where_nobody_sees())
        return result;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    static auto* const set_error = sdl_function<int(const char*, ...)>("SDL_SetError");
    const char* display = std::getenv("DISPLAY");
    if (set_error != nullptr)
        set_error("no display could be opened%s%s", display != nullptr ? " at " : "", display != nullptr ? display : "");
    return -1;
}

extern "C" void SDLCALL SDL_QuitSubSystem(Uint32 flags) {
    static auto* const function = sdl_function<void(Uint32)>("SDL_QuitSubSystem");
    if (platform::watched_display_lost())
        flags &= ~Uint32(SDL_INIT_VIDEO);
    if (function != nullptr && flags != 0)
        function(flags);
}

SDL_OFF_DISPLAY_VOID(SDL_CloseAudioDevice, (SDL_AudioDeviceID dev), (dev))
SDL_ON_DEMAND(SDL_Cursor*, SDL_CreateCursor, (const Uint8* data, const Uint8* mask, int w, int h, int hot_x, int hot_y),
              (data, mask, w, h, hot_x, hot_y), nullptr)
SDL_OFF_DISPLAY(SDL_Surface*, SDL_CreateRGBSurfaceWithFormat,
                (Uint32 flags, int width, int height, int depth, Uint32 format), (flags, width, height, depth, format),
                nullptr)
SDL_OFF_DISPLAY(SDL_Surface*, SDL_CreateRGBSurfaceWithFormatFrom,
                (void* pixels, int width, int height, int depth, int pitch, Uint32 format),
                (pixels, width, height, depth, pitch, format), nullptr)
SDL_ON_DEMAND(SDL_Renderer*, SDL_CreateRenderer, (SDL_Window * window, int index, Uint32 flags), (window, index, flags),
              nullptr)
SDL_OFF_DISPLAY(SDL_Renderer*, SDL_CreateSoftwareRenderer, (SDL_Surface * surface), (surface), nullptr)
SDL_ON_DEMAND(SDL_Cursor*, SDL_CreateSystemCursor, (SDL_SystemCursor id), (id), nullptr)
SDL_ON_DEMAND(SDL_Texture*, SDL_CreateTexture, (SDL_Renderer * renderer, Uint32 format, int access, int w, int h),
              (renderer, format, access, w, h), nullptr)
SDL_ON_DEMAND(SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),
              (title, x, y, w, h, flags), nullptr)
SDL_ON_DEMAND_VOID(SDL_DestroyRenderer, (SDL_Renderer * renderer), (renderer))
SDL_ON_DEMAND_VOID(SDL_DestroyTexture, (SDL_Texture * texture), (texture))
SDL_ON_DEMAND_VOID(SDL_DestroyWindow, (SDL_Window * window), (window))
SDL_ON_DEMAND_VOID(SDL_DisableScreenSaver, (), ())
SDL_ON_DEMAND_VOID(SDL_EnableScreenSaver, (), ())
SDL_ON_DEMAND_VOID(SDL_FreeCursor, (SDL_Cursor * cursor), (cursor))
SDL_OFF_DISPLAY_VOID(SDL_FreeSurface, (SDL_Surface * surface), (surface))
SDL_ON_DEMAND(SDL_GLContext, SDL_GL_GetCurrentContext, (), (), nullptr)
SDL_ON_DEMAND(void*, SDL_GL_GetProcAddress, (const char* proc), (proc), nullptr)
SDL_ON_DEMAND(char*, SDL_GetClipboardText, (), (), nullptr)
SDL_OFF_DISPLAY(const char*, SDL_GetError, (), (), "the SDL 2 library could not be loaded")
SDL_ON_DEMAND(int, SDL_GetDesktopDisplayMode, (int displayIndex, SDL_DisplayMode* mode), (displayIndex, mode), -1)
SDL_ON_DEMAND(int, SDL_GetDisplayUsableBounds, (int displayIndex, SDL_Rect* rect), (displayIndex, rect), -1)
SDL_ON_DEMAND(Uint32, SDL_GetGlobalMouseState, (int* x, int* y), (x, y), 0)
SDL_ON_DEMAND(SDL_Keycode, SDL_GetKeyFromScancode, (SDL_Scancode scancode), (scancode), SDLK_UNKNOWN)
SDL_ON_DEMAND(const Uint8*, SDL_GetKeyboardState, (int* numkeys), (numkeys), nullptr)
SDL_ON_DEMAND(SDL_Texture*, SDL_GetRenderTarget, (SDL_Renderer * renderer), (renderer), nullptr)
SDL_ON_DEMAND(int, SDL_GetRendererInfo, (SDL_Renderer * renderer, SDL_RendererInfo* info), (renderer, info), -1)
SDL_ON_DEMAND(int, SDL_GetRendererOutputSize, (SDL_Renderer * renderer, int* w, int* h), (renderer, w, h), -1)
SDL_ON_DEMAND(int, SDL_GetTextureScaleMode, (SDL_Texture * texture, SDL_ScaleMode* scaleMode), (texture, scaleMode), -1)
SDL_ON_DEMAND(Uint32, SDL_GetWindowFlags, (SDL_Window * window), (window), 0)
SDL_ON_DEMAND_VOID(SDL_GetWindowPosition, (SDL_Window * window, int* x, int* y), (window, x, y))
SDL_ON_DEMAND(SDL_bool, SDL_GetWindowWMInfo, (SDL_Window * window, SDL_SysWMinfo* info), (window, info), SDL_FALSE)
SDL_ON_DEMAND_VOID(SDL_HideWindow, (SDL_Window * window), (window))
SDL_ON_DEMAND(SDL_bool, SDL_IsScreenSaverEnabled, (), (), SDL_FALSE)
SDL_OFF_DISPLAY(SDL_AudioDeviceID, SDL_OpenAudioDevice,
                (const char* device, int iscapture, const SDL_AudioSpec* desired, SDL_AudioSpec* obtained,
                 int allowed_changes),
                (device, iscapture, desired, obtained, allowed_changes), 0)
SDL_ON_DEMAND(int, SDL_OpenURL, (const char* url), (url), -1)
SDL_OFF_DISPLAY_VOID(SDL_PauseAudioDevice, (SDL_AudioDeviceID dev, int pause_on), (dev, pause_on))
SDL_ON_DEMAND(int, SDL_PeepEvents,
              (SDL_Event * events, int numevents, SDL_eventaction action, Uint32 minType, Uint32 maxType),
              (events, numevents, action, minType, maxType), -1)
SDL_ON_DEMAND(int, SDL_PollEvent, (SDL_Event * event), (event), 0)
SDL_ON_DEMAND_VOID(SDL_RaiseWindow, (SDL_Window * window), (window))
SDL_ON_DEMAND(int, SDL_RenderClear, (SDL_Renderer * renderer), (renderer), -1)
SDL_ON_DEMAND(int, SDL_RenderCopy,
              (SDL_Renderer * renderer, SDL_Texture* texture, const SDL_Rect* srcrect, const SDL_Rect* dstrect),
              (renderer, texture, srcrect, dstrect), -1)
SDL_ON_DEMAND(int, SDL_RenderDrawLineF, (SDL_Renderer * renderer, float x1, float y1, float x2, float y2),
              (renderer, x1, y1, x2, y2), -1)
SDL_ON_DEMAND(int, SDL_RenderFlush, (SDL_Renderer * renderer), (renderer), -1)
SDL_ON_DEMAND(int, SDL_RenderGeometry,
              (SDL_Renderer * renderer, SDL_Texture* texture, const SDL_Vertex* vertices, int num_vertices,
               const int* indices, int num_indices),
              (renderer, texture, vertices, num_vertices, indices, num_indices), -1)
SDL_ON_DEMAND_VOID(SDL_RenderGetLogicalSize, (SDL_Renderer * renderer, int* w, int* h), (renderer, w, h))
SDL_ON_DEMAND_VOID(SDL_RenderPresent, (SDL_Renderer * renderer), (renderer))
SDL_ON_DEMAND(int, SDL_RenderReadPixels,
              (SDL_Renderer * renderer, const SDL_Rect* rect, Uint32 format, void* pixels, int pitch),
              (renderer, rect, format, pixels, pitch), -1)
SDL_ON_DEMAND(int, SDL_RenderSetLogicalSize, (SDL_Renderer * renderer, int w, int h), (renderer, w, h), -1)
SDL_ON_DEMAND_VOID(SDL_RestoreWindow, (SDL_Window * window), (window))
SDL_ON_DEMAND(int, SDL_SetClipboardText, (const char* text), (text), -1)
SDL_ON_DEMAND_VOID(SDL_SetCursor, (SDL_Cursor * cursor), (cursor))
SDL_ON_DEMAND(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value), SDL_FALSE)
SDL_ON_DEMAND(int, SDL_SetRenderDrawBlendMode, (SDL_Renderer * renderer, SDL_BlendMode blendMode),
              (renderer, blendMode), -1)
SDL_ON_DEMAND(int, SDL_SetRenderDrawColor, (SDL_Renderer * renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a),
              (renderer, r, g, b, a), -1)
SDL_ON_DEMAND(int, SDL_SetRenderTarget, (SDL_Renderer * renderer, SDL_Texture* texture), (renderer, texture), -1)
SDL_ON_DEMAND(int, SDL_SetTextureBlendMode, (SDL_Texture * texture, SDL_BlendMode blendMode), (texture, blendMode), -1)
SDL_ON_DEMAND(int, SDL_SetTextureScaleMode, (SDL_Texture * texture, SDL_ScaleMode scaleMode), (texture, scaleMode), -1)
SDL_ON_DEMAND_VOID(SDL_SetWindowIcon, (SDL_Window * window, SDL_Surface* icon), (window, icon))
SDL_ON_DEMAND_VOID(SDL_SetWindowPosition, (SDL_Window * window, int x, int y), (window, x, y))
SDL_ON_DEMAND_VOID(SDL_SetWindowTitle, (SDL_Window * window, const char* title), (window, title))
SDL_ON_DEMAND(int, SDL_ShowCursor, (int toggle), (toggle), -1)
SDL_ON_DEMAND(int, SDL_ShowMessageBox, (const SDL_MessageBoxData* messageboxdata, int* buttonid),
              (messageboxdata, buttonid), -1)
SDL_ON_DEMAND(int, SDL_UpdateTexture, (SDL_Texture * texture, const SDL_Rect* rect, const void* pixels, int pitch),
              (texture, rect, pixels, pitch), -1)
SDL_ON_DEMAND(int, SDL_WarpMouseGlobal, (int x, int y), (x, y), -1)
