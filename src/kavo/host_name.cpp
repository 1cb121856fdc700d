#include "kavo/host_name.h"

#include "platform/code_page.h"

namespace Kavo {

std::string HostName(std::string_view windows_name) {
    // TEMPORARY until platform::host_path lands: slashes and UTF-8 only, no
    // case-insensitive matching of names that differ in letter case on disk.
    std::string host = platform::cp1251::to_utf8(windows_name);
    for (char& c : host)
        if (c == '\\') c = '/';
    return host;
}

std::string ProgramName(std::string_view host_name) { return platform::cp1251::from_utf8(host_name); }

} // namespace Kavo
