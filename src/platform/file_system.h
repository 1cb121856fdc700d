#pragma once
// Stand-in for the Windows file API over POSIX. Names are narrow Windows-style
// names (see host_path.h). Behaviour the callers rely on is kept: opening a
// folder fails, a file without the owner's write bit is read-only (no writing,
// no deleting), move and copy refuse an existing target. There are no share
// modes: other openers are never locked out.
// Error codes are the host's (errno values); their texts come from the host.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

using FileHandle = int;
constexpr FileHandle invalid_file_handle = -1;

// The error code of the calling thread's last failed call.
int last_error();
void set_last_error(int code);
// The host's text for an error code.
std::string error_text(int code);

constexpr unsigned file_read = 1;
constexpr unsigned file_write = 2;

enum class Creation {
    open_existing, // fail when the file is missing
    open_always,   // create when missing, keep content
    create_always, // create when missing, else empty it
    create_new,    // create; fail when the file exists
};

// Opens a file (never a folder) with `access` (file_read, file_write or both).
FileHandle create_file(std::string_view name, unsigned access, Creation creation);
bool close_file(FileHandle h);
// Bytes moved, or -1 on failure.
int64_t read_file(FileHandle h, void* buffer, size_t count);
// One read of at most `count` bytes: what the file gives at once, which for a disk file is fewer
// only at its end. Bytes moved (0 at the end), or -1 on failure.
int64_t read_file_once(FileHandle h, void* buffer, size_t count);
// Fault injection for tests: while a hook is set it is asked before each read of read_file_once
// (given the handle); a nonzero answer (an errno value) makes that read fail with it. An empty
// hook removes it.
using ReadFaultHook = std::function<int(FileHandle)>;
void set_read_fault_hook(ReadFaultHook hook);
int64_t write_file(FileHandle h, const void* buffer, size_t count);
// Origin 0 start, 1 current, 2 end; the new position or -1.
int64_t seek_file(FileHandle h, int64_t offset, int origin);
int64_t file_size(FileHandle h);
// Last-write time of an open file in nanoseconds since 1970, or -1.
int64_t file_write_time(FileHandle h);
bool flush_file(FileHandle h);
// Cuts the file at the current position.
bool set_end_of_file(FileHandle h);

bool path_exists(std::string_view name);
bool is_directory(std::string_view name);
bool is_read_only(std::string_view name);
bool set_read_only(std::string_view name, bool read_only);
// Files only; refuses read-only files.
bool delete_file(std::string_view name);
// Files and folders; refuses an existing target.
bool move_file(std::string_view from, std::string_view to);
// Puts the file `from` in the place of `to` in one step, whether `to` exists
// or not. The bytes go with the name as they are on the disk: a writer flushes
// what it wrote first (platform/file_replace.h writes a file that way).
bool replace_file(std::string_view from, std::string_view to);
// Gives the file `from` the second name `to` (a hard link), replacing what was
// there; the file stays under both names. Fails where the file system has no
// such links.
bool link_file(std::string_view from, std::string_view to);
// Refuses an existing target unless `overwrite`; then refuses a read-only one.
bool copy_file(std::string_view from, std::string_view to, bool overwrite);
// Fails when the folder exists already (error EEXIST).
bool create_directory(std::string_view name);
// Empty folders only.
bool remove_directory(std::string_view name);

constexpr unsigned attribute_read_only = 0x01;
constexpr unsigned attribute_directory = 0x10;
constexpr unsigned attribute_normal = 0x80;
constexpr unsigned attribute_reparse_point = 0x400; // a symbolic link

struct FindData {
    std::string name; // narrow
    unsigned attributes = 0;
    int64_t size = 0;
    int64_t write_time = 0; // seconds since 1970
};

// The entries of a folder matching a wildcard pattern ("*" and "?", letter
// case ignored, "*.*" matching every name), "." and ".." included, sorted by
// name. False (and no entries) when the folder cannot be read or nothing matches.
bool find_files(std::string_view pattern, std::vector<FindData>& found);

// Host paths (UTF-8) of the special folders.
// The per-user data folder: $XDG_DATA_HOME, else $HOME/.local/share; empty
// when neither is set.
std::string user_data_folder();
// The temporary folder with a trailing slash: $TMPDIR, else /tmp/.
std::string temp_folder();
// The running program's own file; empty when it cannot be had.
std::string executable_path();

} // namespace platform
