#pragma once
// Why a reader refused a file, on the image readers' log channel.
#include <string_view>

namespace ImageLib {

void LogRefusal(std::string_view reader, std::string_view why);

} // namespace ImageLib
