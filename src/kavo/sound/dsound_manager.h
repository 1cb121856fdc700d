#pragma once
// The sound manager over our DirectSound stand-in: one static buffer per loaded
// sound id, and 32 channels of instances that play duplicates of those buffers.
#include "kavo/sound/sound_manager.h"
#include "platform/audio/sound_device.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace Kavo {

class DSoundInstance;
class SoundReader;
class SoundSink;

class DSoundManager : public SoundManager {
public:
    static constexpr int kMaxSounds = 256;
    static constexpr int kMaxChannels = 32;

    // `window` is the application's main window, null for no sound. `useFMod`
    // enables the MP3 path, which this system never takes (no FMOD library here).
    DSoundManager(const void* window, bool useFMod);
    ~DSoundManager() override;
    DSoundManager(const DSoundManager&) = delete;
    DSoundManager& operator=(const DSoundManager&) = delete;

    bool Initialized() override;
    int LoadSound(const std::string& fileName) override;
    bool LoadSoundFile(int id, const std::string& fileName) override;
    void ReleaseSound(int id) override;
    void SetVolume(double volume) override;
    bool SetBaseVolume(int id, double baseVolume) override;
    bool SetBasePan(int id, int basePan) override;
    SoundInstance* GetSoundInstance(int id) override;
    void ReleaseSounds() override;
    void ReleaseChannels() override;
    double GetMasterVolume() override;
    void SetMasterVolume(double volume) override;
    void Flush() override;
    void SetCooperativeWindow(const void* window, bool windowed) override;
    void StopAllSounds() override;
    int GetFreeSoundId() override;
    int GetNumSounds() override;

    // A volume of 0.0 to 1.0 in hundredths of a decibel; below -2000 is silence (-10000).
    static int VolumeToDB(double volume);

    double GetEffectsVolume() const { return mVolume; }
    platform::audio::SoundDevice* GetDevice() const { return mDevice.get(); }
    // The id's PCM data size in bytes, 0 for a free id.
    uint32_t GetDataSize(int id) const;

    // The readers and the cache writer; each takes a file name with its extension.
    bool LoadWAVSound(int id, const std::string& fileName);
    bool LoadFModSound(int id, const std::string& fileName);
    bool LoadOGGSound(int id, const std::string& fileName);
    bool LoadAUSound(int id, const std::string& fileName);
    bool WriteCachedWAV(int id, const std::string& cacheName, const std::string& sourceName);

private:
    class BufferSink;
    using Decoder = bool (*)(SoundReader& reader, SoundSink& sink);
    // Opens the file and decodes it into the id's buffer; the id stays free when either fails.
    bool LoadDecoded(int id, const std::string& fileName, Decoder decode);
    static bool ValidId(int id) { return id >= 0 && id < kMaxSounds; }
    // The cache name of a relative name, "" for any other.
    static std::string CacheName(const std::string& fileName);
    void SweepReleasedChannels();

    std::array<std::unique_ptr<platform::audio::SoundBuffer>, kMaxSounds> mBuffers;
    std::array<std::string, kMaxSounds> mFileNames;
    std::array<uint32_t, kMaxSounds> mDataSizes{};
    std::array<double, kMaxSounds> mBaseVolumes;
    std::array<int, kMaxSounds> mBasePans{};
    std::array<std::unique_ptr<DSoundInstance>, kMaxChannels> mChannels;
    double mVolume = 1.0;
    uint32_t mLastSweepTick = 0;
    std::unique_ptr<platform::audio::SoundDevice> mDevice;
    bool mUseFMod;
};

} // namespace Kavo
