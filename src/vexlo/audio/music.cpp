/*
 * Numbers songs from one counter and forwards the calls on them to the application's music
 * interface, with volumes turned from percent into fractions.
 */
#include "vexlo/audio/music.h"

#include "kavo/app/kavo_app_base.h"
#include "kavo/sound/music_interface.h"

namespace tarvo::vexlo {

namespace {

int next_song_id = 0;

Kavo::MusicInterface& music() { return *Kavo::gKavoApp->mMusicInterface; }

} // namespace

int load_music(const std::string& file_name) {
    if (Kavo::gKavoApp == nullptr || Kavo::gKavoApp->mMusicInterface == nullptr)
        return -1;
    // Taken before the load, so a file that fails still uses up its id.
    const int song = next_song_id++;
    music().LoadMusic(song, file_name);
    return song;
}

// The next load takes id 0 even if a song is still loaded under it.
void restart_song_ids() { next_song_id = 0; }

void unload_music(int song) { music().UnloadMusic(song); }
void play_music(int song, int offset, bool no_loop) { music().PlayMusic(song, offset, no_loop); }
void stop_music(int song) { music().StopMusic(song); }
void pause_all_music() { music().PauseAllMusic(); }
void resume_all_music() { music().ResumeAllMusic(); }
bool is_music_playing(int song) { return music().IsPlaying(song); }
void fade_in_music(int song, int offset, double speed, bool no_loop) { music().FadeIn(song, offset, speed, no_loop); }
void fade_out_music(int song, bool stop_when_silent, double speed) { music().FadeOut(song, stop_when_silent, speed); }
// Dividing by 100.0 keeps the fraction: 80 gives 0.8, where integer division would give 0.
void set_song_volume(int song, int percent) { music().SetSongVolume(song, percent / 100.0); }
void set_song_max_volume(int song, int percent) { music().SetSongMaxVolume(song, percent / 100.0); }

} // namespace tarvo::vexlo
