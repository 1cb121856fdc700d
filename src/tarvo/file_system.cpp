/*
 * Wraps the platform's path calls with null checks, creation of missing folders and recursive
 * deletion. The move and copy functions go through create_parent_directories, which passes
 * non-null paths on to create_directories; remove_directory_tree calls itself for subfolders.
 */
#include "tarvo/file_system.h"

#include "platform/file_system.h"

#include <string_view>
#include <vector>

namespace tarvo {
namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

} // namespace

bool file_exists(const char* path) { return path && platform::path_exists(path); }
bool file_exists(const std::string& path) { return platform::path_exists(path); }

bool delete_file(const char* path) { return path && platform::delete_file(path); }

bool move_file_making_dirs(const char* from, const char* to) {
    // The result is not checked here; the caller learns only whether the move itself worked.
    create_parent_directories(to);
    return platform::move_file(from, to);
}

bool copy_file_making_dirs(const char* from, const char* to, bool overwrite) {
    create_parent_directories(to);
    return platform::copy_file(from, to, overwrite);
}

bool create_directories(const std::string& path) {
    // Drive, then the directory part (up to the last separator); the name is ignored.
    std::string_view rest = path;
    std::string built;
    // The drive is split off so that it is never created as a folder: "C:/a/b.txt" starts with
    // built as "C:", and the loop then tries only "C:/a".
    if (rest.size() >= 2 && rest[1] == ':') {
        built = rest.substr(0, 2);
        rest.remove_prefix(2);
    }
    size_t last = rest.find_last_of("\\/");
    std::string_view dir = last == std::string_view::npos ? std::string_view() : rest.substr(0, last + 1);

    // Mostly the folder is there already: one look at it saves one per component.
    if (!dir.empty() && platform::is_directory(built + std::string(dir)))
        return true;

    size_t pos = 0;
    if (dir.size() >= 3 && is_separator(dir[0]) && is_separator(dir[1])) {
        // A network path: the server part is taken as it is.
        const size_t next = dir.find_first_of("\\/", 2);
        if (next == std::string_view::npos)
            return true;
        // For "//server/share/x.txt" built starts as "//server", and the first folder looked at is
        // "//server/share".
        built += dir.substr(0, next);
        pos = next;
    } else if (!dir.empty() && is_separator(dir[0]) && built.empty()) {
        built = "/"; // an absolute host path
    }
    while (pos < dir.size()) {
        size_t end = dir.find_first_of("\\/", pos);
        if (end == std::string_view::npos)
            end = dir.size();
        const std::string_view part = dir.substr(pos, end - pos);
        pos = end + 1;
        if (part.empty())
            continue;
        if (!built.empty() && !is_separator(built.back()))
            built += '/';
        built += part;
        // These stay in the path but are not created: "a/../b/" makes "a" and then "a/../b".
        if (part == "." || part == "..")
            continue;
        // The first folder that cannot be made ends the work; those made before it stay.
        if (!platform::path_exists(built) && !platform::create_directory(built))
            return false;
    }
    return true;
}

bool create_parent_directories(const char* path) { return path && create_directories(path); }

bool remove_directory_tree(const char* path) {
    if (!path || !*path)
        return false;
    std::string dir = path;
    if (is_separator(dir.back()))
        dir.pop_back();
    // A path of just "/" is empty by now and is refused, so the root is never listed.
    if (dir.empty())
        return false;

    std::vector<platform::FindData> entries;
    if (!platform::find_files(dir + "/*.*", entries))
        return false;
    bool files_deleted = true;
    for (const platform::FindData& e : entries) {
        if (e.name == "." || e.name == "..")
            continue;
        const std::string entry = dir + "/" + e.name;
        // A directory that is a reparse point is not entered, so the contents of its target
        // outside this tree are not deleted through it. The result of the recursive call is
        // dropped.
        if ((e.attributes & platform::attribute_directory) && !(e.attributes & platform::attribute_reparse_point)) {
            remove_directory_tree(entry.c_str());
            continue;
        }
        if (e.attributes & platform::attribute_read_only)
            platform::set_read_only(entry, false);
        if (!platform::delete_file(entry))
            files_deleted = false;
    }
    // One failed deletion does not stop the others, but it keeps the folder itself from being
    // removed.
    return files_deleted && platform::remove_directory(dir);
}

} // namespace tarvo
