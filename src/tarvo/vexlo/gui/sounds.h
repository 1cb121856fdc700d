#pragma once
// Sound effects played by file path, without the framework's sound ids.
// So far only playing: the other handle functions, the volumes and the
// random variants join here.
#include <string>

namespace tarvo::vexlo {

// The path's directory, a backslash (when there is a directory) and its base
// name, without the extension: the sound manager finds the file for it.
std::string sound_file_stem(const std::string& path);

// Plays the sound of the path (slashes or backslashes, the extension ignored)
// once or looping; the handle of the playing sound, 0 when nothing plays (no
// application, no sound manager, no loadable file, no free channel).
int play_sound(const std::string& path, bool looping = false);

} // namespace tarvo::vexlo
