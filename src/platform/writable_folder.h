#pragma once
// Whether files can be made in a folder, asked without writing anything.
#include <string_view>

namespace platform {

// The folder (a narrow name) is there, its permissions let this process make files in it and its
// file system is not mounted read-only.
bool may_write_in_folder(std::string_view name);

} // namespace platform
