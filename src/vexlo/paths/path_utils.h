#pragma once
// Parts of a Windows-style path ('\' or '/' between folders).
#include <string>

namespace tarvo::vexlo {

// The folder part with its trailing separator: the path less its file name.
std::string path_folder(const std::string& path);
// The file name with its extension: what follows the last separator.
std::string path_file_name(const std::string& path);
// The file name without its extension (which starts at the name's last '.').
std::string path_stem(const std::string& path);

} // namespace tarvo::vexlo
