#pragma once
// Our stand-in for DirectSound: static PCM buffers and their duplicates, mixed in
// software into one 44.1 kHz stereo 16-bit output (an SDL audio device, or a null
// device in headless mode that consumes samples on the platform clock).
// Volumes are hundredths of a decibel (0 loudest, -10000 silent) and pans run from
// -10000 (left only) to +10000 (right only), as DirectSound has them.
// What a player would hear: volume and pan changes and stops of sounds being heard reach
// the output as short ramps, as does the close, and a sum past full scale is bent below it,
// never clipped.
// A headless run writes its mix to the file VERDEL_SOUND_RECORDING names, when set.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform::audio {

// DirectSound's result codes, so callers can name them as they always did.
using Result = int32_t;
constexpr Result DS_OK = 0;
constexpr Result DSERR_ALLOCATED = int32_t(0x8878000A);
constexpr Result DSERR_INVALIDCALL = int32_t(0x88780032);
constexpr Result DSERR_INVALIDPARAM = int32_t(0x80070057);
constexpr Result DSERR_OUTOFMEMORY = int32_t(0x8007000E);
constexpr Result DSERR_UNINITIALIZED = int32_t(0x887800AA);
constexpr Result DSERR_BADFORMAT = int32_t(0x88780064);
constexpr Result DSERR_CONTROLUNAVAIL = int32_t(0x8878001E);

constexpr int32_t DSBVOLUME_MIN = -10000;
constexpr int32_t DSBVOLUME_MAX = 0;
constexpr int32_t DSBPAN_LEFT = -10000;
constexpr int32_t DSBPAN_RIGHT = 10000;
constexpr uint32_t DSBFREQUENCY_ORIGINAL = 0;
constexpr uint32_t DSBFREQUENCY_MIN = 100;
constexpr uint32_t DSBFREQUENCY_MAX = 100000;
constexpr uint32_t DSBSIZE_MIN = 4;
constexpr uint32_t DSBSIZE_MAX = 0x0FFFFFFF;

constexpr uint32_t DSBPLAY_LOOPING = 0x1;
constexpr uint32_t DSBSTATUS_PLAYING = 0x1;
constexpr uint32_t DSBSTATUS_LOOPING = 0x4;
constexpr uint32_t DSBLOCK_ENTIREBUFFER = 0x2;

constexpr uint32_t DSSCL_NORMAL = 1;
constexpr uint32_t DSSCL_PRIORITY = 2;

// The one output format of the mixer.
constexpr uint32_t kOutputRate = 44100;
constexpr int kOutputChannels = 2;

struct PcmFormat {
    uint16_t channels = 1;
    uint32_t samples_per_sec = 22050;
    uint16_t bits_per_sample = 16;

    uint16_t block_align() const { return uint16_t(channels * bits_per_sample / 8); }
    uint32_t avg_bytes_per_sec() const { return uint32_t(block_align()) * samples_per_sec; }
};

class Mixer;

// A static buffer or a duplicate of one. Duplicates share the sample memory of
// their original and play, stop and change volume, pan and frequency on their own.
// Destroying a buffer stops it; the samples live until the last sharer is gone.
class SoundBuffer {
public:
    ~SoundBuffer();
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    uint32_t size() const;
    Result get_format(PcmFormat& format) const;
    // The buffer is static: one region, [offset, offset + bytes) clipped to the
    // buffer; DSBLOCK_ENTIREBUFFER locks it all.
    Result lock(uint32_t offset, uint32_t bytes, uint32_t flags, void** data, uint32_t* length);
    Result unlock(void* data, uint32_t length);

    Result play(uint32_t flags);
    Result stop();
    Result get_status(uint32_t& status);
    Result set_current_position(uint32_t byte_offset);
    Result get_current_position(uint32_t& byte_offset);

    Result set_volume(int32_t hundredths_db);
    Result get_volume(int32_t& hundredths_db) const;
    Result set_pan(int32_t pan);
    Result get_pan(int32_t& pan) const;
    Result set_frequency(uint32_t samples_per_sec);
    Result get_frequency(uint32_t& samples_per_sec) const;

private:
    friend class SoundDevice;
    SoundBuffer(std::shared_ptr<Mixer> mixer, int voice) : mixer_(std::move(mixer)), voice_(voice) {}

    std::shared_ptr<Mixer> mixer_;
    int voice_;
    bool locked_ = false;
};

// Fills `frames` stereo frames at kOutputRate (interleaved left, right). Runs on the
// mixing thread: it must not block or allocate.
using StreamFill = std::function<void(int16_t* frames, size_t frame_count)>;
// Moves a stream on by `frame_count` frames that nobody hears, as the same count of fill
// calls would leave it, without making the samples. Runs where the fill would.
using StreamSkip = std::function<void(size_t frame_count)>;
using StreamId = int;

// The stand-in for the DirectSound object. Every device of the process feeds the
// same mixer, so sound effects and music streams share one output.
class SoundDevice {
public:
    // Opens the output (the null device when headless or when SDL has no audio).
    static Result create(std::unique_ptr<SoundDevice>& device);
    ~SoundDevice();
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    // The mixer has one output format and no exclusive modes: the level is only checked.
    Result set_cooperative_level(const void* window, uint32_t level);
    Result create_sound_buffer(const PcmFormat& format, uint32_t bytes, std::unique_ptr<SoundBuffer>& buffer);
    Result duplicate_sound_buffer(const SoundBuffer& original, std::unique_ptr<SoundBuffer>& duplicate);

    // A streaming voice: the mixer asks `fill` for samples while the stream exists, and
    // `skip`, when given, for time that is not mixed. Returns -1 when every stream slot is taken.
    StreamId add_stream(StreamFill fill, StreamSkip skip = nullptr);
    void remove_stream(StreamId id);
    Result set_stream_volume(StreamId id, int32_t hundredths_db);
    Result set_stream_pan(StreamId id, int32_t pan);

    bool headless() const;
    // Headless only: mixes up to the clock's present, so a change made next takes
    // effect from now on; nothing with a real device.
    void catch_up();
    // Headless only: mixes up to the clock's present time, keeping at most
    // `max_frames` frames from now on for captured_frames().
    void start_capture(size_t max_frames);
    std::vector<int16_t> captured_frames();
    // The largest magnitude the captured mix had before the limiter bent it below full scale.
    float captured_peak();

private:
    explicit SoundDevice(std::shared_ptr<Mixer> mixer) : mixer_(std::move(mixer)) {}
    std::shared_ptr<Mixer> mixer_;
};

// Headless, the output's time is the platform clock's unless the program moves it on itself: after
// follow_program_time() only advance_output_time() does, so a demo replayed faster than it was played
// sounds, and is recorded, as it was played.
void follow_program_time();
// Moves the output's time on by `ms` and mixes up to it; nothing before follow_program_time().
void advance_output_time(uint32_t ms);
// Whether a headless output is written to a recording (the file VERDEL_SOUND_RECORDING names).
bool output_recorded();
// The program closes: everything heard fades out within a few milliseconds, so that the output
// stops on silence, not mid-wave; it stays silent until a device is created again. Returns once
// the fade has been played (or, headless, mixed); nothing when no output is open.
void fade_out_output();

// The process-wide output gain that stands in for the system's wave-out master
// volume: 0 (silent) to 65535 (full), as the system mixer control holds it.
uint32_t master_volume();
void set_master_volume(uint32_t value);

// DirectSound's gain law: amplitude factor of an attenuation in hundredths of a decibel.
double attenuation_gain(int32_t hundredths_db);

} // namespace platform::audio
