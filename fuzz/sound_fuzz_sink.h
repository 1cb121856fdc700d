#pragma once
// The buffer a fuzzed sound reader decodes into: plain memory, sized as asked
// within the limits of a sound buffer.
#include "kavo/sound/sound_reader.h"

#include <vector>

class FuzzSoundSink final : public Kavo::SoundSink {
public:
    uint8_t* CreateAndLock(const platform::audio::PcmFormat&, uint32_t bytes) override {
        if (bytes < platform::audio::DSBSIZE_MIN || bytes > platform::audio::DSBSIZE_MAX)
            return nullptr;
        data_.assign(bytes, 0);
        return data_.data();
    }
    bool Unlock() override { return true; }

private:
    std::vector<uint8_t> data_;
};
