#include "tarvo/system_error_info.h"

#include "platform/file_system.h"

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>

namespace tarvo {

SystemErrorInfo::SystemErrorInfo(uint32_t code) { set(code); }

void SystemErrorInfo::set(uint32_t code) {
    code_ = code ? code : uint32_t(platform::last_error());
}

int SystemErrorInfo::describe(char* buffer, int size) const {
    if (!buffer || size <= 0) return 0;
    std::string text = platform::error_text(int(code_));
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
    const size_t fit = std::min(text.size(), size_t(size - 1));
    std::memcpy(buffer, text.data(), fit);
    buffer[fit] = '\0';
    return int(fit) + describe_base_(buffer + fit, size - int(fit));
}

std::ostream& operator<<(std::ostream& out, const SystemErrorInfo& info) {
    char buffer[4096];
    const int n = info.describe(buffer, sizeof buffer);
    return out.write(buffer, n);
}

} // namespace tarvo
