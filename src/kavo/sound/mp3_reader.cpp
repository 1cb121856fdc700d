#include "kavo/sound/sound_decoders.h"

#include "platform/audio/mpeg_audio.h"

#include <cstring>
#include <vector>

namespace Kavo {

bool DecodeMP3(SoundReader& reader, SoundSink& sink) {
    // The decoder takes the whole file at once; sound effects are short, and a
    // file too long for a buffer's byte count is no sound effect.
    const uint64_t size = reader.Size();
    if (size < 4 || size > kMaxSoundFileBytes || !reader.Seek(0))
        return false;
    std::vector<uint8_t> file(static_cast<size_t>(size));
    if (!reader.ReadExact(file.data(), file.size()))
        return false;
    platform::audio::MusicPcm pcm;
    if (!platform::audio::decode_mpeg_audio(file.data(), file.size(), pcm))
        return false;

    platform::audio::PcmFormat format;
    format.channels = pcm.channels;
    format.samples_per_sec = pcm.rate;
    format.bits_per_sample = 16;
    const uint64_t bytes = uint64_t(pcm.samples.size()) * sizeof(int16_t);
    if (bytes > UINT32_MAX)
        return false;
    uint8_t* data = sink.CreateAndLock(format, uint32_t(bytes));
    if (!data)
        return false;
    std::memcpy(data, pcm.samples.data(), size_t(bytes));
    return sink.Unlock();
}

} // namespace Kavo
