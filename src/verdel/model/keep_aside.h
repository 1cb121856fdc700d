#pragma once
// Unreadable player files are kept for the player to recover by hand, out of
// the game's way.
#include <string>

namespace tarvo::verdel {

// Moves the file to path + ".bad" (replacing an older one); that path, or
// empty when the file could not be moved.
std::string keep_aside(const std::string& path);

} // namespace tarvo::verdel
