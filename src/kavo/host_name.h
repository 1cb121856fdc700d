#pragma once
// The one place where the framework turns a program name (Windows form:
// back-slashes, ANSI code page, any letter case) into a host path.
#include <string>
#include <string_view>

namespace Kavo {

std::string HostName(std::string_view windows_name);
// The reverse for names that come from the host (folder listings, the current
// directory): UTF-8 to the ANSI code page; separators are kept.
std::string ProgramName(std::string_view host_name);

} // namespace Kavo
