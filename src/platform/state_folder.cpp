#include "platform/state_folder.h"

#include <cstdlib>

namespace platform {

std::string user_state_folder() {
    // The base-directory rules ignore a relative value.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && state[0] == '/')
        return state;
    const char* home = std::getenv("HOME");
    return home != nullptr && home[0] != '\0' ? std::string(home) + "/.local/state" : std::string();
}

} // namespace platform
