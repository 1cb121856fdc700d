#pragma once
// Unreadable player files are kept for the player to recover by hand, out of
// the program's way. A kept copy is never replaced: the first is "<name>.bad",
// later ones "<name>.bad2" up to "<name>.bad9"; once all are taken, the newest
// takes the last number, so the oldest copies stay.
#include <string>

namespace platform {

// Moves the file (or a folder in its place) to its first free kept name; that
// name, or empty when it could not be moved. Narrow names (host_path.h).
std::string keep_aside(const std::string& name);
// The same for a host path; the host path kept as.
std::string keep_aside_host(const std::string& host_file);

// The same for a file about to be written over: the kept name becomes a
// second name of its bytes, so it stays in place until a replacing write
// takes it. Where the file system has no such names, the file is moved as
// keep_aside moves it.
std::string keep_aside_until_replaced(const std::string& name);
// The same for a host path; the host path kept as.
std::string keep_aside_until_replaced_host(const std::string& host_file);

// Undoes keep_aside_until_replaced when the write that was to replace the file failed: a kept name
// that is a second name of the bytes still in place goes, a file moved aside moves back. True when
// the file stands in its place under its own name only.
bool put_back_kept(const std::string& name, const std::string& kept);
// The same for host paths.
bool put_back_kept_host(const std::string& host_file, const std::string& host_kept);

} // namespace platform
