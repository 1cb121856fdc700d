/*
 * Keeps a system error code and describes it as text in a caller's buffer or a stream. A code of 0
 * is replaced by the platform's last error at the moment it is set, so later failures don't alter
 * it.
 */
#include "tarvo/system_error_info.h"

#include "platform/file_system.h"

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>

namespace tarvo {

SystemErrorInfo::SystemErrorInfo(uint32_t code) { set(code); }

void SystemErrorInfo::set(uint32_t code) { code_ = code ? code : uint32_t(platform::last_error()); }

size_t SystemErrorInfo::describe(char* buffer, size_t size) const {
    if (!buffer || size == 0)
        return 0;
    std::string text = platform::error_text(int(code_));
    // Trailing line breaks go, so the base description follows on the same line.
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    const size_t fit = copy_truncated(buffer, size, text.c_str());
    return fit + describe_base(buffer + fit, size - fit);
}

std::ostream& operator<<(std::ostream& out, const SystemErrorInfo& info) {
    char buffer[4096];
    const size_t n = info.describe(buffer, sizeof buffer);
    return out.write(buffer, std::streamsize(n));
}

} // namespace tarvo
