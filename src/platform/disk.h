#pragma once
// Plain operations on the host file system for the framework's path helpers
// and the archive tool. Paths here are host paths (UTF-8, '/' separators);
// turning the program's Windows-style names into them is the caller's job.
#include <cstdint>
#include <string>
#include <vector>

namespace platform::disk {

struct Entry {
    std::string name;           // name within its folder (no folder part)
    bool is_directory = false;
    bool read_only = false;     // no write permission for the owner
    uint64_t size = 0;          // bytes, files only
    int64_t write_time_ns = 0;  // last modification, nanoseconds since 1970-01-01 UTC
};

// The process's current directory as a host path; empty when it cannot be read.
std::string current_directory();
// Fills `out` with the status of `path` (its name left empty); false when it does not exist.
bool status(const std::string& path, Entry& out);
// Every entry of a folder except "." and "..", in no particular order; false when
// the folder cannot be listed.
bool list_directory(const std::string& path, std::vector<Entry>& out);
bool make_directory(const std::string& path);
bool remove_directory(const std::string& path);
bool remove_file(const std::string& path);

} // namespace platform::disk
