#include "kavo/paths.h"

#include "kavo/host_name.h"
#include "platform/disk.h"

#include <cstdlib>
#include <mutex>
#include <vector>

namespace Kavo {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

size_t LastSeparator(const std::string& path) { return path.find_last_of("\\/"); }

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

std::string GetCurDir() { return ProgramName(platform::disk::current_directory()); }

std::string GetFullPath(const std::string& path) { return GetPathFrom(path, GetCurDir()); }

std::string GetPathFrom(const std::string& relative_in, const std::string& base_in) {
    if (relative_in.size() >= 2 && relative_in[1] == ':') return relative_in;
    std::string relative = relative_in;
    const char separator = relative.find('\\') != std::string::npos || base_in.find('\\') != std::string::npos
                               ? '\\'
                               : '/';
    std::string drive, base = base_in;
    if (base.size() >= 2 && base[1] == ':') {
        drive = base.substr(0, 2);
        base.erase(0, 2);
    }
    if (!base.empty() && !IsSeparator(base.back())) base += separator;

    for (size_t cut; (cut = relative.find_first_of("\\/")) != std::string::npos;) {
        const std::string component = relative.substr(0, cut);
        relative.erase(0, cut + 1);
        if (component == "..") {
            if (base.empty()) continue;
            const size_t end = base.size() - 1; // base ends in a separator here
            const size_t start = base.find_last_of("\\/", end == 0 ? std::string::npos : end - 1);
            const size_t begin = start == std::string::npos ? 0 : start + 1;
            if (base.compare(begin, end - begin, "..") == 0 && end - begin == 2) {
                base += "..";
                base += separator;
            } else {
                base.erase(begin);
            }
        } else if (component == ".") {
        } else if (component.empty()) {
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
        if (IsSeparator(c)) c = separator;
    return out;
}

std::string GetFileName(const std::string& path, bool without_extension) {
    const size_t separator = LastSeparator(path);
    std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
    if (without_extension) {
        const size_t dot = name.rfind('.');
        if (dot != std::string::npos) name.erase(dot);
    }
    return name;
}

std::string GetFileDir(const std::string& path, bool with_separator) {
    const size_t separator = LastSeparator(path);
    if (separator == std::string::npos) return {};
    return path.substr(0, with_separator ? separator + 1 : separator);
}

std::string RemoveTrailingSlash(const std::string& path) {
    if (!path.empty() && IsSeparator(path.back())) return path.substr(0, path.size() - 1);
    return path;
}

std::string AddTrailingSlash(const std::string& path, bool backslash) {
    if (path.empty() || IsSeparator(path.back())) return path;
    return path + (backslash ? '\\' : '/');
}

int64_t GetFileDate(const std::string& path) {
    platform::disk::Entry entry;
    if (!platform::disk::status(HostName(path), entry)) return 0;
    return entry.write_time_ns / 1000000000;
}

void MakeDirectories(const std::string& path) {
    for (size_t i = 0; i < path.size(); ++i)
        if (IsSeparator(path[i])) platform::disk::make_directory(HostName(path.substr(0, i)));
    platform::disk::make_directory(HostName(path));
}

bool DeleteDirectoryTree(const std::string& folder_in) {
    if (folder_in.size() < 2) return false;
    const std::string folder = IsSeparator(folder_in.back()) ? folder_in : folder_in + '\\';
    std::vector<platform::disk::Entry> entries;
    if (!platform::disk::list_directory(HostName(folder), entries)) return false;
    bool ok = true;
    for (const platform::disk::Entry& e : entries) {
        const std::string name = folder + ProgramName(e.name);
        if (e.is_directory) {
            ok = DeleteDirectoryTree(name) && ok;
        } else {
            // A read-only file refuses deletion, as the Windows file system does.
            ok = !e.read_only && platform::disk::remove_file(HostName(name)) && ok;
        }
    }
    return platform::disk::remove_directory(HostName(folder)) && ok;
}

bool IsWin9x() { return false; }
bool IsVistaOrLater() { return true; }

void SetAppDataFolder(const std::string& folder) {
    if (!IsVistaOrLater()) return;
    AppDataFolder() = folder.empty() || IsSeparator(folder.back()) ? folder : folder + '\\';
}

std::string GetAppDataFolder() { return AppDataFolder(); }

void SetAppDataSubFolder(const std::string& sub_folder) { AppDataSubFolder() = sub_folder; }

std::string GetAppDataPath() {
    std::string& path = AppDataPath();
    if (!path.empty() || AppDataSubFolder().empty()) return path;
    std::string user_folder;
    if (const char* data_home = std::getenv("XDG_DATA_HOME"); data_home && *data_home) {
        user_folder = data_home;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        user_folder = std::string(home) + "/.local/share";
    } else {
        return path;
    }
    user_folder = ProgramName(user_folder);
    MakeDirectories(user_folder);
    path = user_folder + AppDataSubFolder();
    return path;
}

} // namespace Kavo
