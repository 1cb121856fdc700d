#pragma once
// Sound effects played by file path ("data/sounds/no_water"): the path's stem
// is loaded through the application's sound manager and a handle (never 0)
// names the playing instance. A sound that cannot be loaded is replaced on
// disk by a short silent WAV, so that later requests for it succeed quietly.
// Main thread only.
#include <string>

namespace Kavo {
class SoundManager;
}

namespace tarvo::vexlo {

// The handle of the started sound, or 0 when nothing plays.
int play_sound(const std::string& path, bool looping = false);
// Plays a variant path_0, path_1, ... (numbered from 0 without gaps, found on
// disk) chosen at random, or the path itself when there is none.
int play_random_sound(const std::string& path, bool looping = false);
// Handles not playing are ignored (readers answer 0 or false).
void stop_sound(int handle);
void set_sound_volume_of(int handle, int percent);
void set_sound_volume_fraction_of(int handle, double volume);
int sound_volume_of(int handle);
bool is_sound_playing(int handle);

// The application's effect and music volumes in percent; without an application
// the setters do nothing and the readers answer 0.
void set_sfx_volume(int percent);
int sfx_volume();
void set_music_volume(int percent);
int music_volume();

// The application's sound manager, or null.
Kavo::SoundManager* sound_manager();
// Forgets the playing instances without touching them, as in a new process (for tests: a
// new manager may take the address of a destroyed one, whose instances died with it).
void forget_playing_sounds();

// Every '/' turned into '\'.
std::string to_backslashes(std::string path);
// The path without its extension, its folder joined by '\'.
std::string sound_file_stem(const std::string& path);
// Writes a 50-byte silent WAV file unless the file exists (its folders made first).
void create_silent_wav(const std::string& file_name);

} // namespace tarvo::vexlo
