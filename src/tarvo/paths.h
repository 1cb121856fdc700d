#pragma once
// Special folders and path helpers. Paths are narrow strings; a host path that
// holds characters outside the code page has them as '?'.
#include "tarvo/path_buffer.h"

#include <locale>
#include <string>
#include <string_view>

namespace tarvo {

// Shell folder numbers that have a place here.
constexpr int folder_application_data = 26;        // the per-user data folder
constexpr int folder_local_application_data = 28;  // the same folder here
constexpr int folder_common_application_data = 35; // the same folder here

// The folder of a shell folder number (not created); empty for any other number
// or when the folder is unknown.
PathBuffer special_folder_path(int folder);
// The per-user application-data folder: $XDG_DATA_HOME, else ~/.local/share.
PathBuffer application_data_path();
int application_data_path(PathBuffer& buffer);
// The temporary folder with a trailing separator; returns its length (0 on failure).
int temp_path(PathBuffer& buffer);
// The program file's full path; returns its length (0 when it cannot be had).
int module_file_path(PathBuffer& buffer);
// Short (8.3) names do not exist here: the long name converted to the code page.
PathBuffer short_path(std::wstring_view wide_path);

// Splits a path: the directory before the last "\" or "/" (the separator in
// neither part), the name, and the extension from the name's last "." on.
void split_path(CharRange path, CharRange& directory, CharRange& name, CharRange& extension);

// Every character through the locale's lower-case mapping.
std::string to_lower_copy(std::string_view text, const std::locale& locale = std::locale());

// For tests: while alive, module_file_path gives `path` instead of the program's.
class ScopedModuleFilePath {
public:
    explicit ScopedModuleFilePath(std::string path);
    ~ScopedModuleFilePath();
    ScopedModuleFilePath(const ScopedModuleFilePath&) = delete;
    ScopedModuleFilePath& operator=(const ScopedModuleFilePath&) = delete;

private:
    std::string path_;
    const std::string* previous_;
};

} // namespace tarvo
