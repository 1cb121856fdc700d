#pragma once
// The system clipboard as narrow (Windows-1251) text. Headless, it lives in the process.
#include <string>

namespace platform {

void set_clipboard_text(const std::string& text);
// Empty when the clipboard holds no text or cannot be read.
std::string clipboard_text();

} // namespace platform
