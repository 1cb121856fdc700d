#pragma once
// Whether a temporary file that a write of a player file left, cut short, holds that file whole:
// judged by the file's kind, as its own loader reads it. The game's player file kinds
// (tarvo/player_file_kinds.h), so that start-up's sweep settles the temporary of a file written for
// the first time too, which no loader may meet at start.
#include <optional>
#include <string>

namespace tarvo::verdel {

// nullopt for a file of no kind the game writes.
std::optional<bool> temporary_file_reads(const std::string& file_name, const std::string& temporary);

} // namespace tarvo::verdel
