#pragma once
// Whole songs decoded from memory for the music backend: RIFF WAVE (8- or 16-bit
// PCM, read as 16-bit), Ogg Vorbis through Tremor and MPEG audio through libmpg123.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::audio {

// Interleaved signed 16-bit frames.
struct MusicPcm {
    uint16_t channels = 0;
    uint32_t rate = 0;
    std::vector<int16_t> samples;

    uint32_t frames() const { return channels ? uint32_t(samples.size() / channels) : 0; }
};

// False on anything but a well-formed WAV, Ogg Vorbis or MPEG audio file; `pcm` is then untouched.
bool decode_music_pcm(const uint8_t* data, size_t size, MusicPcm& pcm);

} // namespace platform::audio
