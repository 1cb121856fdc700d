#include "platform/state_folder.h"

#include "platform/home_folder.h"

namespace platform {

std::string user_state_folder() { return per_user_folder("XDG_STATE_HOME", ".local/state"); }

} // namespace platform
