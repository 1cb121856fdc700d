#pragma once
// Whether a file already holds given bytes, so that writing them would change nothing: a run
// that changed nothing writes nothing, and leaves the player's files and their times alone.
#include <string>
#include <string_view>

namespace tarvo {

// True when `file_name` (a narrow name) reads completely and holds exactly `bytes`; a missing or
// unreadable file does not.
bool file_holds(const std::string& file_name, std::string_view bytes);

} // namespace tarvo
