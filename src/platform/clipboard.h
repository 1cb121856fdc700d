#pragma once
// Stand-in for the clipboard's text: Windows-1251 text in and out, UTF-8 on the system clipboard.
// Headless (or without a running display) the clipboard is one text held by the process.
#include <string>
#include <string_view>

namespace platform {

void set_clipboard_text(std::string_view narrow);
// Empty when the clipboard holds no text.
std::string clipboard_text();

} // namespace platform
