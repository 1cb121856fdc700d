#pragma once
// The process's current directory.
#include <string>

namespace platform {

// A host path (UTF-8, '/' separators, no trailing separator); empty when it cannot be read.
std::string current_directory();
// Makes the host path the current directory; false when it cannot.
bool set_current_directory(const std::string& host_path);

} // namespace platform
