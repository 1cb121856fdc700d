#pragma once
// Who draws the 3D path's pictures: the graphics adapter behind a window's
// renderer, as the 3D capability test names it, and whether it rasterizes in
// software (SDL's own renderer, or Mesa's llvmpipe when no GPU exists).
#include <string>
#include <string_view>

namespace platform {

class Window;

struct RenderAdapter {
    std::string description;
    // The driver's file, whose date tells its age; empty when unknown.
    std::string driver;
    bool software = true;
};

// The adapter of the window's renderer; SDL's software renderer without a window or
// without an accelerated renderer.
RenderAdapter DescribeRenderAdapter(Window* window);

// Whether an OpenGL renderer string names a rasterizer that runs on the processor.
bool IsSoftwareRasterizerName(std::string_view renderer);

} // namespace platform
