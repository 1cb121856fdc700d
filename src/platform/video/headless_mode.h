#pragma once
// Whether the video stand-ins run without a window: VERDEL_HEADLESS=1, or no
// display to open one on.
namespace platform {

bool video_headless();

} // namespace platform
