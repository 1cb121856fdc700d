#pragma once
// Whether a temporary file that a write of a player file left, cut short, holds that file whole:
// judged by the file's kind, as its own loader reads it (tarvo/player_file_kinds.h), so that the
// sweep of half-written files settles the temporary of a file written for the first time too,
// which no loader may meet at start.
#include <optional>
#include <string>

namespace tarvo::verdel {

// Every kind the game writes but the saved games, whose reading asks for the data set's pictures,
// not loaded at start: their temporaries wait for saved_game_temporary_reads. nullopt for those and
// for a file of no kind the game writes.
std::optional<bool> start_up_temporary_reads(const std::string& file_name, const std::string& temporary);
// The saved games only, once the pictures are loaded; nullopt for any other file, which the start
// judged already and which a write of this run may be making now.
std::optional<bool> saved_game_temporary_reads(const std::string& file_name, const std::string& temporary);

} // namespace tarvo::verdel
