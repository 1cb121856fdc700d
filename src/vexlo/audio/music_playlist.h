#pragma once
// The background music's play list: a text file naming one music file per
// line, played track after track in list order (order 0) or at random (order
// 1), each new track fading in while the previous one fades out. Every start
// loads its file anew under a fresh song id. Main thread only.
#include <memory>
#include <string>

namespace tarvo::vexlo {

class MusicPlaylist {
public:
    MusicPlaylist();
    // Leaves the music interface's songs as they are.
    ~MusicPlaylist();
    MusicPlaylist(const MusicPlaylist&) = delete;
    MusicPlaylist& operator=(const MusicPlaylist&) = delete;

    // Replaces the track list by the file's lines (pak archives first, then
    // the disk); false, and nothing changed, when it cannot be opened. The
    // playing state, the order and the position carry over.
    bool load(const std::string& file_name);
    void play();
    // Fades the current track out; the next play starts from the first track.
    void stop();
    void pause();
    void resume();
    // Once per pass: unloads faded songs and replaces an ended track.
    void update();
    // Starts the next track at once.
    void next();

    bool is_playing() const;
    bool is_paused() const;
    int order() const;
    // Takes effect at the next track.
    void set_order(int order);
    // Volume steps per music update.
    void set_fade_in_speed(double speed);
    void set_fade_out_speed(double speed);
    const std::string& file_name() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tarvo::vexlo
