#pragma once
// File and directory operations on narrow Windows-style paths. They report
// failure by their result only and never throw.
#include <string>

namespace tarvo {

// Files and directories alike.
bool file_exists(const char* path);
bool file_exists(const std::string& path);
// Refuses read-only files and directories.
bool delete_file(const char* path);
// Make the target's missing folders, then move; an existing target is refused.
bool move_file_making_dirs(const char* from, const char* to);
// Make the target's missing folders, then copy; an existing target is refused
// unless `overwrite`.
bool copy_file_making_dirs(const char* from, const char* to, bool overwrite);
// Creates every missing folder of the path's directory part: "a/b/c.txt"
// makes a and a/b, "a/b/c/" makes all three.
bool create_directories(const std::string& path);
bool create_parent_directories(const char* path);
// Deletes a folder with everything in it, read-only files included. Symbolic
// links inside are removed, never followed.
bool remove_directory_tree(const char* path);

} // namespace tarvo
