/*
 * Mixes voices, which play stored samples, and streams, which are filled by callbacks, into blocks
 * of 16-bit stereo. With a sound device, SDL's callback pulls the blocks through mix(); without
 * one, catch_up() works out from the clock how many frames are due, and consume() mixes or skips
 * them. Both paths meet in mix_chunk(), which sums into a float accumulator and then applies the
 * closing fade, the master volume and the limiter. The mutex guards this state between the
 * callback and the program's threads. One mixer is shared by its holders and goes away with the
 * last of them.
 */
#include "platform/audio/mixer.h"

#include "platform/audio/soft_limit.h"
#include "platform/clock.h"
#include "platform/headless.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace platform::audio {
namespace {

constexpr uint64_t kNsPerSecond = 1000000000u;
// Past what a capture holds, the null device only moves play positions, and one
// catch-up never moves them by more than this, so a long gap costs nothing.
constexpr uint64_t kMaxSkipFrames = uint64_t(1) << 30;

// Whole seconds and the remainder are converted apart, because ns * kOutputRate would overflow 64
// bits after about 4.8 days. At 44100 frames a second, 1.5 s gives 44100 + 22050 = 66150.
uint64_t ns_to_frames(uint64_t ns) {
    return ns / kNsPerSecond * kOutputRate + ns % kNsPerSecond * kOutputRate / kNsPerSecond;
}

// The output's time when the program moves it (follow_program_time), else the platform clock.
std::atomic<bool> program_time{false};
// Starts at zero and moves only through advance_output_time.
std::atomic<uint64_t> program_ns{0};

uint64_t output_now_ns() { return program_time.load() ? program_ns.load() : clock().now_ns(); }

// Covers the lookup and creation of the shared mixer, not its playback state, which has its own
// mutex.
std::mutex& mixer_guard() {
    static std::mutex guard;
    return guard;
}

// Weak, so this record does not keep the mixer alive once its users have let go.
std::weak_ptr<Mixer>& current_mixer() {
    static std::weak_ptr<Mixer> current;
    return current;
}

// Runs on SDL's audio thread, so whoever holds the mutex for long delays the sound. length is in
// bytes: 4096 of them are 1024 stereo frames.
void sdl_callback(void* user, Uint8* stream, int length) {
    auto* mixer = static_cast<Mixer*>(user);
    std::lock_guard lock(mixer->mutex());
    mixer->mix(reinterpret_cast<int16_t*>(stream), size_t(length) / (sizeof(int16_t) * kOutputChannels));
}

// Brings both sample sizes to the 16-bit range. 8-bit samples are unsigned with silence at 128, so
// 0 becomes -32768 and 255 becomes 32512.
inline float sample_at(const uint8_t* base, uint32_t frame, int channel, int channels, int bits) {
    if (bits == 8)
        return float((int(base[size_t(frame) * channels + channel]) - 128) * 256);
    int16_t s;
    // Copied rather than read through a cast pointer, since the bytes carry no alignment promise
    // for int16_t.
    std::memcpy(&s, base + (size_t(frame) * channels + channel) * 2, 2);
    return float(s);
}

// Mixes frames [from, to) of the block; false when the voice ran out on the way. The gains
// move frame by frame only while a ramp runs, so a steady voice pays nothing for them.
template <int Bits, int Channels, bool Ramping>
bool mix_frames(Voice& v, float* acc, size_t from, size_t to) {
    const uint8_t* base = v.data->bytes.data();
    // Positions are 32.32 fixed point: the frame index in the high half, the fraction between two
    // frames in the low half.
    const uint64_t end = uint64_t(v.frames) << 32;
    float gain_left = v.gains.left, gain_right = v.gains.right;
    for (size_t i = from; i < to; ++i) {
        if (v.position >= end) {
            if (!v.looping) {
                v.playing = false;
                v.position = 0;
                return false;
            }
            // The remainder is kept instead of restarting at zero, so the overshoot carries into
            // the next round and the loop keeps its exact length.
            v.position %= end;
        }
        const uint32_t index = uint32_t(v.position >> 32);
        const float frac = float(uint32_t(v.position)) * (1.0f / 4294967296.0f);
        uint32_t next = index + 1;
        // The last frame has no successor: a loop blends into its first frame, a one-shot holds
        // its last value.
        if (next >= v.frames)
            next = v.looping ? 0 : index;
        const float l0 = sample_at(base, index, 0, Channels, Bits);
        const float l1 = sample_at(base, next, 0, Channels, Bits);
        const float left = l0 + (l1 - l0) * frac;
        float right = left;
        if (Channels == 2) {
            const float r0 = sample_at(base, index, 1, Channels, Bits);
            const float r1 = sample_at(base, next, 1, Channels, Bits);
            right = r0 + (r1 - r0) * frac;
        }
        if constexpr (Ramping) {
            v.gains.advance();
            gain_left = v.gains.left;
            gain_right = v.gains.right;
        }
        acc[2 * i] += left * gain_left;
        acc[2 * i + 1] += right * gain_right;
        v.position += v.step;
    }
    return true;
}

// Splits the block where the gain ramp ends. With 1024 frames to mix and 441 left on the ramp,
// frames 0 to 440 use moving gains and the other 583 the steady ones.
template <int Bits, int Channels>
void mix_voice(Voice& v, float* acc, size_t frames) {
    size_t done = 0;
    if (v.gains.moving()) {
        done = std::min<size_t>(frames, v.gains.frames_left);
        if (!mix_frames<Bits, Channels, true>(v, acc, 0, done))
            return;
        // A fading copy has nothing left to play once its ramp reaches zero, so it stops here,
        // before its samples end.
        if (v.fading_out && !v.gains.moving()) {
            v.playing = false;
            return;
        }
    }
    mix_frames<Bits, Channels, false>(v, acc, done, frames);
}

} // namespace

