/*
 * Wraps POSIX file calls and reports failure as false or an empty string. Both status and
 * list_directory use stat and fill, so they describe entries alike and follow symbolic links to
 * their targets.
 */
#include "platform/disk.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::disk {
namespace {

void fill(const struct stat& st, Entry& out) {
    out.is_directory = S_ISDIR(st.st_mode);
    out.read_only = (st.st_mode & S_IWUSR) == 0;
    out.size = out.is_directory ? 0 : uint64_t(st.st_size);
    // Widened to 64 bits before multiplying: 2 s and 5 ns give 2000000005.
    out.write_time_ns = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

} // namespace

std::string current_directory() {
    std::string buffer(256, '\0');
    for (;;) {
        if (getcwd(buffer.data(), buffer.size())) {
            buffer.resize(std::strlen(buffer.c_str()));
            return buffer;
        }
        if (errno != ERANGE) return {};
        buffer.resize(buffer.size() * 2);
    }
}

bool status(const std::string& path, Entry& out) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return false;
    out = Entry{};
    fill(st, out);
    return true;
}

bool list_directory(const std::string& path, std::vector<Entry>& out) {
    DIR* dir = opendir(path.empty() ? "." : path.c_str());
    if (!dir) return false;
    // An empty path lists the current directory and needs no prefix; "a" becomes "a/", while "/"
    // stays as it is.
    const std::string prefix = path.empty() || path.back() == '/' ? path : path + '/';
    while (const dirent* d = readdir(dir)) {
        if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
        Entry e;
        struct stat st {};
        // An entry whose stat fails, such as a dangling link, is still listed, with Entry's
        // default values. Results are appended; out is not cleared first.
        if (stat((prefix + d->d_name).c_str(), &st) == 0) fill(st, e);
        e.name = d->d_name;
        out.push_back(std::move(e));
    }
    closedir(dir);
    return true;
}

bool make_directory(const std::string& path) { return mkdir(path.c_str(), 0777) == 0; }
// rmdir removes only an empty directory.
bool remove_directory(const std::string& path) { return rmdir(path.c_str()) == 0; }
bool remove_file(const std::string& path) { return unlink(path.c_str()) == 0; }

} // namespace platform::disk
