#include "platform/keep_aside.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host_path.h"

namespace platform {
namespace {

constexpr int last_number = 9;

std::string kept_name(const std::string& host_file, int number) {
    return host_file + ".bad" + (number == 1 ? std::string() : std::to_string(number));
}

bool kept_exists(const std::string& host_file) {
    struct stat st;
    return ::lstat(host_file.c_str(), &st) == 0;
}

// Moves or links `host_file` to its first free kept name, never over a kept copy but the last;
// the kept name, or empty.
template <class Place>
std::string keep(const std::string& host_file, Place place) {
    struct stat file;
    if (::stat(host_file.c_str(), &file) != 0)
        return {};
    for (int number = 1; number <= last_number; ++number) {
        const std::string kept = kept_name(host_file, number);
        struct stat copy;
        // The same bytes kept before under a second name are kept already.
        if (::lstat(kept.c_str(), &copy) == 0 && copy.st_dev == file.st_dev && copy.st_ino == file.st_ino)
            return kept;
        if (number < last_number && kept_exists(kept))
            continue;
        if (place(host_file, kept, number == last_number))
            return kept;
        if (errno != EEXIST)
            return {};
    }
    return {};
}

// A rename that refuses an existing target unless told (the last number, which the newest takes).
bool move(const std::string& from, const std::string& to, bool replace) {
    if (replace)
        return ::rename(from.c_str(), to.c_str()) == 0;
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
}

bool link(const std::string& from, const std::string& to, bool replace) {
    if (replace && ::unlink(to.c_str()) != 0 && errno != ENOENT)
        return false;
    return ::link(from.c_str(), to.c_str()) == 0;
}

} // namespace

std::string keep_aside_host(const std::string& host_file) { return keep(host_file, move); }

namespace {

// The narrow name of a kept copy: the name as given, with the host name's kept suffix.
std::string narrow_kept(const std::string& name, const std::string& host_file, const std::string& kept) {
    return kept.empty() ? kept : name + kept.substr(host_file.size());
}

} // namespace

std::string keep_aside(const std::string& name) {
    const std::string host_file = host_path(name);
    return narrow_kept(name, host_file, keep_aside_host(host_file));
}

std::string keep_aside_until_replaced_host(const std::string& host_file) {
    std::string kept = keep(host_file, link);
    if (kept.empty() && kept_exists(host_file))
        kept = keep(host_file, move);
    return kept;
}

std::string keep_aside_until_replaced(const std::string& name) {
    const std::string host_file = host_path(name);
    return narrow_kept(name, host_file, keep_aside_until_replaced_host(host_file));
}

bool put_back_kept_host(const std::string& host_file, const std::string& host_kept) {
    struct stat file;
    struct stat copy;
    if (::lstat(host_kept.c_str(), &copy) != 0)
        return false;
    if (::stat(host_file.c_str(), &file) == 0)
        return file.st_dev == copy.st_dev && file.st_ino == copy.st_ino && ::unlink(host_kept.c_str()) == 0;
    return errno == ENOENT && move(host_kept, host_file, false);
}

bool put_back_kept(const std::string& name, const std::string& kept) {
    return put_back_kept_host(host_path(name), host_path(kept));
}

} // namespace platform