// Pan only takes away: a positive pan lowers the left side, a negative one the right, and the
// other side stays at the volume's gain.
void compute_gains(int32_t volume, int32_t pan, float& left, float& right) {
    const double gain = attenuation_gain(volume);
    left = float(gain * (pan > 0 ? attenuation_gain(-pan) : 1.0));
    right = float(gain * (pan < 0 ? attenuation_gain(pan) : 1.0));
}

std::shared_ptr<Mixer> Mixer::acquire() {
    // Held across lookup, creation and opening, so two threads cannot each open an output.
    std::lock_guard lock(mixer_guard());
    std::shared_ptr<Mixer> mixer = current_mixer().lock();
    if (!mixer) {
        mixer.reset(new Mixer());
        mixer->open_output();
        current_mixer() = mixer;
    }
    return mixer;
}

// Returns null when no mixer is alive, and does not create one.
std::shared_ptr<Mixer> Mixer::existing() {
    std::lock_guard lock(mixer_guard());
    return current_mixer().lock();
}

void follow_program_time() { program_time.store(true); }

// Does nothing until follow_program_time has been called.
void advance_output_time(uint32_t ms) {
    if (!program_time.load())
        return;
    program_ns.fetch_add(uint64_t(ms) * 1000000u);
    if (const std::shared_ptr<Mixer> mixer = Mixer::existing()) {
        // Declared after the mixer reference and so released before it: that reference may be the
        // last, and the mutex dies with the mixer.
        std::lock_guard lock(mixer->mutex());
        mixer->catch_up();
    }
}

bool output_recorded() {
    const char* file_name = std::getenv("VERDEL_SOUND_RECORDING");
    return file_name && *file_name;
}

Mixer::Mixer() { origin_ns_ = output_now_ns(); }

// Reached only when no device is opened. If the file can't be created, a message is printed and
// the mixer runs on without a recording.
void Mixer::open_recording() {
    const char* file_name = std::getenv("VERDEL_SOUND_RECORDING");
    if (!file_name || !*file_name)
        return;
    recording_ = std::fopen(file_name, "wb");
    if (!recording_)
        std::fprintf(stderr, "sound recording: cannot write %s: %s\n", file_name, std::strerror(errno));
}

void Mixer::open_output() {
    if (is_headless() || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        open_recording();
        return;
    }
    SDL_AudioSpec want{};
    want.freq = int(kOutputRate);
    want.format = AUDIO_S16SYS;
    want.channels = kOutputChannels;
    want.samples = 1024;
    want.callback = sdl_callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // With no format changes allowed, SDL converts to the hardware itself, so the callback can
    // rely on the requested rate, format and channels.
    sdl_device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (sdl_device_ == 0) {
        // No output device: the null device stands in.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        open_recording();
        return;
    }
    // SDL opens a device paused; the callback starts only after this.
    SDL_PauseAudioDevice(sdl_device_, 0);
}

