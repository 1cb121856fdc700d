#pragma once
// A sound instance on a duplicate of its sound id's buffer: it shares the
// samples and has its own volume, pan, pitch and play state.
#include "kavo/sound/sound_instance.h"
#include "platform/audio/sound_device.h"

#include <cstdint>
#include <memory>

namespace Kavo {

class DSoundManager;

class DSoundInstance : public SoundInstance {
public:
    // A null source makes a silent instance. A source that cannot be duplicated
    // ends the process: an instance without its buffer cannot honour its contract.
    DSoundInstance(DSoundManager* manager, platform::audio::SoundBuffer* source);
    ~DSoundInstance() override;
    DSoundInstance(const DSoundInstance&) = delete;
    DSoundInstance& operator=(const DSoundInstance&) = delete;

    void Release() override;
    void SetBaseVolume(double volume) override;
    void SetBasePan(int pan) override;
    void AdjustPitch(double semitones) override;
    void SetVolume(double volume) override;
    void SetPan(int pan) override;
    bool Play(bool looping, bool autoRelease) override;
    void Stop() override;
    bool IsPlaying() override;
    bool IsReleased() override;
    double GetVolume() override;

    // Applies the effective volume and pan to the buffer (nothing when silent).
    void RehupVolume();
    void RehupPan();

    // The instance's own buffer, null for a silent instance.
    platform::audio::SoundBuffer* GetSoundBuffer() const { return mBuffer.get(); }

private:
    friend class DSoundManager; // StopAllSounds keeps the auto-release flag across Stop
    DSoundManager* mManager;
    platform::audio::SoundBuffer* mSource;
    std::unique_ptr<platform::audio::SoundBuffer> mBuffer;
    bool mAutoRelease = false;
    bool mHasPlayed = false;
    bool mReleased = false;
    int mBasePan = 0;
    double mBaseVolume = 1.0;
    int mPan = 0;
    double mVolume = 1.0;
    uint32_t mBaseFrequency = 44100;
};

} // namespace Kavo
