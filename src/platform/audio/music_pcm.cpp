/*
 * Decodes a complete song held in memory into interleaved 16-bit samples. The leading bytes choose
 * the decoder: "OggS" goes to Tremor, data that looks like MPEG audio to the MPEG decoder, and
 * everything else to the WAV reader, which checks its own signature. The WAV and Ogg paths write
 * the result only after their last check, so a failure there leaves the caller's `pcm` as it was.
 */
#include "platform/audio/music_pcm.h"

#include "platform/audio/mpeg_audio.h"
#include "platform/audio/ogg_stream.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace platform::audio {
namespace {

uint16_t u16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t u32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool decode_wav(const uint8_t* data, size_t size, MusicPcm& pcm) {
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return false;
    uint16_t channels = 0, bits = 0;
    uint32_t rate = 0;
    bool have_format = false;
    size_t at = 12;
    while (at <= size && size - at >= 8) { // an odd last chunk pads past the end
        const uint8_t* chunk = data + at;
        const size_t length = u32(chunk + 4);
        const size_t body = at + 8;
        const size_t available = size - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16 || available < 16)
                return false;
            if (u16(chunk + 8) != 1) // PCM only
                return false;
            channels = u16(chunk + 10);
            rate = u32(chunk + 12);
            bits = u16(chunk + 22);
            if ((channels != 1 && channels != 2) || (bits != 8 && bits != 16) || rate == 0)
                return false;
            have_format = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!have_format)
                return false;
            // A data chunk longer than the file keeps the bytes the file has.
            const size_t bytes = std::min(length, available);
            // Dividing and multiplying by the channel count drops a partial last frame: 7 bytes of
            // 16-bit stereo make 3 samples, which are cut to 2, one whole frame.
            const size_t count = bytes / (bits / 8) / channels * channels;
            pcm.channels = channels;
            pcm.rate = rate;
            pcm.samples.resize(count);
            const uint8_t* in = data + body;
            // 8-bit WAV samples are unsigned around 128, so 0 becomes -32768, 128 becomes 0 and
            // 255 becomes 32512. 16-bit ones are already signed little-endian.
            for (size_t i = 0; i < count; ++i)
                pcm.samples[i] = bits == 8 ? int16_t((int(in[i]) - 128) * 256) : int16_t(u16(in + 2 * i));
            return true;
        }
        if (length > available)
            return false;
        // Chunks start on even offsets, so a body of 5 bytes takes up 6. After an odd chunk at the
        // very end `at` is size + 1, which is why the loop compares it with `size` before
        // subtracting: the unsigned difference would wrap.
        at = body + length + (length & 1);
    }
    return false;
}

bool decode_ogg(const uint8_t* data, size_t size, MusicPcm& pcm) {
    const std::unique_ptr<OggStream> stream = OggStream::open(data, size);
    if (!stream || !stream->decode_to(stream->frames()))
        return false;
    pcm.channels = stream->channels();
    pcm.rate = stream->rate();
    pcm.samples.assign(stream->samples(), stream->samples() + size_t(stream->frames()) * stream->channels());
    return true;
}

} // namespace

bool decode_music_pcm(const uint8_t* data, size_t size, MusicPcm& pcm) {
    if (!data)
        return false;
    if (size >= 4 && std::memcmp(data, "OggS", 4) == 0)
        return decode_ogg(data, size, pcm);
    if (looks_like_mpeg_audio(data, size))
        return decode_mpeg_audio(data, size, pcm);
    return decode_wav(data, size, pcm);
}

} // namespace platform::audio
