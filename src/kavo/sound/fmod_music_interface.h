#pragma once
// Music through the FMOD library (our music backend): tracker modules, and samples
// made from Ogg Vorbis files, decoded once into plain WAV files in the "cached\"
// folder of the application-data folder. A sample song plays on the channel whose
// number is its song id. The application's use-FMOD setting stays off, so the
// program never makes this interface.
#include "kavo/sound/fmod_instance.h"
#include "kavo/sound/music_interface.h"

#include <map>

namespace Kavo {

struct FModMusicInfo {
    FSOUND_SAMPLE mHSample = 0;
    FMUSIC_MODULE mHMusic = 0;
    double mVolume = 0.0;
    double mVolumeAdd = 0.0;
    double mVolumeCap = 1.0;
    bool mStopOnFade = false;
    bool mRepeats = false; // sample songs: whether they loop
};

class FModMusicInterface : public MusicInterface {
public:
    explicit FModMusicInterface(const void* window);
    ~FModMusicInterface() override;
    FModMusicInterface(const FModMusicInterface&) = delete;
    FModMusicInterface& operator=(const FModMusicInterface&) = delete;

    bool LoadMusic(int songId, const std::string& fileName) override;
    void PlayMusic(int songId, int offset, bool noLoop) override;
    void StopMusic(int songId) override;
    void PauseMusic(int songId) override;
    void ResumeMusic(int songId) override;
    void StopAllMusic() override;
    void FadeIn(int songId, int offset, double speed, bool noLoop) override;
    void FadeOut(int songId, bool stopSong, double speed) override;
    void FadeOutAll(bool stopSong, double speed) override;
    void SetSongVolume(int songId, double volume) override;
    bool IsPlaying(int songId) override;
    void SetVolume(double volume) override;
    void Update() override;

    // An intro played once followed by a looping part, both Ogg files named
    // without extension; false when either is missing or their formats differ.
    virtual bool LoadSampleWithIntro(int songId, const std::string& introName, const std::string& loopName, bool loop);
    // An Ogg file named without extension, as a sample song.
    virtual bool LoadSample(int songId, const std::string& fileName, bool loop);

    // The cached WAV of the Ogg file (name without extension) when there is one,
    // else the Ogg file decoded, writing the cache; 0 when neither loads.
    FSOUND_SAMPLE LoadCachedSample(const std::string& fileName);

    const FModMusicInfo* GetMusicInfo(int songId) const;
    FMOD_INSTANCE* GetFMod() const { return mFMod; }

private:
    FModMusicInfo* Find(int songId);
    void SendVolume(int songId, const FModMusicInfo& info);

    std::map<int, FModMusicInfo> mMusicMap;
    double mMasterVolume = 1.0;
    int mMusicVolumeScale = 100;
    int mSampleVolumeScale = 100;
    FMOD_INSTANCE* mFMod;
};

} // namespace Kavo
