#pragma once
// Telling the player that progress was not kept: a write of a save, a profile,
// a high-score table or a setting failed (see tarvo/player_file.h), or the
// options file was damaged. The game's
// message screen names the file, the reason and whether a copy from before is
// kept, once per file and run (file_notices.h).
#include <string>

#include "tarvo/player_file.h"
#include "vexlo/config/config.h"

namespace Kavo {
class KavoAppBase;
} // namespace Kavo

namespace tarvo::verdel {

// The file that stands where a folder of the path should be, or empty: a write there fails
// whatever room or rights the disk has.
std::string file_in_folders_way(std::string path);

// Nothing for a successful write. `kind` is "" for progress, "options_" for
// the options, which the texts' keys begin with.
void tell_player_if_not_saved(const SaveResult& result, const std::string& kind = {});

// A damaged or unreadable options file (what was reset, where the file is
// kept) and the configuration writes of the start that failed.
void tell_player_of_configuration(const vexlo::StartUpConfiguration& configuration);

// A damaged settings store that was kept aside as the start read it: what could be read is kept,
// and the player hears where the damaged file went.
void tell_player_if_settings_kept_aside(const Kavo::KavoAppBase& app);

// When the per-user data folder cannot be written in (read-only, or not
// there and not to be made), the player hears once, at the start, that
// nothing of this run can be kept, and plays on; the failed writes that
// follow are only logged. So too without a home folder, where the player's
// files go to a folder of the run's own that the end of the run removes.
// True when it was so.
bool tell_player_if_data_folder_unwritable(const std::string& folder);

// Shows the file notices not shown yet in a message box of the game's title:
// where the game's screens are gone (shutdown).
void show_file_notices_in_box();

} // namespace tarvo::verdel
