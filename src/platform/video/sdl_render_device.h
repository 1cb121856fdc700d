#pragma once
// The render device over SDL's renderer: a software renderer drawing into a
// target of the draw size, so that it runs the same with and without a
// display. Textures keep their texels in memory and upload them on unlock.
#include <memory>

#include "platform/video/render_device.h"

namespace platform {

class Window;

// None when the renderer cannot be made.
std::unique_ptr<RenderDevice> MakeSdlRenderDevice(Window* window, int width, int height);

} // namespace platform
