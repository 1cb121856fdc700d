#pragma once
// Stand-in for the system clipboard's text: SDL's clipboard where the video subsystem runs,
// else (headless, or before any window) a clipboard of this process only.
#include <string>

namespace platform {

// Text in UTF-8.
void set_clipboard_text(const std::string& text);
std::string clipboard_text();

} // namespace platform
