#pragma once
// The per-user state folder, where logs and crash dumps go.
#include <string>

namespace platform {

// $XDG_STATE_HOME, else $HOME/.local/state (host paths); empty when neither is set.
std::string user_state_folder();

} // namespace platform
