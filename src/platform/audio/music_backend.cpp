/*
 * Plays songs and samples through one stream of the sound device. Callers create channels
 * (streams, tracker modules or playing samples) and steer them by handle; the mixer pulls frames
 * through fill, or moves the songs on unheard through skip, and both lead to play_blocks, which
 * sums the playing channels block by block. The two sides share the channel and sample maps, the
 * volumes and the stop flag under mutex_. A change that affects playback calls sync before
 * locking, so that time already elapsed is mixed with the old state. Positions of streams and
 * samples are 32.32 fixed-point frames.
 */
#include "platform/audio/music_backend.h"

#include "platform/audio/gain_ramp.h"
#include "platform/audio/music_module.h"
#include "platform/audio/ogg_stream.h"
#include "platform/audio/soft_limit.h"

#include <algorithm>
#include <cmath>

namespace platform::audio {

// Held by shared_ptr: the sample map owns one reference and each channel playing it another, so
// freeing the handle does not pull the frames from under a playing channel.
struct MusicBackend::Sample {
    MusicPcm pcm;
    // Stored as given and judged by mix_pcm at each block; they matter only while the playing
    // channel has its loop flag set.
    uint32_t loop_start = 0;
    uint32_t loop_end = 0; // inclusive; 0 with start 0: the whole sample
};

// The frames a channel plays from, wherever they are kept.
struct PcmFrames {
    // Interleaved and borrowed: the array belongs to the channel or its sample, and holds frames *
    // channels values.
    const int16_t* samples;
    uint32_t frames;
    uint16_t channels;
};

// One playing or playable thing. The kind decides which source is filled: ogg or pcm for a stream,
// sample for a sample, module for a module.
struct MusicBackend::Channel {
    enum class Kind {
        Stream,
        Module,
        Sample
    };
    Kind kind = Kind::Stream;
    MusicPcm pcm;                   // a stream's own frames, decoded whole
    std::unique_ptr<OggStream> ogg; // or an Ogg stream's, decoded as far as it has played
    std::shared_ptr<Sample> sample; // a sample channel's frames, shared with the sample
    std::unique_ptr<MusicModule> module;
    uint32_t status = MUSIC_ACTIVE_STOPPED;
    bool loop = false;
    // Tells a song that ran out from one the caller stopped. Both have the stopped status, but the
    // next channel_play rewinds the first and resumes the second where it was.
    bool ended = false;    // ran to its end without looping
    uint64_t position = 0; // frames, 32.32 fixed point (streams and samples)
    // Source frames per output frame in the same fixed point; modules leave it and position
    // unused, as they keep their own place.
    uint64_t step = 0;
    int volume = 100;
    int pan = 0;
    // Read for modules only: 50 leaves the gain alone, 100 doubles it and 0 silences the module.
    int amplify = 50;
    GainRamp gains;

