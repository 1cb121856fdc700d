#pragma once
// Whole files written in one go, for the GUI layer's XML writers.
#include <string>
#include <string_view>

namespace tarvo::vexlo {

// Writes `bytes` as the whole file, replacing what it held; false when it
// cannot be created or written whole (a partial file is deleted).
bool write_whole_file(const std::string& file_name, std::string_view bytes);

// Makes the file's missing folders, writes `bytes` to file_name + ".tmp" and
// puts that in the file's place in one step: a failed write leaves the old
// file as it was.
bool replace_file_contents(const std::string& file_name, std::string_view bytes);

} // namespace tarvo::vexlo
