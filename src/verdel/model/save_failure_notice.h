#pragma once
// Telling the player that progress was not kept: a write of a save, a profile,
// a high-score table or a setting failed (see tarvo/player_file.h). The game's
// message screen names the file, the reason and whether a copy from before is
// kept, once per file and run (file_notices.h).
#include "tarvo/player_file.h"

namespace tarvo::verdel {

// Nothing for a successful write.
void tell_player_if_not_saved(const SaveResult& result);

// Shows the file notices not shown yet in a message box of the game's title:
// where the game's screens are gone (shutdown).
void show_file_notices_in_box();

} // namespace tarvo::verdel
