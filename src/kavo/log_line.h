#pragma once
// The framework's warnings: one entry on the warning log channel of the given name.
#include <string_view>

namespace Kavo {

void LogLine(std::string_view channel, std::string_view text);

} // namespace Kavo
