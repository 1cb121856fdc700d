#pragma once
// The per-user state folder, where logs and crash dumps go.
#include <string>

namespace platform {

// $XDG_STATE_HOME, else .local/state in the home folder (home_folder.h: or in the run's own).
std::string user_state_folder();

// A folder of this account's own in the temporary folder, "<prefix><uid>", where the state folder
// cannot be written: made with only the account's rights, so that other accounts can neither read
// it nor put files or links in it. Empty when it cannot be had (made by another account, a link or
// a file in its place).
std::string own_temp_folder(const std::string& prefix);

} // namespace platform
