/*
 * Carries out Windows-style file calls with Linux system calls. Names come in narrow and are
 * mapped by host_path before they reach the system; find_files maps the names it finds back with
 * narrow_path. Failure shows in the return value and its reason in errno, which last_error reads,
 * so cleanup after an error has to save the code first. A read-only file is one without the
 * owner's write bit, and the calls that open for writing, delete or overwrite by copying check
 * that bit themselves.
 */
#include "platform/file_system.h"

#include "platform/home_folder.h"

#include "platform/host_path.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

namespace platform {
namespace {

// Sets errno last, after any cleanup, so that last_error() gives this code.
bool fail(int code) {
    errno = code;
    return false;
}

FileHandle fail_handle(int code) {
    errno = code;
    return invalid_file_handle;
}

bool stat_name(std::string_view name, struct stat& st) { return ::stat(host_path(name).c_str(), &st) == 0; }

// Looks at the mode bit and not at what the process may do, so the answer is the same for root.
bool owner_may_write(const struct stat& st) { return (st.st_mode & S_IWUSR) != 0; }

// Case-insensitive wildcard match over narrow names.
bool wildcard_match(std::string_view pattern, std::string_view name) {
    // `star` is the place of the last '*' and `resume` where the name goes on after what it has
    // swallowed. On a mismatch the star takes one more character and matching restarts behind it.
    // "*.sav" on "a.b.sav" first tries the dot after "a", fails at 'b', and moves on until the
    // last dot fits. Going back to the latest star alone is enough, since earlier ones could gain
    // nothing by taking more.
    size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || fold_case_cp1251(pattern[p]) == fold_case_cp1251(name[n]))) {
            ++p;
            ++n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    // The name is used up; stars left over match nothing, anything else in the pattern fails.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

// "save.*" matches "save" because the pattern is tried again as "save".
bool matches(std::string_view pattern, std::string_view name) {
    if (wildcard_match(pattern, name))
        return true;
    // As on Windows, a trailing ".*" also matches names without an extension.
    return pattern.ends_with(".*") && name.find('.') == std::string_view::npos &&
           wildcard_match(pattern.substr(0, pattern.size() - 2), name);
}

// A null from getenv must not reach the std::string constructor.
std::string env_or_empty(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

} // namespace

// Any later system call may change errno, so read it right after the failure.
int last_error() { return errno; }
void set_last_error(int code) { errno = code; }

std::string error_text(int code) {
    char buffer[256];
    // The GNU strerror_r returns the text, maybe not in the buffer.
    return ::strerror_r(code, buffer, sizeof buffer);
}

// Creation decides between must exist (open_existing), must not exist (create_new) and either;
// asking for neither reading nor writing fails with EINVAL.
FileHandle create_file(std::string_view name, unsigned access, Creation creation) {
    int flags = O_CLOEXEC;
    if ((access & file_read) && (access & file_write))
        flags |= O_RDWR;
    else if (access & file_write)
        flags |= O_WRONLY;
    else if (access & file_read)
        flags |= O_RDONLY;
    else
        return fail_handle(EINVAL);
    if (creation != Creation::open_existing)
        flags |= O_CREAT;
    if (creation == Creation::create_new)
        flags |= O_EXCL;

    FileHandle h = invalid_file_handle;
    if (creation == Creation::open_existing && access == file_read) {
        // A file to read is mostly there as named: its open is the look for it, which host_path
        // would make first. Only a failed open looks for the name case-insensitively.
        const std::string exact = exact_host_path(name);
        h = ::open(exact.c_str(), flags);
        if (h < 0) {
            // Saved because the lookup in host_path may change errno. When it finds no other
            // spelling, the first open's error is the answer.
            const int error = errno;
            const std::string path = host_path(name);
            if (path == exact)
                return fail_handle(error);
            h = ::open(path.c_str(), flags);
        }
    } else {
        const std::string path = host_path(name);
        if (access & file_write) {
            // Root may write anything; the owner's write bit still marks a read-only file.
            struct stat st;
            if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !owner_may_write(st))
                return fail_handle(EACCES);
        }
        h = ::open(path.c_str(), flags, 0666);
    }
    if (h < 0)
        return invalid_file_handle;
    // Linux lets a directory be opened for reading, so the kind is checked on the open handle.
    struct stat st;
    if (::fstat(h, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(h);
        return fail_handle(EISDIR);
    }
    // The old contents go only once the handle is known not to be a directory. ftruncate needs a
    // handle open for writing, so create_always with read access alone fails here.
    if (creation == Creation::create_always && ::ftruncate(h, 0) != 0) {
        const int code = errno;
        ::close(h);
        return fail_handle(code);
    }
    return h;
}

bool close_file(FileHandle h) {
    if (h < 0)
        return fail(EBADF);
    return ::close(h) == 0;
}

// Reads until `count` bytes or the end of the file, so a short count means the end: a 100-byte
// file read 64 at a time gives 64, 36, then 0. An error gives -1 even when some bytes had already
// arrived, and the file position has then moved.
int64_t read_file(FileHandle h, void* buffer, size_t count) {
    size_t done = 0;
    while (done < count) {
        const int64_t n = read_file_once(h, static_cast<char*>(buffer) + done, count - done);
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += size_t(n);
    }
    return int64_t(done);
}

namespace {

std::mutex read_hook_lock;
ReadFaultHook read_hook;
// Read on every read: the hook's lock is taken only while a test has set one.
std::atomic<bool> read_hook_set{false};

// The hook runs with the lock held, so it must neither read through these functions nor set a
// hook. It is tested again under the lock, as it may have been removed since the flag was read.
int injected_read_fault(FileHandle h) {
    if (!read_hook_set.load(std::memory_order_acquire))
        return 0;
    std::lock_guard lock(read_hook_lock);
    return read_hook ? read_hook(h) : 0;
}

} // namespace

void set_read_fault_hook(ReadFaultHook hook) {
    std::lock_guard lock(read_hook_lock);
    read_hook = std::move(hook);
    // Stored after the hook is in place; an empty hook turns the flag off.
    read_hook_set.store(bool(read_hook), std::memory_order_release);
}

// A single read, which may bring fewer bytes than asked for; only an interrupted call is repeated.
int64_t read_file_once(FileHandle h, void* buffer, size_t count) {
    if (const int fault = injected_read_fault(h)) {
        errno = fault;
        return -1;
    }
    for (;;) {
        const ssize_t n = ::read(h, buffer, count);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

// Unlike read_file, a failure after part was written returns the bytes that got out, and -1 only
// when none did. Callers must compare the result with `count`: a disk full after 4096 of 10000
// bytes gives 4096.
int64_t write_file(FileHandle h, const void* buffer, size_t count) {
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(h, static_cast<const char*>(buffer) + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return done ? int64_t(done) : -1;
        done += size_t(n);
    }
    return int64_t(done);
}

// Origins 0, 1 and 2 count from the start, the current position and the end; the check also guards
// the table index.
int64_t seek_file(FileHandle h, int64_t offset, int origin) {
    static constexpr int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (origin < 0 || origin > 2) {
        errno = EINVAL;
        return -1;
    }
    return ::lseek(h, offset, whence[origin]);
}

int64_t file_size(FileHandle h) {
    struct stat st;
    if (::fstat(h, &st) != 0)
        return -1;
    return st.st_size;
}

// Nanoseconds since 1970, or -1 on failure.
int64_t file_write_time(FileHandle h) {
    struct stat st;
    if (::fstat(h, &st) != 0)
        return -1;
    return int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

bool flush_file(FileHandle h) { return ::fsync(h) == 0; }

// The file ends at the current position, so seek first; a position past the old end extends it
// with zeros.
bool set_end_of_file(FileHandle h) {
    const off_t pos = ::lseek(h, 0, SEEK_CUR);
    return pos >= 0 && ::ftruncate(h, pos) == 0;
}

bool path_exists(std::string_view name) {
    struct stat st;
    return stat_name(name, st);
}

bool is_directory(std::string_view name) {
    struct stat st;
    return stat_name(name, st) && S_ISDIR(st.st_mode);
}

bool is_read_only(std::string_view name) {
    struct stat st;
    return stat_name(name, st) && !owner_may_write(st);
}

// Setting takes away all three write bits, clearing gives back only the owner's: 0664 becomes 0444
// and then 0644. The 07777 mask drops the file type that st_mode also holds.
bool set_read_only(std::string_view name, bool read_only) {
    const std::string path = host_path(name);
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return false;
    const mode_t mode = read_only ? (st.st_mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) : (st.st_mode | S_IWUSR);
    return ::chmod(path.c_str(), mode & 07777) == 0;
}

// lstat makes a link count as itself, so the link goes and its target stays. The write bit is
// checked here because unlink asks for rights on the folder, not on the file.
bool delete_file(std::string_view name) {
    const std::string path = host_path(name);
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0)
        return false;
    if (S_ISDIR(st.st_mode))
        return fail(EISDIR);
    if (S_ISREG(st.st_mode) && !owner_may_write(st))
        return fail(EACCES);
    return ::unlink(path.c_str()) == 0;
}

// Never replaces an existing target on purpose: RENAME_NOREPLACE makes the system check and rename
// in one step. The other ways are taken only when it reports that it cannot do that here.
bool move_file(std::string_view from, std::string_view to) {
    const std::string source = host_path(from);
    const std::string target = host_path(to);
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EXDEV) {
        // Another file system: copy, then remove the source.
        if (!copy_file(from, to, false))
            return false;
        if (::unlink(source.c_str()) == 0)
            return true;
        // The source could not be removed, so the copy just made is taken back and the file stays
        // in one place.
        const int code = errno;
        ::unlink(target.c_str());
        return fail(code);
    }
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without no-replace renames: check, then rename.
    struct stat st;
    if (::lstat(target.c_str(), &st) == 0)
        return fail(EEXIST);
    return ::rename(source.c_str(), target.c_str()) == 0;
}

bool copy_file(std::string_view from, std::string_view to, bool overwrite) {
    const std::string source = host_path(from);
    const std::string target = host_path(to);
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat st;
    if (::fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(in);
        return fail(EISDIR);
    }
    struct stat old;
    if (overwrite && ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) && !owner_may_write(old)) {
        ::close(in);
        return fail(EACCES);
    }
    // Without overwrite O_EXCL refuses an existing target, so the unlink after a failed copy can
    // only remove a file created here. The new file takes the source's permission bits, less the
    // umask.
    const int out =
        ::open(target.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (overwrite ? O_TRUNC : O_EXCL), st.st_mode & 0777);
    if (out < 0) {
        const int code = errno;
        ::close(in);
        return fail(code);
    }
    char buffer[65536];
    bool ok = true;
    for (;;) {
        // read_file gives 0 only at the end of the source, which is the one successful way out of
        // the loop.
        const int64_t n = read_file(in, buffer, sizeof buffer);
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        if (write_file(out, buffer, size_t(n)) != n) {
            ok = false;
            break;
        }
    }
    // Taken before the closes and the unlink, which may change errno.
    const int code = errno;
    ::close(in);
    // A close may be the first to report that written data was lost.
    if (::close(out) != 0)
        ok = false;
    if (!ok) {
        ::unlink(target.c_str());
        return fail(code ? code : EIO);
    }
    return true;
}

// Replaces an existing target in one step, unlike move_file, and fails across file systems.
bool replace_file(std::string_view from, std::string_view to) {
    return ::rename(host_path(from).c_str(), host_path(to).c_str()) == 0;
}

bool link_file(std::string_view from, std::string_view to) {
    const std::string source = host_path(from);
    const std::string target = host_path(to);
    // With one path for both, the unlink below would remove the source itself.
    if (source == target)
        return fail(EEXIST);
    // A target that is not there is fine; link itself does not replace one.
    if (::unlink(target.c_str()) != 0 && errno != ENOENT)
        return false;
    return ::link(source.c_str(), target.c_str()) == 0;
}

bool create_directory(std::string_view name) { return ::mkdir(host_path(name).c_str(), 0777) == 0; }

bool remove_directory(std::string_view name) { return ::rmdir(host_path(name).c_str()) == 0; }

// Wildcards count only in the last part of the pattern. "save\*.sav" is split into the folder
// "save\" and "*.sav"; without a separator the current folder is searched. No match is a failure
// with ENOENT, and `found` is emptied in any case.
bool find_files(std::string_view pattern, std::vector<FindData>& found) {
    found.clear();
    const size_t cut = pattern.find_last_of("\\/");
    const std::string_view dir_name = cut == std::string_view::npos ? std::string_view() : pattern.substr(0, cut + 1);
    const std::string_view name_pattern = cut == std::string_view::npos ? pattern : pattern.substr(cut + 1);
    const std::string dir = dir_name.empty() ? std::string(".") : host_path(dir_name);
    std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.c_str()), ::closedir);
    if (!d)
        return false;
    while (const dirent* e = ::readdir(d.get())) {
        // Matched in its narrow form, the one the pattern is in.
        const std::string name = narrow_path(e->d_name);
        if (!matches(name_pattern, name))
            continue;
        // The entry itself first: only a link needs a second look at what it points to.
        struct stat st;
        if (::fstatat(::dirfd(d.get()), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        const bool link = S_ISLNK(st.st_mode);
        // A link is described by what it points to, and one pointing nowhere is left out.
        if (link && ::fstatat(::dirfd(d.get()), e->d_name, &st, 0) != 0)
            continue;
        FindData data;
        data.name = name;
        data.attributes = S_ISDIR(st.st_mode) ? attribute_directory : 0;
        if (link)
            data.attributes |= attribute_reparse_point;
        if (!owner_may_write(st))
            data.attributes |= attribute_read_only;
        // The normal attribute stands only alone, so it is set after the others.
        if (data.attributes == 0)
            data.attributes = attribute_normal;
        data.size = S_ISDIR(st.st_mode) ? 0 : st.st_size;
        // Whole seconds, where file_write_time gives nanoseconds.
        data.write_time = st.st_mtime;
        found.push_back(std::move(data));
    }
    // readdir promises no order; sorting by byte value makes the result repeatable.
    std::sort(found.begin(), found.end(), [](const FindData& a, const FindData& b) { return a.name < b.name; });
    if (found.empty())
        return fail(ENOENT);
    return true;
}

std::string user_data_folder() { return per_user_folder("XDG_DATA_HOME", ".local/share"); }

// The result ends in a slash, so a file name can be appended directly.
std::string temp_folder() {
    std::string dir = env_or_empty("TMPDIR");
    if (dir.empty())
        dir = "/tmp";
    if (dir.back() != '/')
        dir += '/';
    return dir;
}

std::string executable_path() {
    // The program's file does not change while it runs; every application object asks for it.
    static const std::string path = [] {
        std::string buffer(256, '\0');
        for (;;) {
            const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
            if (n < 0)
                return std::string();
            // readlink cuts a long path without saying so. A result that fills the buffer may be
            // cut, so it is read again with twice the room, 256 then 512 and so on; only a shorter
            // one is known to be whole.
            if (size_t(n) < buffer.size()) {
                buffer.resize(size_t(n));
                return buffer;
            }
            buffer.resize(buffer.size() * 2);
        }
    }();
    return path;
}

} // namespace platform
