#pragma once
// Whether the stand-ins run without a display: no window, a null audio
// device, message boxes logged and recorded instead of shown.

namespace platform {

// True when VERDEL_HEADLESS=1, or when neither DISPLAY nor WAYLAND_DISPLAY is
// set. Read on every call, so a test may change the environment.
bool is_headless();
// From now on the process runs headless, as if VERDEL_HEADLESS=1 were set (the "--headless" option).
void force_headless();

} // namespace platform
