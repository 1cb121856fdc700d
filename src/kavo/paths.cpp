/*
 * Splits, joins and resolves narrow path strings and carries out a few file-system tasks through
 * the platform layer. The string helpers work on text alone and do not check that a path exists;
 * GetFullPath is GetPathFrom applied to the current directory. Function-local strings hold the
 * application data settings. GetAppDataPath builds its result on demand and keeps it until
 * SetAppDataSubFolder clears it, so the sub-folder has to be set first.
 */
#include "kavo/paths.h"

#include "platform/current_directory.h"
#include "platform/file_system.h"
#include "platform/host_path.h"

#include <mutex>
#include <vector>

namespace Kavo {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

size_t LastSeparator(const std::string& path) { return path.find_last_of("\\/"); }

// A local static is built on first use, so a setter may run while globals elsewhere are still
// being constructed.
std::string& AppDataFolder() {
    static std::string folder;
    return folder;
}

std::string& AppDataSubFolder() {
    static std::string sub_folder;
    return sub_folder;
}

std::string& AppDataPath() {
    static std::string path;
    return path;
}

} // namespace

std::string GetCurDir() { return platform::narrow_path(platform::current_directory()); }

std::string GetFullPath(const std::string& path) { return GetPathFrom(path, GetCurDir()); }

// Only components followed by a separator are examined, and the walk ends at the first ordinary
// name; the rest is appended as it stands. "..\img\..\a.png" against "C:\game\bin" drops "bin",
// adds "img\" and gives "C:\game\img\..\a.png".
std::string GetPathFrom(const std::string& relative_in, const std::string& base_in) {
    if (relative_in.size() >= 2 && relative_in[1] == ':')
        return relative_in;
    std::string relative = relative_in;
    // One backslash in either input turns every separator of the result into a backslash.
    const char separator =
        relative.find('\\') != std::string::npos || base_in.find('\\') != std::string::npos ? '\\' : '/';
    std::string drive, base = base_in;
    // The drive is set aside so that no ".." can remove it.
    if (base.size() >= 2 && base[1] == ':') {
        drive = base.substr(0, 2);
        base.erase(0, 2);
    }
    if (!base.empty() && !IsSeparator(base.back()))
        base += separator;

    for (size_t cut; (cut = relative.find_first_of("\\/")) != std::string::npos;) {
        const std::string component = relative.substr(0, cut);
        relative.erase(0, cut + 1);
        if (component == "..") {
            if (base.empty())
                continue;
            const size_t end = base.size() - 1; // base ends in a separator here
            // When the base is a single separator, the search finds that one, begin becomes 1 and
            // nothing is erased, so ".." stays at the root.
            const size_t start = base.find_last_of("\\/", end == 0 ? std::string::npos : end - 1);
            const size_t begin = start == std::string::npos ? 0 : start + 1;
            // A base already ending in ".." has no name to drop, so "..\" grows to "..\..\".
            if (base.compare(begin, end - begin, "..") == 0 && end - begin == 2) {
                base += "..";
                base += separator;
            } else {
                base.erase(begin);
            }
        } else if (component == ".") {
        } else if (component.empty()) {
            // A separator with no name before it roots the path: the base folders go, the drive
            // stays.
            base.assign(1, separator);
            break;
        } else {
            base += component;
            base += separator;
            break;
        }
    }
    std::string out = drive + base + relative;
    for (char& c : out)
        if (IsSeparator(c))
            c = separator;
    return out;
}

std::string GetFileName(const std::string& path, bool without_extension) {
    const size_t separator = LastSeparator(path);
    std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
    if (without_extension) {
        // Searched after the folder is cut off, so a dot in a folder name does not count;
        // "a.tar.gz" gives "a.tar" and ".cfg" gives an empty name.
        const size_t dot = name.rfind('.');
        if (dot != std::string::npos)
            name.erase(dot);
    }
    return name;
}

std::string GetFileDir(const std::string& path, bool with_separator) {
    const size_t separator = LastSeparator(path);
    if (separator == std::string::npos)
        return {};
    return path.substr(0, with_separator ? separator + 1 : separator);
}

std::string RemoveTrailingSlash(const std::string& path) {
    if (!path.empty() && IsSeparator(path.back()))
        return path.substr(0, path.size() - 1);
    return path;
}

std::string AddTrailingSlash(const std::string& path, bool backslash) {
    if (path.empty() || IsSeparator(path.back()))
        return path;
    return path + (backslash ? '\\' : '/');
}

int64_t GetFileDate(const std::string& path) {
    std::vector<platform::FindData> found;
    if (!platform::find_files(path, found))
        return 0;
    // Relies on find_files returning true only with at least one entry.
    return found.front().write_time;
}

// Works from the left, so each parent is requested before its child: "a/b/c" asks for "a", "a/b",
// then "a/b/c".
void MakeDirectories(const std::string& path) {
    for (size_t i = 0; i < path.size(); ++i)
        if (IsSeparator(path[i]))
            platform::create_directory(path.substr(0, i));
    platform::create_directory(path);
}

bool DeleteDirectoryTree(const std::string& folder_in) {
    // Refuses one-character names such as "/" and also "", which would become the root once the
    // separator is added.
    if (folder_in.size() < 2)
        return false;
    const std::string folder = IsSeparator(folder_in.back()) ? folder_in : folder_in + '\\';
    std::vector<platform::FindData> entries;
    if (!platform::find_files(folder + "*.*", entries))
        return false;
    bool ok = true;
    for (const platform::FindData& e : entries) {
        if (e.name == "." || e.name == "..")
            continue;
        const std::string name = folder + e.name;
        // A linked folder is removed as a link, never followed; read-only files refuse deletion.
        const bool folder_itself =
            (e.attributes & platform::attribute_directory) && !(e.attributes & platform::attribute_reparse_point);
        // The deletion stands left of "&& ok" so that it still runs after an earlier entry has
        // failed.
        ok = (folder_itself ? DeleteDirectoryTree(name) : platform::delete_file(name)) && ok;
    }
    return platform::remove_directory(folder) && ok;
}

bool IsWin9x() { return false; }
bool IsVistaOrLater() { return true; }

void SetAppDataFolder(const std::string& folder) {
    if (!IsVistaOrLater())
        return;
    AppDataFolder() = folder.empty() || IsSeparator(folder.back()) ? folder : folder + '\\';
}

std::string GetAppDataFolder() { return AppDataFolder(); }

void SetAppDataSubFolder(const std::string& sub_folder) {
    AppDataSubFolder() = sub_folder;
    // The kept path was made with the old sub-folder.
    AppDataPath().clear();
}

// An empty user folder is not remembered as a result, so the next call asks again. The sub-folder
// is joined without adding a separator, and only the user folder is created here.
std::string GetAppDataPath() {
    std::string& path = AppDataPath();
    if (!path.empty() || AppDataSubFolder().empty())
        return path;
    const std::string host_folder = platform::user_data_folder();
    if (host_folder.empty())
        return path;
    const std::string user_folder = platform::narrow_path(host_folder);
    MakeDirectories(user_folder);
    path = user_folder + AppDataSubFolder();
    return path;
}

} // namespace Kavo
