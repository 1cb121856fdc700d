#pragma once
// Single calls on the application's music interface by song id. Only
// load_music checks that there is an application with a music interface; the
// others need one. Main thread only.
#include <string>

namespace tarvo::vexlo {

// Loads the file under a new id (ids count from 0 and are never reused) and
// returns the id whether or not the file loaded; -1 without an application or
// a music interface.
int load_music(const std::string& file_name);
// The next id is 0 again, as in a new process (for tests).
void restart_song_ids();
void unload_music(int song);
void play_music(int song, int offset, bool no_loop);
void stop_music(int song);
void pause_all_music();
void resume_all_music();
bool is_music_playing(int song);
void fade_in_music(int song, int offset, double speed, bool no_loop);
void fade_out_music(int song, bool stop_when_silent, double speed);
// Volumes in percent.
void set_song_volume(int song, int percent);
void set_song_max_volume(int song, int percent);

} // namespace tarvo::vexlo
