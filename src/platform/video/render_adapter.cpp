/*
 * Finds out what draws a window's picture and whether that is done in software. SDL's renderer
 * information is asked first, and OpenGL's own strings are read only when a context is current.
 * The renderer string is then matched against known software rasterizers.
 */
#include "platform/video/render_adapter.h"

#include <SDL.h>
#include <dlfcn.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/window.h"

namespace platform {

namespace {

using GetString = const GLubyte*(APIENTRY*)(GLenum);

std::string GlString(GetString get, GLenum name) {
    // A null answer becomes an empty string, since building a std::string from null is undefined.
    const GLubyte* text = get(name);
    return text != nullptr ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

} // namespace

bool IsSoftwareRasterizerName(std::string_view renderer) {
    std::string lower(renderer);
    // The unsigned char parameter keeps tolower defined for bytes above 127.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    constexpr std::array<std::string_view, 6> kSoftware = {"llvmpipe",    "softpipe", "software rasterizer",
                                                           "swiftshader", "swrast",   "lavapipe"};
    return std::any_of(kSoftware.begin(), kSoftware.end(),
                       [&](std::string_view name) { return lower.find(name) != std::string::npos; });
}

RenderAdapter DescribeRenderAdapter(Window* window) {
    // The software description is the starting answer, returned as it stands for no window, no
    // renderer, a failed query or SDL's software renderer.
    RenderAdapter adapter{"SDL software renderer", "", true};
    SDL_Renderer* renderer = window != nullptr ? window->renderer() : nullptr;
    SDL_RendererInfo info{};
    if (renderer == nullptr || SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) != 0)
        return adapter;
    // The OpenGL renderers keep their context current on the window's thread, the main thread.
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    // Without an OpenGL context SDL's renderer name has to do; software renderers have already
    // returned above, so this one is reported as not software.
    if (get == nullptr || SDL_GL_GetCurrentContext() == nullptr) {
        adapter.description = std::string("SDL ") + info.name + " renderer";
        adapter.software = false;
        return adapter;
    }
    const std::string vendor = GlString(get, GL_VENDOR);
    const std::string name = GlString(get, GL_RENDERER);
    adapter.description = vendor.empty() ? name : vendor + " " + name;
    // The driver file is the library that answers OpenGL's calls; its date tells the driver's age.
    Dl_info library{};
    if (dladdr(reinterpret_cast<void*>(get), &library) != 0 && library.dli_fname != nullptr)
        adapter.driver = library.dli_fname;
    // Tested on the renderer string alone, so the vendor's name cannot cause a match.
    adapter.software = IsSoftwareRasterizerName(name);
    return adapter;
}

} // namespace platform
