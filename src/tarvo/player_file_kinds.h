#pragma once
// The kinds of player file a program writes, as its loaders read them. The sweep of half-written
// files (sweep_player_files, tarvo/player_file.h) judges by them a temporary file that a write cut
// short left without its file, which no loader may meet at start: a whole one takes its file's
// place, a damaged one is kept aside.
#include <functional>
#include <optional>
#include <string>

namespace tarvo {

// Whether the temporary file (narrow name) that a write of `file_name` left holds the whole file;
// nullopt when that cannot be told (a file of no kind the program knows, or one whose reading
// needs what is not loaded yet): the temporary then stays.
using TemporaryReads = std::function<std::optional<bool>(const std::string& file_name, const std::string& temporary)>;

} // namespace tarvo
