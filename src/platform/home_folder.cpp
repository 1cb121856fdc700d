#include "platform/home_folder.h"

#include <pwd.h>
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

// Made once, with only the account's rights, and removed at exit.
const std::string& run_only_folder() {
    static std::once_flag made;
    std::call_once(made, [] {
        std::string pattern = temp_folder() + "verdel-run-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            return;
        run_only_path() = pattern;
        std::atexit(remove_run_only_folder);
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

bool in_run_only_folder(const std::string& host_path) {
    const std::string& run_only = run_only_path();
    return !run_only.empty() && host_path.starts_with(run_only + "/");
}

} // namespace platform
