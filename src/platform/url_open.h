#pragma once
// Opening a URL in the system's browser. Headless, the URL is only recorded.
#include <string>
#include <vector>

namespace platform {

// Hands the URL (Windows-1251) to the system's browser. The result keeps the shell's convention:
// 32 or less is a failure, anything above it a started open.
int open_url(const std::string& url);

// The URLs open_url was given while headless, oldest first.
std::vector<std::string> opened_urls();
void clear_opened_urls();

} // namespace platform
