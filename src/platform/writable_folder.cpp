#include "platform/writable_folder.h"

#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/host_path.h"

namespace platform {

bool may_write_in_folder(std::string_view name) {
    const std::string path = host_path(name);
    struct stat st;
    // access() answers EROFS for a read-only mount, whatever the permissions say.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(path.c_str(), W_OK | X_OK) == 0;
}

} // namespace platform
