#pragma once
// The account's home folder, below which the per-user folders lie when their XDG variables do not
// name them; without one, a folder of the run's own stands in for them, so that nothing is written
// at the root of the file system or into the working folder.
#include <string>

namespace platform {

// $HOME when it names a folder by its full path, else the password database's home of the account
// when that folder exists; empty when neither gives one. Never "/": the root of the file system is
// no place for a player's files.
std::string home_folder();

// The per-user folder `xdg_variable` names by its full path, else `below_home` in the home folder,
// else `below_home` in the run's own folder (see in_run_only_folder); empty when none can be had.
std::string per_user_folder(const char* xdg_variable, const std::string& below_home);

// Whether the host path lies in the run's own folder, where per-user folders go without a home
// folder: made under the temporary folder at first use and removed as the process ends, so that
// nothing written there is kept.
bool in_run_only_folder(const std::string& host_path);

// Removes the run folders in the temporary folder `temp` whose runs ended without removing them
// (killed): those of this account whose run no longer holds their lock. A run's folder is
// made after this sweep, so a start clears what ended runs left.
void remove_ended_run_folders(const std::string& temp);

} // namespace platform
