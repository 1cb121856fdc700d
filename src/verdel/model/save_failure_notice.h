#pragma once
// Telling the player that progress was not kept: a write of a save or a
// profile failed (see tarvo/player_file.h). The game's message box, titled
// with the game's title, names the file and the reason.
#include "tarvo/player_file.h"

namespace tarvo::verdel {

// Nothing for a successful write.
void tell_player_if_not_saved(const SaveResult& result);

} // namespace tarvo::verdel
