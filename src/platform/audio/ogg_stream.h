#pragma once
// An Ogg Vorbis song in memory, decoded through Tremor front to back as far as
// it is asked for: a long tune costs only the part that has played. The caller
// keeps the bytes alive for the stream's life.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform::audio {

class OggStream {
public:
    // Null unless the bytes open as Ogg Vorbis of one or two channels whose
    // interleaved samples fit an int.
    static std::unique_ptr<OggStream> open(const uint8_t* data, size_t size);
    ~OggStream();
    OggStream(const OggStream&) = delete;
    OggStream& operator=(const OggStream&) = delete;

    uint16_t channels() const { return channels_; }
    uint32_t rate() const { return rate_; }
    uint32_t frames() const { return frames_; }
    // Interleaved frames; the first decoded() of them hold the song.
    const int16_t* samples() const { return samples_.get(); }
    uint32_t decoded() const { return decoded_; }

    // Decodes on until `end` frames (at most frames()) are there. False when the
    // file's packets stop short of it: the frames missing stay silent.
    bool decode_to(uint32_t end);

private:
    struct Decoder;
    OggStream() = default;

    std::unique_ptr<Decoder> decoder_;
    std::unique_ptr<int16_t[]> samples_; // taken without clearing: only decoded frames are touched
    uint16_t channels_ = 0;
    uint32_t rate_ = 0;
    uint32_t frames_ = 0;
    uint32_t decoded_ = 0;
};

} // namespace platform::audio
