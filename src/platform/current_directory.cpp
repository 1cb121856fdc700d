/*
 * Reads and changes the working directory, which all threads of the process share.
 */
#include "platform/current_directory.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

std::string current_directory() {
    std::string buffer(256, '\0');
    for (;;) {
        if (getcwd(buffer.data(), buffer.size())) {
            buffer.resize(std::strlen(buffer.c_str()));
            return buffer;
        }
        // ERANGE means only that the buffer was too small, so it doubles; another error gives up.
        if (errno != ERANGE)
            return {};
        buffer.resize(buffer.size() * 2);
    }
}

bool set_current_directory(const std::string& host_path) { return chdir(host_path.c_str()) == 0; }

} // namespace platform
