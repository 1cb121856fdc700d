#include "vexlo/audio/music_playlist.h"

#include <cstring>
#include <list>
#include <vector>

#include "kavo/app/kavo_app_base.h"
#include "kavo/resources/pak_interface.h"
#include "kavo/sound/sound_manager.h"
#include "platform/clock.h"
#include "platform/crt_random.h"
#include "vexlo/audio/music.h"

namespace tarvo::vexlo {

namespace {

bool sound_device_present() {
    return Kavo::gKavoApp != nullptr && Kavo::gKavoApp->mSoundManager != nullptr &&
           Kavo::gKavoApp->mSoundManager->Initialized();
}

} // namespace

struct MusicPlaylist::Impl {
    bool playing = false;
    bool paused = false;
    int order = 0;
    std::vector<std::string> tracks;
    int current = -1;
    int index = -1;
    std::list<int> fading;
    double fade_in_speed = 0.002;
    double fade_out_speed = 0.002;
    std::string file_name;
    // Tracks in a row that were silent right after their start. Once every
    // track of the list failed so, the list rests until the next load or play
    // instead of loading a file under a new id at every pass.
    size_t failed_in_a_row = 0;
    // A track ends by the sound device's clock, not at an update: its random
    // successor is drawn from a generator of its own, off the game's sequence.
    uint32_t shuffle_state = platform::tick_count();

    void fade_out_current() {
        if (current == -1)
            return;
        fade_out_music(current, true, fade_out_speed);
        fading.push_back(current);
        current = -1;
    }

    void play_next() {
        if (!sound_device_present())
            return;
        fade_out_current();
        if (tracks.empty())
            return;
        const int count = int(tracks.size());
        if (order == 0)
            index = index == -1 || index >= count - 1 ? 0 : index + 1;
        else if (order == 1)
            index = platform::crt_rand(shuffle_state) % count;
        else
            return;
        current = load_music(tracks[size_t(index)]);
        fade_in_music(current, 0, fade_in_speed, true);
        failed_in_a_row = is_music_playing(current) ? 0 : failed_in_a_row + 1;
    }

    bool given_up() const { return !tracks.empty() && failed_in_a_row >= tracks.size(); }

    void drop_finished_fades() {
        for (auto it = fading.begin(); it != fading.end();) {
            if (is_music_playing(*it)) {
                ++it;
            } else {
                unload_music(*it);
                it = fading.erase(it);
            }
        }
    }
};

MusicPlaylist::MusicPlaylist() : impl_(std::make_unique<Impl>()) {}

MusicPlaylist::~MusicPlaylist() = default;

bool MusicPlaylist::load(const std::string& file_name) {
    PakFile* file = PakFOpen(file_name.c_str(), "r");
    if (file == nullptr)
        return false;
    impl_->file_name = file_name;
    impl_->tracks.clear();
    impl_->failed_in_a_row = 0;
    char line[1024];
    while (PakFGetS(line, sizeof line, file) != nullptr) {
        size_t length = std::strlen(line);
        // Read as text: a line ending loses its LF and the CR before it.
        if (length > 0 && line[length - 1] == '\n')
            --length;
        if (length > 0 && line[length - 1] == '\r')
            --length;
        impl_->tracks.emplace_back(line, length);
    }
    PakFClose(file);
    return true;
}

void MusicPlaylist::play() {
    impl_->playing = true;
    impl_->failed_in_a_row = 0;
    next();
}

void MusicPlaylist::stop() {
    impl_->playing = false;
    impl_->fade_out_current();
    impl_->index = -1;
}

void MusicPlaylist::pause() {
    impl_->paused = true;
    pause_all_music();
}

void MusicPlaylist::resume() {
    impl_->paused = false;
    resume_all_music();
}

void MusicPlaylist::update() {
    Impl& s = *impl_;
    if (!s.playing || s.current == -1 || s.paused)
        return;
    s.drop_finished_fades();
    if (!is_music_playing(s.current) && !s.given_up())
        s.play_next();
}

void MusicPlaylist::next() { impl_->play_next(); }

bool MusicPlaylist::is_playing() const { return impl_->playing; }
bool MusicPlaylist::is_paused() const { return impl_->paused; }
int MusicPlaylist::order() const { return impl_->order; }
void MusicPlaylist::set_order(int order) { impl_->order = order; }
void MusicPlaylist::set_fade_in_speed(double speed) { impl_->fade_in_speed = speed; }
void MusicPlaylist::set_fade_out_speed(double speed) { impl_->fade_out_speed = speed; }
const std::string& MusicPlaylist::file_name() const { return impl_->file_name; }

} // namespace tarvo::vexlo