Mixer::~Mixer() {
    if (recording_) {
        // Mixes the frames due up to now, so that the end of the recording is not lost when the
        // file closes.
        catch_up();
        std::fclose(recording_);
    }
    if (sdl_device_ != 0) {
        // Closing ends the callbacks, which use this object through a raw pointer, before the
        // members go.
        SDL_CloseAudioDevice(sdl_device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

// Does nothing with a real device, which sets its own pace. The caller holds the mutex, as
// advance_output_time and fade_out do.
void Mixer::catch_up() {
    if (!headless())
        return;
    const uint64_t now = output_now_ns();
    if (now < origin_ns_) {
        // Another clock was installed, or the program took the output's time over: start counting afresh.
        origin_ns_ = now;
        frames_done_ = 0;
        return;
    }
    // Counted from the origin each time, not from the last call, so rounding does not add up.
    // After 100 ms 4410 frames are due; if 4000 are done, 410 are consumed.
    const uint64_t due = ns_to_frames(now - origin_ns_);
    if (due <= frames_done_)
        return;
    const uint64_t frames = due - frames_done_;
    frames_done_ = due;
    consume(frames);
}

void Mixer::consume(uint64_t frames) {
    // Only what the capture can still hold or a recording takes is mixed; the rest just moves on.
    uint64_t room = capturing_ ? capture_limit_ - capture_.size() / kOutputChannels : 0;
    while (frames > 0 && (room > 0 || recording_)) {
        // A recording takes every frame, so full chunks are mixed; without one, no more is mixed
        // than the capture has room for.
        const size_t n = size_t(std::min<uint64_t>({frames, recording_ ? kChunkFrames : room, kChunkFrames}));
        mix_chunk(scratch_.data(), n);
        const size_t kept = size_t(std::min<uint64_t>(n, room));
        capture_.insert(capture_.end(), scratch_.begin(), scratch_.begin() + ptrdiff_t(kept * kOutputChannels));
        // The accumulator still holds the values from before the limiter, so the peak can exceed
        // what a 16-bit sample shows.
        for (size_t i = 0; i < kept * kOutputChannels; ++i)
            capture_peak_ = std::max(capture_peak_, std::fabs(accumulator_[i]));
        room -= kept;
        if (recording_)
            record(n);
        frames -= n;
    }
    if (frames > 0)
        advance_without_mixing(frames);
}

void Mixer::fade_out() {
    std::unique_lock lock(mutex_);
    if (output_fading_)
        return;
    // Frames already due are played at full gain before the fade begins.
    catch_up();
    output_fading_ = true;
    output_gain_.ramp(0.0f, 0.0f);
    // Adding the fade to frames_done_ keeps the next catch_up from consuming those 441 frames
    // again.
    if (headless()) {
        // The close does not wait for the clock: the fade counts as played from now on.
        frames_done_ += GainRamp::kFrames;
        consume(GainRamp::kFrames);
        return;
    }
    // The block that ends the fade, then the next: the device asks for that one once it has taken
    // the first. A device that stopped asking holds the close up no longer than this.
    blocks_after_fade_ = 0;
    // Waiting releases the mutex, without which the callback could not mix the fade it is waiting
    // for.
    fade_played_.wait_for(lock, std::chrono::milliseconds(250), [this] { return blocks_after_fade_ >= 2; });
}

// mix_chunk applies the output gain only while output_fading_ is set; the jump to 1 lets the next
// fade start from full gain.
void Mixer::resume_output() {
    output_fading_ = false;
    output_gain_.jump(1.0f, 1.0f);
}

// Writes the low byte first whatever the machine's byte order, as bare samples with no header.
void Mixer::record(size_t frames) {
    uint8_t* bytes = record_bytes_.data();
    for (size_t i = 0; i < frames * kOutputChannels; ++i) {
        const auto sample = uint16_t(scratch_[i]);
        bytes[2 * i] = uint8_t(sample & 0xFF);
        bytes[2 * i + 1] = uint8_t(sample >> 8);
    }
    std::fwrite(bytes, 1, frames * kOutputChannels * 2, recording_);
}

void Mixer::advance_without_mixing(uint64_t frames) {
    frames = std::min(frames, kMaxSkipFrames);
    // Fades are over long before a skip is.
    for (Voice& v : fading_)
        v.playing = false;
    // Ends an output fade at its target, since no frames are mixed to move it there.
    output_gain_.jump(output_gain_.left_target, output_gain_.right_target);
    for (int i = 0; i < voice_high_water_; ++i) {
        Voice& v = voices_[size_t(i)];
        if (!v.in_use || !v.playing)
            continue;
        const uint64_t end = uint64_t(v.frames) << 32;
        // 2^30 frames times a step below 2^34 stays below 2^64.
        v.position += v.step * frames;
        // Same end rule as in mix_frames: a loop keeps the remainder, a one-shot stops and
        // rewinds.
        if (v.position >= end) {
            if (v.looping) {
                v.position %= end;
            } else {
                v.playing = false;
                v.position = 0;
            }
        }
    }
    // Streams still consume their samples, a bounded amount per catch-up.
    const uint64_t stream_frames = std::min<uint64_t>(frames, kOutputRate);
    for (Stream& s : streams_) {
        if (!s.in_use)
            continue;
        // Goes chunk by chunk because the scratch block, which takes a stream's output when it has
        // no skip function, is used one chunk at a time. That output is thrown away.
        for (uint64_t done = 0; done < stream_frames; done += kChunkFrames) {
            const size_t n = size_t(std::min<uint64_t>(kChunkFrames, stream_frames - done));
            if (s.skip)
                s.skip(n);
            else
                s.fill(scratch_.data(), n);
        }
    }
}

// The caller holds the mutex. Any block length is accepted and cut into pieces of at most
// kChunkFrames.
void Mixer::mix(int16_t* out, size_t frames) {
    while (frames > 0) {
        const size_t n = std::min(frames, kChunkFrames);
        mix_chunk(out, n);
        out += n * kOutputChannels;
        frames -= n;
    }
    // Counts calls, not chunks. The block in which the fade ends is the first, and fade_out waits
    // for the second.
    if (output_fading_ && !output_gain_.moving()) {
        ++blocks_after_fade_;
        fade_played_.notify_all();
    }
}

namespace {

// Picks the sample format once per voice and chunk, so the inner loop need not test it. Anything
// but 8 bits is read as 16, anything but two channels as mono.
void mix_any_voice(Voice& v, float* acc, size_t frames) {
    if (!v.in_use || !v.playing)
        return;
    const PcmFormat& f = v.data->format;
    if (f.bits_per_sample == 8)
        f.channels == 2 ? mix_voice<8, 2>(v, acc, frames) : mix_voice<8, 1>(v, acc, frames);
    else
        f.channels == 2 ? mix_voice<16, 2>(v, acc, frames) : mix_voice<16, 1>(v, acc, frames);
}

} // namespace

// Expects at most kChunkFrames, the size in which its callers hand out work. Voices, fading copies
// and streams are summed before any scaling, so the limiter sees the whole mix.
void Mixer::mix_chunk(int16_t* out, size_t frames) {
    float* acc = accumulator_.data();
    std::fill(acc, acc + frames * kOutputChannels, 0.0f);
    for (int i = 0; i < voice_high_water_; ++i)
        mix_any_voice(voices_[size_t(i)], acc, frames);
    for (Voice& v : fading_)
        mix_any_voice(v, acc, frames);
    for (Stream& s : streams_) {
        if (!s.in_use)
            continue;
        // The scratch block doubles as the stream's input; `out` may be that block too,
        // so the stream is read before anything is written out.
        int16_t* in = scratch_.data();
        // Cleared first, so a stream that fills only part of the block leaves silence in the rest.
        std::fill(in, in + frames * kOutputChannels, int16_t(0));
        s.fill(in, frames);
        for (size_t i = 0; i < frames; ++i) {
            s.gains.advance();
            acc[2 * i] += float(in[2 * i]) * s.gains.left;
            acc[2 * i + 1] += float(in[2 * i + 1]) * s.gains.right;
        }
    }
    // Once the ramp is over its gains stay at zero, so the output remains silent until
    // resume_output.
    if (output_fading_) {
        for (size_t i = 0; i < frames; ++i) {
            output_gain_.advance();
            acc[2 * i] *= output_gain_.left;
            acc[2 * i + 1] *= output_gain_.right;
        }
    }
    // What the limiter receives stays in the accumulator, for the capture's peak.
    const float master = float(master_volume()) / 65535.0f;
    for (size_t i = 0; i < frames * kOutputChannels; ++i) {
        // Scaled in place, because consume() reads the accumulator for the peak after this
        // returns.
        acc[i] *= master;
        out[i] = soft_limit(acc[i]);
    }
}

// Takes the first free slot and returns its index, or -1 when all are busy. The data must not be
// null.
int Mixer::allocate_voice(std::shared_ptr<PcmData> data) {
    for (int i = 0; i < kMaxVoices; ++i) {
        Voice& v = voices_[size_t(i)];
        if (v.in_use)
            continue;
        v = Voice{};
        v.in_use = true;
        const uint32_t align = data->format.block_align();
        // A trailing partial frame is dropped: 1001 bytes at 4 bytes a frame make 250 frames.
        v.frames = align ? uint32_t(data->bytes.size() / align) : 0;
        v.data = std::move(data);
        set_frequency(v, v.data->format.samples_per_sec);
        voice_high_water_ = std::max(voice_high_water_, i + 1);
        return i;
    }
    return -1;
}

// The index must be valid. stop_voice first copies a sounding voice to a fade slot, so the slot
// can be reused at once while the copy fades.
void Mixer::free_voice(int index) {
    stop_voice(voices_[size_t(index)]);
    voices_[size_t(index)] = Voice{};
    // Steps over all free slots at the top: with 0 and 2 in use, freeing 2 takes the mark from 3
    // to 1.
    while (voice_high_water_ > 0 && !voices_[size_t(voice_high_water_ - 1)].in_use)
        --voice_high_water_;
}

void Mixer::stop_voice(Voice& v) {
    // A voice at zero gain that is not ramping makes no click when cut, so it needs no fade slot.
    const bool heard = v.in_use && v.playing && (v.gains.left != 0.0f || v.gains.right != 0.0f || v.gains.moving());
    v.playing = false;
    if (!heard)
        return;
    // Finished fades give their samples back here, on the caller's thread, never while mixing.
    Voice* slot = nullptr;
    for (Voice& f : fading_) {
        if (f.in_use && !f.playing)
            f = Voice{};
        if (!f.in_use && !slot)
            slot = &f;
    }
    if (!slot)
        return; // every fade slot busy: this one stops at once
    *slot = v;
    // The copy was taken after v.playing was cleared, so it has to be set again here.
    slot->playing = true;
    slot->fading_out = true;
    // If the voice was already ramping to silence, ramp() leaves that ramp running and the copy
    // ends with it.
    slot->gains.ramp(0.0f, 0.0f);
}

// A playing voice glides to the new gains; a stopped one takes them at once, so it does not start
// with a ramp.
void Mixer::set_gains(Voice& v) {
    float left = 0, right = 0;
    compute_gains(v.volume, v.pan, left, right);
    if (v.playing)
        v.gains.ramp(left, right);
    else
        v.gains.jump(left, right);
}

void Mixer::set_frequency(Voice& v, uint32_t frequency) {
    v.frequency = frequency;
    // Source frames per output frame in 32.32 fixed point: 22050 Hz at an output of 44100 gives
    // 2^31, half a frame. The position is untouched, so the pitch can change during play.
    v.step = (uint64_t(frequency) << 32) / kOutputRate;
}

// fill is required, while skip may be empty; advance_without_mixing then falls back on fill.
// Returns -1 when all slots are busy.
int Mixer::allocate_stream(StreamFill fill, StreamSkip skip) {
    for (int i = 0; i < kMaxStreams; ++i) {
        Stream& s = streams_[size_t(i)];
        if (s.in_use)
            continue;
        s = Stream{};
        s.in_use = true;
        s.fill = std::move(fill);
        s.skip = std::move(skip);
        return i;
    }
    return -1;
}

// An index with no stream in use is ignored. The stream is cut at once, without the fade a voice
// gets.
void Mixer::free_stream(int index) {
    if (Stream* s = stream(index))
        *s = Stream{};
}

// The pointer refers to the slot itself, so after free_stream it may show an empty slot or another
// stream.
Stream* Mixer::stream(int index) {
    if (index < 0 || index >= kMaxStreams || !streams_[size_t(index)].in_use)
        return nullptr;
    return &streams_[size_t(index)];
}

// Drops any earlier capture. Space for max_frames is reserved here, so consume() can append
// without reallocating.
void Mixer::start_capture(size_t max_frames) {
    capturing_ = true;
    capture_limit_ = max_frames;
    capture_peak_ = 0;
    capture_.clear();
    capture_.reserve(max_frames * kOutputChannels);
}

} // namespace platform::audio
