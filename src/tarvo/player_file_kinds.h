#pragma once
// The kinds of player file a program writes, as its loaders read them. Start-up's sweep
// (sweep_player_files, tarvo/player_file.h) judges by them a temporary file that a write cut short
// left without its file, which no loader may meet at start: a whole one takes its file's place, a
// damaged one is removed. Without them every such temporary stays for its file's loader.
#include <functional>
#include <optional>
#include <string>

namespace tarvo {

// Whether the temporary file (narrow name) that a write of `file_name` left holds the whole file;
// nullopt when `file_name` is of no kind the program knows.
using TemporaryReads = std::function<std::optional<bool>(const std::string& file_name, const std::string& temporary)>;

void set_player_file_kinds(TemporaryReads reads);

} // namespace tarvo
