#pragma once
// The process-wide texture limits of the running 3D device: written by every
// device start, read by the image textures. Only the drawing thread writes them.
#include <cstdint>

namespace Kavo {

extern int gTexMinWidth;
extern int gTexMinHeight;
extern int gTexMaxWidth;
extern int gTexMaxHeight;
extern int gTexMaxAspect;
// Set of platform::TextureFormat codes the device offers.
extern uint32_t gTextureFormats;
extern bool gLinearFilter;
// Setting the render target failed at the last scene start.
extern bool gRenderTargetFailed;

} // namespace Kavo
