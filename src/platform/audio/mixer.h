#pragma once
// The software mixer behind SoundDevice: a fixed table of voices (one per buffer)
// and of streams, mixed into 44.1 kHz stereo 16-bit frames. Everything the mixing
// thread touches is reserved up front; mixing itself never allocates.
#include "platform/audio/gain_ramp.h"
#include "platform/audio/sound_device.h"

#include <array>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::audio {

struct PcmData {
    PcmFormat format;
    std::vector<uint8_t> bytes;
};

struct Voice {
    bool in_use = false;
    std::shared_ptr<PcmData> data; // shared with duplicates
    uint32_t frames = 0;
    uint32_t frequency = 0;
    uint64_t step = 0;     // source frames per output frame, 32.32 fixed point
    uint64_t position = 0; // source frame, 32.32 fixed point
    bool playing = false;
    bool looping = false;
    int32_t volume = 0;
    int32_t pan = 0;
    GainRamp gains;
    bool fading_out = false; // a stopped voice's last moment, ramping down to silence
};

struct Stream {
    bool in_use = false;
    StreamFill fill;
    StreamSkip skip; // may be empty: then unheard time is filled and thrown away
    int32_t volume = 0;
    int32_t pan = 0;
    GainRamp gains;
};

// Left and right amplitude factors of a volume and a pan, by DirectSound's law:
// the pan attenuates the side it turns away from.
void compute_gains(int32_t volume, int32_t pan, float& left, float& right);

class Mixer {
public:
    static constexpr int kMaxVoices = 1024;
    static constexpr int kMaxStreams = 8;
    static constexpr size_t kChunkFrames = 1024;
    // Voices stopped or freed while heard play on for one gain ramp down to silence.
    static constexpr int kMaxFadingVoices = 32;

    // The process-wide mixer, opened on first use and closed with its last user.
    static std::shared_ptr<Mixer> acquire();
    // The process-wide mixer when one is open, else null.
    static std::shared_ptr<Mixer> existing();
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // The program closes: everything heard fades out over one gain ramp, and the output stays
    // silent until a device is created again (resume_output). Returns once the fade has reached
    // the output: headless it is mixed at once, ahead of the clock; a real device has played it
    // within two of its blocks. Takes the lock itself.
    void fade_out();

    // Everything below runs with mutex() held.
    std::mutex& mutex() { return mutex_; }
    bool headless() const { return sdl_device_ == 0; }

    // Brings the null device up to the clock's present; nothing with a real device.
    void catch_up();
    void mix(int16_t* out, size_t frames);

    int allocate_voice(std::shared_ptr<PcmData> data); // -1 when the table is full
    void free_voice(int index);
    Voice& voice(int index) { return voices_[size_t(index)]; }
    void set_frequency(Voice& v, uint32_t frequency);
    // Stops the voice; what it was playing goes on as a short fade to silence.
    void stop_voice(Voice& v);
    // New gains: at once for a voice that is not heard, over a ramp for one that is.
    void set_gains(Voice& v);

    int allocate_stream(StreamFill fill, StreamSkip skip = nullptr); // -1 when full
    void free_stream(int index);
    Stream* stream(int index);

    // Lifts a close's fade: a device created after it is heard.
    void resume_output();

    void start_capture(size_t max_frames);
    std::vector<int16_t> captured() const { return capture_; }
    float captured_peak() const { return capture_peak_; }

private:
    Mixer();
    void open_output();
    // Headless, with VERDEL_SOUND_RECORDING naming a file: everything mixed is written there as
    // raw 16-bit little-endian stereo frames at the output rate.
    void open_recording();
    // Mixes `frames` frames into the capture and the recording as far as they take them, and
    // moves the rest on unheard.
    void consume(uint64_t frames);
    void mix_chunk(int16_t* out, size_t frames);
    // Writes the first `frames` frames of the scratch block to the recording.
    void record(size_t frames);
    void advance_without_mixing(uint64_t frames);

    std::mutex mutex_;
    std::array<Voice, kMaxVoices> voices_;
    std::array<Stream, kMaxStreams> streams_;
    std::array<Voice, kMaxFadingVoices> fading_;
    std::array<float, kChunkFrames * kOutputChannels> accumulator_{};
    std::array<int16_t, kChunkFrames * kOutputChannels> scratch_{};
    std::array<uint8_t, kChunkFrames * kOutputChannels * 2> record_bytes_{};
    int voice_high_water_ = 0;
    // The whole output's gain, which moves only to fade it out when the program closes.
    GainRamp output_gain_;
    bool output_fading_ = false;
    // A real device: blocks it took whole after the close's fade had ended.
    int blocks_after_fade_ = 0;
    std::condition_variable fade_played_;

    uint32_t sdl_device_ = 0;
    // Null device: frames consumed since `origin_ns_` on the output's clock (see follow_program_time).
    uint64_t origin_ns_ = 0;
    uint64_t frames_done_ = 0;
    bool capturing_ = false;
    size_t capture_limit_ = 0;
    std::vector<int16_t> capture_;
    float capture_peak_ = 0; // the largest sample of the capture before the limiter
    std::FILE* recording_ = nullptr;
};

} // namespace platform::audio
