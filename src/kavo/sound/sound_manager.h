#pragma once
// Sound effects addressed by a small integer, the sound id (0 to 255).
#include <string>

namespace Kavo {

class SoundInstance;

class SoundManager {
public:
    virtual ~SoundManager() = default;
    virtual bool Initialized() = 0;
    // The id of the sound under `fileName` (no extension), loading it when needed; -1 on failure.
    virtual int LoadSound(const std::string& fileName) = 0;
    virtual bool LoadSoundFile(int id, const std::string& fileName) = 0;
    virtual void ReleaseSound(int id) = 0;
    // The effects volume, 0.0 to 1.0.
    virtual void SetVolume(double volume) = 0;
    virtual bool SetBaseVolume(int id, double baseVolume) = 0;
    virtual bool SetBasePan(int id, int basePan) = 0;
    // An instance the caller may configure and play but must not delete; null when none can be had.
    virtual SoundInstance* GetSoundInstance(int id) = 0;
    virtual void ReleaseSounds() = 0;
    virtual void ReleaseChannels() = 0;
    virtual double GetMasterVolume() = 0;
    virtual void SetMasterVolume(double volume) = 0;
    virtual void Flush() = 0;
    virtual void SetCooperativeWindow(const void* window, bool windowed) = 0;
    virtual void StopAllSounds() = 0;
    virtual int GetFreeSoundId() = 0;
    virtual int GetNumSounds() = 0;
};

} // namespace Kavo
