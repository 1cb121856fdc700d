#pragma once
// What the player must hear of their files: a file that could not be written
// (a save, a profile, a high-score table, a setting: tarvo/player_file.h), or
// one found damaged or unreadable, with what was lost and what was kept. Every
// notice goes into one queue the moment it is known. Each file is told of once
// per run, whatever befalls it again (the log keeps every detail); the game
// shows the texts in its message screen. A notice stays queued until the
// player has seen it, so that one the screens had no time to show still goes
// in the box at exit.
#include <cstdint>
#include <string>
#include <vector>

#include "tarvo/player_file.h"
#include "vexlo/config/config.h"
#include "vexlo/resources/skin.h"
#include "verdel/progress/user_registry.h"

namespace Kavo {
class KavoAppBase;
} // namespace Kavo

namespace tarvo::verdel {

struct FileNotice {
    std::string file; // with forward slashes
    std::string key;  // the text's key under "root/file_notices/"
    std::wstring text;
    uint64_t number = 0; // in the order queued, from 1
};

// The language's text of `key` (under "root/file_notices/") with the
// placeholders filled in, and "%file%" the file's name with forward slashes,
// queued unless the file was told of before in this run.
void tell_player_of_file(const std::string& file, const std::string& key, vexlo::TextParams params = {});
// A notice whose text is made already and that names no one file: queued as the others, each
// time it is told.
void tell_player(std::wstring text);
// What the profile list found (user_registry.h), in the language's text, queued as tell_player does.
void tell_player_of_profile(const ProfileNotice& notice);
// The notices queued and not seen yet, oldest first; they stay queued.
std::vector<FileNotice> waiting_file_notices();
// The player has seen the notices of these numbers: they leave the queue.
void file_notices_seen(const std::vector<uint64_t>& numbers);
// The notices queued and not seen yet, oldest first, taken off the queue (for a box the player must
// close before anything goes on).
std::vector<FileNotice> take_file_notices();
bool has_file_notices();
// Lets every file be told of again (a test's fresh run).
void forget_file_notices();

// A folder no file of this run can be written in, told of as a whole: the
// writes under it that fail later are not told of again.
void set_unwritable_folder(const std::string& folder);
bool in_unwritable_folder(const std::string& file);

// A path as the player reads it: forward slashes throughout, and a file of the player's data
// folder (or of the settings' folder) named by its place there.
std::string path_for_player(std::string path);

// The file that stands where a folder of the path should be, or empty: a write there fails
// whatever room or rights the disk has.
std::string file_in_folders_way(std::string path);

// Nothing for a successful write. `kind` is "" for progress, "options_" for
// the options, which the texts' keys begin with.
void tell_player_if_not_saved(const SaveResult& result, const std::string& kind = {});

// A damaged or unreadable options file (what was reset, where the file is
// kept) and the configuration writes of the start that failed.
void tell_player_of_configuration(const vexlo::StartUpConfiguration& configuration);

// A damaged settings store, written anew as the start read it: what could be read is kept, and the
// player hears where the damaged file went, or, where it could not be written anew, that it is
// left in its place and why.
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
