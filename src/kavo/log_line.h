#pragma once
// Temporary: the framework's warnings go to stderr through this one function
// until the logging system is in place; then only its body changes.
#include <string_view>

namespace Kavo {

void LogLine(std::string_view channel, std::string_view text);

} // namespace Kavo
