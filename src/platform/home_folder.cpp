#include "platform/home_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/file_system.h"

namespace platform {
namespace {

bool usable(const std::string& folder) { return folder.size() > 1 && folder[0] == '/'; }

// The account's entry in the password database (a service started without HOME, root in a
// container); empty without one.
std::string password_database_home() {
    const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size_t(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr)
        return {};
    return found->pw_dir;
}

std::string& run_only_path() {
    static std::string path;
    return path;
}

void remove_run_only_folder() {
    std::error_code error;
    std::filesystem::remove_all(run_only_path(), error);
}

constexpr const char* run_folder_prefix = "verdel-run-";
// The lock a run holds on its own folder for as long as it lives; the system lets it go with the
// process, however it ends.
constexpr const char* run_lock_name = "/running";

// Holds the folder's lock for the rest of the process. The lock file gets its name only once
// locked, so that a sweep never finds it unlocked while its run lives.
bool hold_run_lock(const std::string& folder) {
    const std::string unnamed = folder + "/locking";
    const int fd = ::open(unnamed.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::rename(unnamed.c_str(), (folder + run_lock_name).c_str()) != 0) {
        ::close(fd);
        return false;
    }
    return true; // the descriptor stays open: the lock is the run's life
}

// Whether the run that made the folder has ended: its lock file is there and no one holds it. A
// folder without one (of a run still making it) is never judged ended.
bool run_ended(const std::string& folder) {
    const int fd = ::open((folder + run_lock_name).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    const bool ended = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return ended;
}

// Made once, with only the account's rights, its lock held, and removed at exit.
const std::string& run_only_folder() {
    static std::once_flag made;
    std::call_once(made, [] {
        remove_ended_run_folders(temp_folder());
        std::string pattern = temp_folder() + run_folder_prefix + "XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            return;
        run_only_path() = pattern;
        std::atexit(remove_run_only_folder);
        hold_run_lock(pattern);
    });
    return run_only_path();
}

} // namespace

std::string home_folder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && usable(home))
        return home;
    // An account's home that is not there (as "/nonexistent") would be made at the root.
    const std::string home = password_database_home();
    struct stat st;
    return usable(home) && ::stat(home.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? home : std::string();
}

std::string per_user_folder(const char* xdg_variable, const std::string& below_home) {
    // The base-directory rules ignore a relative value.
    if (const char* named = std::getenv(xdg_variable); named != nullptr && named[0] == '/')
        return named;
    if (const std::string home = home_folder(); !home.empty())
        return home + "/" + below_home;
    const std::string& run_only = run_only_folder();
    if (run_only.empty())
        return {};
    return run_only + "/" + below_home;
}

void remove_ended_run_folders(const std::string& temp) {
    DIR* listing = ::opendir(temp.c_str());
    if (listing == nullptr)
        return;
    const uid_t self = ::geteuid();
    std::vector<std::string> ended;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (!name.starts_with(run_folder_prefix))
            continue;
        const std::string folder = temp + (temp.ends_with('/') ? "" : "/") + name;
        struct stat st;
        // Only folders of this account, never a link to elsewhere.
        if (::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == self && run_ended(folder))
            ended.push_back(folder);
    }
    ::closedir(listing);
    for (const std::string& folder : ended) {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
}

bool in_run_only_folder(const std::string& host_path) {
    const std::string& run_only = run_only_path();
    return !run_only.empty() && host_path.starts_with(run_only + "/");
}

} // namespace platform
