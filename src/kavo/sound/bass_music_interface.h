#pragma once
// Music through the BASS library (our music backend): files named "wav", "ogg" or
// "mp3" (any letter case) become streams, anything else tracker-module music. Songs
// are read whole through the pak layer. Fades are stepped by Update.
#include "kavo/sound/music_interface.h"

#include <cstdint>
#include <map>
#include <memory>

namespace Kavo {

class BASS_INSTANCE;

struct BassMusicInfo {
    uint32_t mHMusic = 0;
    uint32_t mHStream = 0;
    double mVolume = 0.0;
    double mVolumeAdd = 0.0; // fade step per update; 0 when no fade runs
    double mVolumeCap = 1.0;
    bool mStopOnFade = false;
    // A stream's file, which the library reads while the stream exists.
    std::unique_ptr<uint8_t[]> mStreamData;

    uint32_t GetHandle() const { return mHMusic != 0 ? mHMusic : mHStream; }
};

class BassMusicInterface : public MusicInterface {
public:
    explicit BassMusicInterface(const void* window);
    ~BassMusicInterface() override;
    BassMusicInterface(const BassMusicInterface&) = delete;
    BassMusicInterface& operator=(const BassMusicInterface&) = delete;

    bool LoadMusic(int songId, const std::string& fileName) override;
    void PlayMusic(int songId, int offset, bool noLoop) override;
    void StopMusic(int songId) override;
    void PauseMusic(int songId) override;
    void ResumeMusic(int songId) override;
    void StopAllMusic() override;
    void UnloadMusic(int songId) override;
    void UnloadAllMusic() override;
    void PauseAllMusic() override;
    void ResumeAllMusic() override;
    void FadeIn(int songId, int offset, double speed, bool noLoop) override;
    void FadeOut(int songId, bool stopSong, double speed) override;
    void FadeOutAll(bool stopSong, double speed) override;
    void SetSongVolume(int songId, double volume) override;
    void SetSongMaxVolume(int songId, double volume) override;
    bool IsPlaying(int songId) override;
    void SetVolume(double volume) override;
    void SetMusicAmplify(int songId, double amp) override;
    void Update() override;

    // The song's record, null when the id has none.
    const BassMusicInfo* GetMusicInfo(int songId) const;

private:
    BassMusicInfo* Find(int songId);
    void SendVolume(const BassMusicInfo& info);

    std::map<int, BassMusicInfo> mMusicMap;
    int mMaxMusicVolume = 40; // volume scale of the older library interface
    int mMusicLoadFlags = 0;
    BASS_INSTANCE* mBass;
};

} // namespace Kavo
