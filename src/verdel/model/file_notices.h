#pragma once
// What the player must hear of their files: a file that could not be written,
// or one found damaged or unreadable, with what was lost and what was kept.
// Each file is told of once per run, whatever befalls it again (the log keeps
// every detail); the game shows the texts in its message screen. A notice
// stays queued until the player has seen it, so that one the screens had no
// time to show still goes in the box at exit.
#include <cstdint>
#include <string>
#include <vector>

#include "vexlo/resources/skin.h"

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
// A notice whose text is made already and that names no one file (the profile list's): queued
// as the others, each time it is told.
void tell_player(std::wstring text);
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

} // namespace tarvo::verdel
