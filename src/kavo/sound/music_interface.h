#pragma once
// Music by song id. This base plays nothing: it is the music interface of an
// application without sound. Song ids are chosen by the caller; every operation
// given an id that has no song does nothing (IsPlaying gives false).
#include <string>

namespace Kavo {

class MusicInterface {
public:
    virtual ~MusicInterface() = default;
    virtual bool LoadMusic(int /*songId*/, const std::string& /*fileName*/) { return false; }
    // Offset -1 continues where the song stood.
    virtual void PlayMusic(int /*songId*/, int /*offset*/, bool /*noLoop*/) {}
    virtual void StopMusic(int /*songId*/) {}
    virtual void PauseMusic(int /*songId*/) {}
    virtual void ResumeMusic(int /*songId*/) {}
    virtual void StopAllMusic() {}
    virtual void UnloadMusic(int /*songId*/) {}
    virtual void UnloadAllMusic() {}
    virtual void PauseAllMusic() {}
    virtual void ResumeAllMusic() {}
    // The volume moves by `speed` per Update.
    virtual void FadeIn(int /*songId*/, int /*offset*/, double /*speed*/, bool /*noLoop*/) {}
    virtual void FadeOut(int /*songId*/, bool /*stopSong*/, double /*speed*/) {}
    virtual void FadeOutAll(bool /*stopSong*/, double /*speed*/) {}
    virtual void SetSongVolume(int /*songId*/, double /*volume*/) {}
    virtual void SetSongMaxVolume(int /*songId*/, double /*volume*/) {}
    virtual bool IsPlaying(int /*songId*/) { return false; }
    // The music volume, 0.0 to 1.0.
    virtual void SetVolume(double /*volume*/) {}
    virtual void SetMusicAmplify(int /*songId*/, double /*amp*/) {}
    // Once per framework update (10 ms): advances the fades by one step.
    virtual void Update() {}
};

} // namespace Kavo
