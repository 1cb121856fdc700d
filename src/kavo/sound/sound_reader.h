#pragma once
// What the sound decoders read from and write into. A reader is an open sound
// file (or a block of memory); a sink is the sound id's buffer being filled.
#include "platform/audio/sound_device.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Kavo {

class SoundReader {
public:
    virtual ~SoundReader() = default;
    // Reads up to `bytes` bytes; returns how many were read.
    virtual size_t Read(void* dest, size_t bytes) = 0;
    // Moves to an absolute position; a position beyond the end is kept and reads give nothing.
    virtual bool Seek(uint64_t position) = 0;
    virtual uint64_t Tell() const = 0;
    virtual uint64_t Size() const = 0;
    bool AtEnd() const { return Tell() >= Size(); }
    bool ReadExact(void* dest, size_t bytes) { return Read(dest, bytes) == bytes; }
};

class MemorySoundReader final : public SoundReader {
public:
    MemorySoundReader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
    size_t Read(void* dest, size_t bytes) override;
    bool Seek(uint64_t position) override;
    uint64_t Tell() const override { return mPosition; }
    uint64_t Size() const override { return mSize; }

private:
    const uint8_t* mData;
    size_t mSize;
    uint64_t mPosition = 0;
};

class SoundSink {
public:
    virtual ~SoundSink() = default;
    // Creates the buffer for `bytes` bytes of PCM in `format` and locks all of it;
    // null when either fails.
    virtual uint8_t* CreateAndLock(const platform::audio::PcmFormat& format, uint32_t bytes) = 0;
    // Unlocks the buffer; false when that fails.
    virtual bool Unlock() = 0;
};

} // namespace Kavo
