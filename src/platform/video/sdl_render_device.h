#pragma once
// The render devices over SDL's renderers. The software device draws with
// SDL's own rasterizer into a target of the draw size, the same with and
// without a display; the display reads its frames back. The window device
// draws with the window's accelerated renderer (OpenGL through SDL) into a
// target texture that stays on the graphics card, and presents it itself.
// Textures keep their texels in memory and upload them on unlock.
#include <memory>

#include "platform/video/render_device.h"

namespace platform {

class Window;

// None when the renderer cannot be made.
std::unique_ptr<RenderDevice> MakeSdlRenderDevice(Window* window, int width, int height);
// None headless, on SDL's software renderer, or when the target cannot be made.
std::unique_ptr<RenderDevice> MakeWindowRenderDevice(Window* window, int width, int height);
// The window device where the window has an accelerated renderer, else the software device.
std::unique_ptr<RenderDevice> MakeRenderDevice(Window* window, int width, int height);

} // namespace platform