    // Valid for streams and samples only; a module has no frames here, so callers branch on the
    // kind first.
    PcmFrames frames() const {
        if (ogg)
            return {ogg->samples(), ogg->frames(), ogg->channels()};
        const MusicPcm& from = kind == Kind::Sample ? sample->pcm : pcm;
        return {from.samples.data(), from.frames(), from.channels};
    }
    // The widening must come before the shift, which would otherwise push the rate out of 32 bits.
    // With 44100 Hz output, a rate of 22050 gives 0x80000000, half a source frame per output
    // frame.
    void set_rate(uint32_t rate) { step = (uint64_t(rate) << 32) / kOutputRate; }
};

// The static weak_ptr finds the living backend without keeping it alive, and the guard makes
// concurrent first callers share one. The constructor is private, which rules out make_shared.
std::shared_ptr<MusicBackend> MusicBackend::acquire() {
    static std::mutex guard;
    static std::weak_ptr<MusicBackend> current;
    std::lock_guard lock(guard);
    std::shared_ptr<MusicBackend> backend = current.lock();
    if (!backend) {
        backend.reset(new MusicBackend());
        current = backend;
    }
    return backend;
}

MusicBackend::MusicBackend() = default;

// The device's callbacks hold a bare pointer to this object, so the stream has to be removed
// before any member is destroyed.
MusicBackend::~MusicBackend() { close(); }

// The device and the stream are touched by the calling thread only; the mixer
// reaches the channels through fill, under mutex_. No call into the device is
// made while mutex_ is held, because the mixer takes its own lock first.
bool MusicBackend::open() {
    if (device_)
        return true;
    std::unique_ptr<SoundDevice> device;
    if (SoundDevice::create(device) != DS_OK)
        return false;
    const StreamId stream = device->add_stream([this](int16_t* out, size_t frames) { fill(out, frames); },
                                               [this](size_t frames) { skip(frames); });
    if (stream < 0)
        return false;
    // Stored only once the stream exists, so a non-null device_ also means a valid stream_. On the
    // failure paths above, the local pointer releases the device.
    device_ = std::move(device);
    stream_ = stream;
    return true;
}

void MusicBackend::close() {
    if (device_) {
        // Must run before mutex_ is taken: a mixer holding its own lock may be waiting for mutex_
        // inside fill. Afterwards the channels can be cleared.
        device_->remove_stream(stream_);
        device_.reset();
        stream_ = -1;
    }
    std::lock_guard lock(mutex_);
    channels_.clear();
    samples_.clear();
    // A later open starts with the output running. The global volumes and the handle counter carry
    // over, so handles from before the close are not handed out again.
    output_stopped_ = false;
}

bool MusicBackend::is_open() const { return device_ != nullptr; }

// Call it without mutex_ held: catching up can run fill or skip on this very thread, and they lock
// the same non-recursive mutex.
void MusicBackend::sync() {
    if (device_)
        device_->catch_up();
}

void MusicBackend::start() {
    sync();
    std::lock_guard lock(mutex_);
    output_stopped_ = false;
}

void MusicBackend::stop() {
    sync();
    std::lock_guard lock(mutex_);
    output_stopped_ = true;
}

void MusicBackend::set_global_volumes(int music, int stream) {
    sync();
    std::lock_guard lock(mutex_);
    music_volume_ = float(std::clamp(music, 0, 100)) / 100.0f;
    stream_volume_ = float(std::clamp(stream, 0, 100)) / 100.0f;
    for (auto& [handle, channel] : channels_)
        set_gains(*channel);
}

// Needs mutex_ held. The pan lowers the side it turns away from: a stream at volume 80 and pan 25,
// with a stream volume of 50, has a gain of 0.4, so left gets 0.3 and right 0.4.
void MusicBackend::set_gains(Channel& c) {
    float gain = float(c.volume) / 100.0f;
    if (c.kind == Channel::Kind::Module)
        gain *= music_volume_ * float(c.amplify) / 50.0f;
    else
        gain *= stream_volume_;
    const float left = gain * (c.pan > 0 ? float(100 - c.pan) / 100.0f : 1.0f);
    const float right = gain * (c.pan < 0 ? float(100 + c.pan) / 100.0f : 1.0f);
    // A song being heard moves to its new volume over a ramp; a slider dragged or a fade
    // stepped at each update would otherwise reach the output as steps.
    if (c.status == MUSIC_ACTIVE_PLAYING && !output_stopped_)
        c.gains.ramp(left, right);
    else
        c.gains.jump(left, right);
}

MusicHandle MusicBackend::add_channel(std::unique_ptr<Channel> channel) {
    std::lock_guard lock(mutex_);
    set_gains(*channel);
    // Channels and samples draw from one counter, so a handle names one or the other. It begins at
    // 1, which leaves 0 to mean failure.
    const MusicHandle handle = next_handle_++;
    channels_.emplace(handle, std::move(channel));
    return handle;
}

// Needs mutex_ held, and the pointer is good only until it is released, since another thread may
// then free the channel.
MusicBackend::Channel* MusicBackend::find(MusicHandle handle) const {
    const auto it = channels_.find(handle);
    return it == channels_.end() ? nullptr : it->second.get();
}

// Decoding happens before the channel enters the map, hence outside the lock, and does not hold up
// the mixer. The channel starts out stopped and waits for channel_play.
MusicHandle MusicBackend::stream_create(const uint8_t* data, size_t size, uint32_t flags) {
    auto channel = std::make_unique<Channel>();
    // An Ogg song is decoded as it plays (its bytes outlive the stream); other songs at once.
    channel->ogg = OggStream::open(data, size);
    if (channel->ogg) {
        // The first block here, so that the decoder's buffers have grown before the mixer uses it.
        channel->ogg->decode_to(kBlockFrames);
    } else if (!decode_music_pcm(data, size, channel->pcm)) {
        return 0;
    }
    channel->kind = Channel::Kind::Stream;
    channel->loop = (flags & MUSIC_FLAG_LOOP) != 0;
    channel->set_rate(channel->ogg ? channel->ogg->rate() : channel->pcm.rate);
    return add_channel(std::move(channel));
}

MusicHandle MusicBackend::music_load(const uint8_t* data, size_t size, uint32_t flags) {
    auto channel = std::make_unique<Channel>();
    channel->module = MusicModule::load(data, size);
    if (!channel->module)
        return 0;
    channel->kind = Channel::Kind::Module;
    channel->loop = (flags & MUSIC_FLAG_LOOP) != 0;
    return add_channel(std::move(channel));
}

bool MusicBackend::channel_free(MusicHandle handle) {
    sync();
    // Declared before the lock so that it is destroyed after the lock is released: the mixer does
    // not wait while a module or a decoded song is torn down.
    std::unique_ptr<Channel> doomed;
    std::lock_guard lock(mutex_);
    const auto it = channels_.find(handle);
    if (it == channels_.end())
        return false;
    doomed = std::move(it->second);
    channels_.erase(it);
    return true;
}

size_t MusicBackend::channel_count() const {
    std::lock_guard lock(mutex_);
    return channels_.size();
}

size_t MusicBackend::sample_count() const {
    std::lock_guard lock(mutex_);
    return samples_.size();
}

bool MusicBackend::stream_free(MusicHandle handle) {
    {
        // The check has its own scope because channel_free syncs and locks again. It is needed
        // because all kinds share one map, and a module's handle must be refused here.
        std::lock_guard lock(mutex_);
        const Channel* c = find(handle);
        if (!c || c->kind != Channel::Kind::Stream)
            return false;
    }
    return channel_free(handle);
}

bool MusicBackend::music_free(MusicHandle handle) {
    {
        std::lock_guard lock(mutex_);
        const Channel* c = find(handle);
        if (!c || c->kind != Channel::Kind::Module)
            return false;
    }
    return channel_free(handle);
}

bool MusicBackend::music_set_attribute(MusicHandle handle, uint32_t attribute, uint32_t value) {
    sync();
    std::lock_guard lock(mutex_);
    Channel* c = find(handle);
    if (!c || c->kind != Channel::Kind::Module || attribute != 0)
        return false;
    c->amplify = int(std::min<uint32_t>(value, 100));
    set_gains(*c);
    return true;
}

// Without restart, a paused or stopped channel goes on from its position. The gains need no
// update, because changes made while it was silent have already been applied at once.
bool MusicBackend::channel_play(MusicHandle handle, bool restart) {
    sync();
    std::lock_guard lock(mutex_);
    Channel* c = find(handle);
    if (!c)
        return false;
    // A song that ran to its end starts over, as if asked to restart.
    if (restart || c->ended) {
        if (c->module)
            c->module->restart();
        c->position = 0;
        c->ended = false;
    }
    c->status = MUSIC_ACTIVE_PLAYING;
    return true;
}

bool MusicBackend::channel_stop(MusicHandle handle) {
    sync();
    std::lock_guard lock(mutex_);
    Channel* c = find(handle);
    if (!c)
        return false;
    c->status = MUSIC_ACTIVE_STOPPED;
    return true;
}

bool MusicBackend::channel_pause(MusicHandle handle) {
    sync();
    std::lock_guard lock(mutex_);
    Channel* c = find(handle);
    // Only a playing channel can be paused; a stopped one is refused and keeps its stopped status.
    if (!c || c->status != MUSIC_ACTIVE_PLAYING)
        return false;
    c->status = MUSIC_ACTIVE_PAUSED;
    return true;
}

uint32_t MusicBackend::channel_is_active(MusicHandle handle) const {
    if (device_)
        device_->catch_up();
    std::lock_guard lock(mutex_);
    const Channel* c = find(handle);
    return c ? c->status : MUSIC_ACTIVE_STOPPED;
}

bool MusicBackend::channel_set_flags(MusicHandle handle, uint32_t flags) {
    sync();
    std::lock_guard lock(mutex_);
    Channel* c = find(handle);
    if (!c)
        return false;
    c->loop = (flags & MUSIC_FLAG_LOOP) != 0;
    return true;
}

bool MusicBackend::channel_set_attributes(MusicHandle handle, int frequency, int volume, int pan) {
    sync();
    std::lock_guard lock(mutex_);
    Channel* c = find(handle);
    if (!c)
        return false;
    // Zero or a negative frequency, MUSIC_KEEP_FREQUENCY included, keeps the rate. A new rate
    // changes the step alone, so the song goes on from the same frame.
    if (frequency > 0 && c->kind != Channel::Kind::Module)
        c->set_rate(uint32_t(std::clamp(frequency, int(DSBFREQUENCY_MIN), int(DSBFREQUENCY_MAX))));
    // Only the exact keep value is passed over; other values are clamped, so a volume of -2
    // becomes 0 and a pan of -150 becomes -100.
    if (volume != MUSIC_KEEP_VOLUME)
        c->volume = std::clamp(volume, 0, 100);
    if (pan != MUSIC_KEEP_PAN)
        c->pan = std::clamp(pan, -100, 100);
    set_gains(*c);
    return true;
}

bool MusicBackend::channel_get_attributes(MusicHandle handle, int& volume, int& pan) const {
    // No sync is needed: mixing moves the gains but leaves volume and pan as the caller set them.
    std::lock_guard lock(mutex_);
    const Channel* c = find(handle);
    if (!c)
        return false;
    volume = c->volume;
    pan = c->pan;
    return true;
}

bool MusicBackend::channel_set_position(MusicHandle handle, uint64_t position) {
    sync();
    std::lock_guard lock(mutex_);
    Channel* c = find(handle);
    if (!c)
        return false;
    if (c->kind == Channel::Kind::Module) {
        if ((position & MUSIC_POSITION_ORDER) == 0)
            return false;
        // The mask drops the marker bit from the row: 0x80100003 means order 3, row 16.
        if (!c->module->set_position(int(position & 0xFFFF), int((position >> 16) & 0x7FFF)))
            return false;
        c->ended = false;
        return true;
    }
    const PcmFrames pcm = c->frames();
    // Bytes become whole frames, rounded down: in stereo, byte 4002 is frame 1000. A frame at or
    // past the end is refused, and the status stays as it is.
    const uint64_t frame = position / (uint64_t(pcm.channels) * sizeof(int16_t));
    if (frame >= pcm.frames)
        return false;
    c->position = frame << 32;
    c->ended = false;
    return true;
}

uint64_t MusicBackend::channel_get_position(MusicHandle handle) const {
    if (device_)
        device_->catch_up();
    std::lock_guard lock(mutex_);
    const Channel* c = find(handle);
    if (!c)
        return 0;
    if (c->kind == Channel::Kind::Module) {
        int order = 0, row = 0;
        c->module->position(order, row);
        // The marker bit is left out, so a caller must set MUSIC_POSITION_ORDER before handing the
        // value back to channel_set_position.
        return uint64_t(order & 0xFFFF) | uint64_t(row & 0x7FFF) << 16;
    }
    const PcmFrames pcm = c->frames();
    // The position may have stepped past the end in the last block, before mix_pcm noticed, so it
    // is capped at the song's length.
    return std::min<uint64_t>(c->position >> 32, pcm.frames) * pcm.channels * sizeof(int16_t);
}

MusicHandle MusicBackend::sample_load(const uint8_t* data, size_t size) {
    auto sample = std::make_shared<Sample>();
    if (!decode_music_pcm(data, size, sample->pcm))
        return 0;
    std::lock_guard lock(mutex_);
    const MusicHandle handle = next_handle_++;
    samples_.emplace(handle, std::move(sample));
    return handle;
}

MusicHandle MusicBackend::sample_alloc(const MusicSampleInfo& info) {
    if ((info.channels != 1 && info.channels != 2) || info.rate == 0 || info.frames == 0)
        return 0;
    auto sample = std::make_shared<Sample>();
    sample->pcm.channels = info.channels;
    sample->pcm.rate = info.rate;
    // Widened before multiplying, so that a long stereo sample does not overflow 32 bits.
    sample->pcm.samples.assign(size_t(info.frames) * info.channels, 0);
    std::lock_guard lock(mutex_);
    const MusicHandle handle = next_handle_++;
    samples_.emplace(handle, std::move(sample));
    return handle;
}

bool MusicBackend::sample_free(MusicHandle sample) {
    std::lock_guard lock(mutex_);
    // Channels playing it keep its frames until they go.
    return samples_.erase(sample) != 0;
}

bool MusicBackend::sample_info(MusicHandle sample, MusicSampleInfo& info) const {
    std::lock_guard lock(mutex_);
    const auto it = samples_.find(sample);
    if (it == samples_.end())
        return false;
    info = {it->second->pcm.frames(), it->second->pcm.channels, it->second->pcm.rate};
    return true;
}

// The pointer stays good after the lock is released for as long as the sample or a channel playing
// it exists, as the frames are not resized after creation.
int16_t* MusicBackend::sample_data(MusicHandle sample) {
    std::lock_guard lock(mutex_);
    const auto it = samples_.find(sample);
    return it == samples_.end() ? nullptr : it->second->pcm.samples.data();
}

bool MusicBackend::sample_set_loop_points(MusicHandle sample, uint32_t start, uint32_t end) {
    std::lock_guard lock(mutex_);
    const auto it = samples_.find(sample);
    if (it == samples_.end())
        return false;
    it->second->loop_start = start;
    it->second->loop_end = end;
    return true;
}

MusicHandle MusicBackend::sample_play(MusicHandle sample) {
    sync();
    auto channel = std::make_unique<Channel>();
    {
        std::lock_guard lock(mutex_);
        const auto it = samples_.find(sample);
        if (it == samples_.end())
            return 0;
        channel->sample = it->second;
    }
    channel->kind = Channel::Kind::Sample;
    channel->set_rate(channel->sample->pcm.rate);
    // Set before add_channel, so the channel is already playing when the mixer first sees it. The
    // lock above had to end first, because add_channel takes it again.
    channel->status = MUSIC_ACTIVE_PLAYING;
    return add_channel(std::move(channel));
}

// ---- mixing (the mixer's thread) -----------------------------------------------

void MusicBackend::fill(int16_t* out, size_t frames) {
    std::lock_guard lock(mutex_);
    play_blocks(out, frames);
}

void MusicBackend::skip(size_t frames) {
    std::lock_guard lock(mutex_);
    play_blocks(nullptr, frames);
}

void MusicBackend::play_blocks(int16_t* out, size_t frames) {
    while (frames > 0) {
        // The work buffers hold kBlockFrames frames, so a longer request is split: 2500 frames run
        // as 1024, 1024 and 452.
        const size_t n = std::min(frames, kBlockFrames);
        float* acc = accumulator_.data();
        // Channels add to the buffer, so it must start at zero each round. While the output is
        // stopped, these zeros go out as silence and no song moves on.
        std::fill(acc, acc + n * kOutputChannels, 0.0f);
        if (!output_stopped_)
            mix_block(n, out != nullptr);
        if (out != nullptr) {
            for (size_t i = 0; i < n * kOutputChannels; ++i)
                out[i] = soft_limit(acc[i]);
            out += n * kOutputChannels;
        }
        frames -= n;
    }
}

void MusicBackend::mix_block(size_t frames, bool heard) {
    for (auto& [handle, channel] : channels_) {
        if (channel->status != MUSIC_ACTIVE_PLAYING)
            continue;
        // A module's state moves only by rendering it, heard or not.
        if (channel->kind == Channel::Kind::Module)
            mix_module(*channel, frames);
        else
            mix_pcm(*channel, frames, heard);
    }
}

void MusicBackend::mix_module(Channel& c, size_t frames) {
    int16_t* block = module_block_.data();
    // A false result stops the channel, but the block is still mixed below, so what was rendered
    // before the end is heard.
    if (!c.module->render(block, frames, c.loop)) {
        c.status = MUSIC_ACTIVE_STOPPED;
        c.ended = true;
    }
    float* acc = accumulator_.data();
    for (size_t i = 0; i < frames; ++i) {
        c.gains.advance();
        acc[2 * i] += float(block[2 * i]) * c.gains.left;
        acc[2 * i + 1] += float(block[2 * i + 1]) * c.gains.right;
    }
}

void MusicBackend::mix_pcm(Channel& c, size_t frames, bool heard) {
    // Unheard, an Ogg song is not decoded: it decodes front to back, so a later heard block
    // decodes the frames passed over first and plays the same samples.
    if (c.ogg && heard) {
        // Up to the block's last frame and the one after it, which the blend reads; a loop
        // goes back to frames already decoded.
        const uint64_t last = (c.position + c.step * frames) >> 32;
        // At position 100 with a step of one half, 1024 frames reach frame 612, so 614 frames are
        // asked for, capped at the song's length.
        c.ogg->decode_to(uint32_t(std::min<uint64_t>(last + 2, c.ogg->frames())));
    }
    const PcmFrames pcm = c.frames();
    const uint32_t total = pcm.frames;
    uint32_t loop_start = 0, loop_end = total; // loop_end exclusive
    // The stored end is inclusive: in 1000 frames, start 200 and end 499 loop 300 frames with
    // loop_end 500. An end not after the start, or past the sample, loops to frame 1000; a start
    // past the sample loops all of it.
    if (c.sample && c.sample->loop_start < total) {
        loop_start = c.sample->loop_start;
        if (c.sample->loop_end > loop_start && c.sample->loop_end < total)
            loop_end = c.sample->loop_end + 1;
    }
    // Requiring a positive length keeps the modulo below from dividing by zero; an empty song
    // counts as not looping and ends at once.
    const bool looping = c.loop && loop_end > loop_start;
    const uint64_t limit = uint64_t(looping ? loop_end : total) << 32;
    const uint64_t loop_length = uint64_t(loop_end - loop_start) << 32;
    const int16_t* s = pcm.samples;
    const int channels = pcm.channels;
    float* acc = accumulator_.data();
    for (size_t i = 0; i < frames; ++i) {
        if (c.position >= limit) {
            if (!looping) {
                c.status = MUSIC_ACTIVE_STOPPED;
                c.ended = true;
                // Parked exactly at the end, so that the reported position is the full length
                // rather than an overshoot.
                c.position = uint64_t(total) << 32;
                return;
            }
            // The overshoot is kept so the loop stays in time: with a loop of 200 to 500, position
            // 500.5 becomes 200.5. The modulo covers overshoots longer than the loop, such as 850,
            // which becomes 250.
            c.position = (uint64_t(loop_start) << 32) + (c.position - limit) % loop_length;
        }
        // Ramp and position move just as in the heard path, so the next heard block carries on
        // where it would have been.
        if (!heard) {
            c.gains.advance();
            c.position += c.step;
            continue;
        }
        const uint32_t index = uint32_t(c.position >> 32);
        // The low 32 bits are the fraction between two frames: 0x80000000 gives 0.5, which blends
        // 1000 and 2000 into 1500.
        const float frac = float(uint32_t(c.position)) * (1.0f / 4294967296.0f);
        uint32_t next = index + 1;
        if (next >= (looping ? loop_end : total))
            next = looping ? loop_start : index;
        const float l0 = s[size_t(index) * channels], l1 = s[size_t(next) * channels];
        const float left = l0 + (l1 - l0) * frac;
        float right = left;
        if (channels == 2) {
            const float r0 = s[size_t(index) * 2 + 1], r1 = s[size_t(next) * 2 + 1];
            right = r0 + (r1 - r0) * frac;
        }
        // Advanced once per output frame, for both sides together, so a ramp's length does not
        // depend on the channel count.
        c.gains.advance();
        acc[2 * i] += left * c.gains.left;
        acc[2 * i + 1] += right * c.gains.right;
        c.position += c.step;
    }
}

} // namespace platform::audio
