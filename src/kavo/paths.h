#pragma once
// The framework's path, folder and operating-system helpers. Paths are narrow
// program names: '\' and '/' both separate, the ANSI code page.
#include <cstdint>
#include <string>

namespace Kavo {

std::string GetCurDir();
std::string GetFullPath(const std::string& path);
// Resolves the leading "." and ".." components of `relative` against `base`;
// a relative path with a drive ("D:...") is returned unchanged.
std::string GetPathFrom(const std::string& relative, const std::string& base);
std::string GetFileName(const std::string& path, bool without_extension = false);
std::string GetFileDir(const std::string& path, bool with_separator = false);
std::string RemoveTrailingSlash(const std::string& path);
std::string AddTrailingSlash(const std::string& path, bool backslash = true);
// Last-write time in seconds since 1970-01-01 UTC; 0 when the file is not found.
int64_t GetFileDate(const std::string& path);
// Creates every folder along the path; failures are ignored.
void MakeDirectories(const std::string& path);
// Deletes the folder and everything in it; false when the folder cannot be
// listed or anything could not be deleted (the rest is deleted all the same).
// Read-only files are not deleted.
bool DeleteDirectoryTree(const std::string& folder);

// The host is never the Windows 9x family and is as capable as Vista or later.
bool IsWin9x();
bool IsVistaOrLater();

void SetAppDataFolder(const std::string& folder);
std::string GetAppDataFolder();
void SetAppDataSubFolder(const std::string& sub_folder);
// The per-user data folder ($XDG_DATA_HOME, default ~/.local/share) followed
// directly by the sub-folder text, created when missing; empty until a
// sub-folder is set.
std::string GetAppDataPath();

} // namespace Kavo
