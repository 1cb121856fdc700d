#pragma once
// Whether the system's screen saver may start while the program runs. The video system holds it
// off from its start; here the program lets it go or holds it again. The screen saver and the
// monitor's power saving are one switch. Headless, only the choice is kept.

namespace platform {

// Takes effect at once when the video system runs; a video start afterwards holds the screen
// saver off again until this is called once more.
void allow_system_screen_saver(bool allowed);
// The last choice (true before any).
bool system_screen_saver_allowed();

} // namespace platform
