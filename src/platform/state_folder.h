#pragma once
// The per-user state folder, where logs and crash dumps go.
#include <string>

namespace platform {

// $XDG_STATE_HOME, else .local/state in the home folder (home_folder.h: or in the run's own).
std::string user_state_folder();

} // namespace platform
