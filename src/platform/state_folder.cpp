/*
 * Finds the per-user folders; the temporary one is returned only after its owner and rights are
 * checked.
 */
#include "platform/state_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_system.h"
#include "platform/home_folder.h"

namespace platform {

std::string user_state_folder() { return per_user_folder("XDG_STATE_HOME", ".local/state"); }

std::string own_temp_folder(const std::string& prefix) {
    const std::string folder = temp_folder() + prefix + std::to_string(::geteuid());
    struct stat st;
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    // lstat does not follow a link, so a link fails S_ISDIR; mode 0755 leaves 055 under the mask
    // and is refused.
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & 077) != 0)
        return {};
    return folder;
}

} // namespace platform
