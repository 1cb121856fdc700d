#pragma once
// The archives beside the program that hold the game's data. Without them
// whole the game cannot start: the player is told which file is at fault,
// under the game's title, and the program ends with a failure.
#include <string>

namespace tarvo::verdel {

// The game's title where no data can give it.
inline constexpr const char* game_title = "Verdel";

// The first of "main.pak" and "xml.pak" in `folder` (a narrow name with its
// separator, or empty for the working folder) that is missing or damaged;
// empty when both are whole.
std::string first_damaged_archive(const std::string& folder);

// The player's box for that archive (logged as well).
void show_damaged_archive(const std::string& folder, const std::string& archive);

} // namespace tarvo::verdel
