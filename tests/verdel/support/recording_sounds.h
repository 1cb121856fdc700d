#pragma once
// A sound manager that records the sound names asked of it and plays nothing:
// every name "loads" (so no silent stand-in file is written) but no instance
// can be had.
#include <string>
#include <vector>

#include "kavo/sound/sound_manager.h"

class RecordingSounds : public Kavo::SoundManager {
public:
    std::vector<std::string> loaded;

    bool Initialized() override { return true; }
    int LoadSound(const std::string& name) override {
        loaded.push_back(name);
        return 0;
    }
    bool LoadSoundFile(int, const std::string&) override { return false; }
    void ReleaseSound(int) override {}
    void SetVolume(double) override {}
    bool SetBaseVolume(int, double) override { return true; }
    bool SetBasePan(int, int) override { return true; }
    Kavo::SoundInstance* GetSoundInstance(int) override { return nullptr; }
    void ReleaseSounds() override {}
    void ReleaseChannels() override {}
    double GetMasterVolume() override { return 1.0; }
    void SetMasterVolume(double) override {}
    void Flush() override {}
    void SetCooperativeWindow(const void*, bool) override {}
    void StopAllSounds() override {}
    int GetFreeSoundId() override { return 0; }
    int GetNumSounds() override { return 0; }
};
