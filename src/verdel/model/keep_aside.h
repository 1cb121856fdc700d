#pragma once
// Unreadable player files are kept for the player to recover by hand, out of
// the game's way.
#include <string>

namespace tarvo::verdel {

// Moves the file to path + ".bad" (replacing an older one); that path, or
// empty when the file could not be moved.
std::string keep_aside(const std::string& path);

// The same for a file about to be written over: path + ".bad" becomes a second
// name of its bytes, so it stays in place until a replacing write takes it
// (finding it there, the write need not look for the name afresh). Where the
// file system has no such names, the file is moved as keep_aside moves it.
std::string keep_aside_until_replaced(const std::string& path);

} // namespace tarvo::verdel
