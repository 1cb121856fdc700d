/*
 * Turns DirectSound-style calls into changes to the voices and streams of one shared Mixer.
 * Buffers and devices hold the mixer by shared_ptr and name their voice or stream by number, so a
 * buffer can outlive the device that made it. Calls that touch a voice or stream take the mixer's
 * mutex. Those that alter what is being heard first call catch_up(), so that time already passed
 * is mixed with the old settings; in the other order the change would reach back into the past.
 */
#include "platform/audio/sound_device.h"

#include "platform/audio/mixer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>

namespace platform::audio {
namespace {

// Lives outside the mixer and its mutex. Relaxed ordering is enough because no other data is
// published through this value.
std::atomic<uint32_t> master{65535};

// Every buffer's format has passed this test, so block_align() is 1, 2 or 4 and the position code
// can divide by it.
bool valid_format(const PcmFormat& f) {
    return (f.channels == 1 || f.channels == 2) && (f.bits_per_sample == 8 || f.bits_per_sample == 16) &&
           f.samples_per_sec >= DSBFREQUENCY_MIN && f.samples_per_sec <= DSBFREQUENCY_MAX;
}

// Sets a voice's volume or pan, refused outside [low, high], and the gains that follow from it.
Result set_gain_setting(Mixer& mixer, int voice, int32_t Voice::*setting, int32_t value, int32_t low, int32_t high) {
    // `setting` is a pointer to member, which lets volume and pan share this path. The range is
    // checked before the lock, so a refused value changes nothing and does not hold up the mixer.
    if (value < low || value > high)
        return DSERR_INVALIDPARAM;
    std::lock_guard lock(mixer.mutex());
    mixer.catch_up();
    Voice& v = mixer.voice(voice);
    v.*setting = value;
    mixer.set_gains(v);
    return DS_OK;
}

} // namespace

uint32_t master_volume() { return master.load(std::memory_order_relaxed); }

void set_master_volume(uint32_t value) { master.store(std::min<uint32_t>(value, 65535), std::memory_order_relaxed); }

double attenuation_gain(int32_t hundredths_db) {
    // The lowest volume is true silence: the formula alone would still give 0.00001 at -10000.
    // Above it, -2000 (20 dB down) gives 0.1 and 0 gives 1.
    if (hundredths_db <= DSBVOLUME_MIN)
        return 0.0;
    return std::pow(10.0, double(hundredths_db) / 2000.0);
}

// ---- SoundBuffer -------------------------------------------------------------

SoundBuffer::~SoundBuffer() {
    // The guard ends with the destructor's body, before the member mixer_ is released, so the
    // mutex still exists when it is unlocked even if this was the last owner.
    std::lock_guard lock(mixer_->mutex());
    mixer_->catch_up();
    mixer_->free_voice(voice_);
}

uint32_t SoundBuffer::size() const {
    std::lock_guard lock(mixer_->mutex());
    return uint32_t(mixer_->voice(voice_).data->bytes.size());
}

Result SoundBuffer::get_format(PcmFormat& format) const {
    std::lock_guard lock(mixer_->mutex());
    format = mixer_->voice(voice_).data->format;
    return DS_OK;
}

Result SoundBuffer::lock(uint32_t offset, uint32_t bytes, uint32_t flags, void** data, uint32_t* length) {
    if (!data || !length)
        return DSERR_INVALIDPARAM;
    std::lock_guard guard(mixer_->mutex());
    std::vector<uint8_t>& samples = mixer_->voice(voice_).data->bytes;
    if (flags & DSBLOCK_ENTIREBUFFER) {
        offset = 0;
        bytes = uint32_t(samples.size());
    }
    // One lock at a time. An offset at or past the end is refused, while a length that runs over
    // is clipped: 20 bytes from offset 90 of a 100-byte buffer yield 10. The caller writes through
    // the pointer after the mutex has been released.
    if (locked_ || offset >= samples.size() || bytes == 0)
        return DSERR_INVALIDPARAM;
    *data = samples.data() + offset;
    *length = uint32_t(std::min<size_t>(bytes, samples.size() - offset));
    locked_ = true;
    return DS_OK;
}

Result SoundBuffer::unlock(void* data, uint32_t length) {
    std::lock_guard guard(mixer_->mutex());
    const std::vector<uint8_t>& samples = mixer_->voice(voice_).data->bytes;
    const auto* p = static_cast<const uint8_t*>(data);
    // A null pointer or a range that leaves the buffer is refused, and the buffer then stays
    // locked.
    if (!locked_ || p < samples.data() || p + length > samples.data() + samples.size())
        return DSERR_INVALIDPARAM;
    locked_ = false;
    return DS_OK;
}

Result SoundBuffer::play(uint32_t flags) {
    std::lock_guard lock(mixer_->mutex());
    mixer_->catch_up();
    Voice& v = mixer_->voice(voice_);
    // The position is left alone, so play() goes on from wherever the voice stands. On a voice
    // that is already playing it only changes the looping flag.
    v.looping = (flags & DSBPLAY_LOOPING) != 0;
    v.playing = true;
    return DS_OK;
}

Result SoundBuffer::stop() {
    std::lock_guard lock(mixer_->mutex());
    mixer_->catch_up();
    mixer_->stop_voice(mixer_->voice(voice_));
    return DS_OK;
}

Result SoundBuffer::get_status(uint32_t& status) {
    std::lock_guard lock(mixer_->mutex());
    // Catching up first makes the answer describe the present, not the last time something was
    // mixed.
    mixer_->catch_up();
    const Voice& v = mixer_->voice(voice_);
    status = 0;
    if (v.playing)
        status = DSBSTATUS_PLAYING | (v.looping ? DSBSTATUS_LOOPING : 0);
    return DS_OK;
}

Result SoundBuffer::set_current_position(uint32_t byte_offset) {
    std::lock_guard lock(mixer_->mutex());
    mixer_->catch_up();
    Voice& v = mixer_->voice(voice_);
    const uint32_t align = v.data->format.block_align();
    if (byte_offset >= v.data->bytes.size())
        return DSERR_INVALIDPARAM;
    // The position is fixed point, with whole frames in the upper 32 bits and the fraction below.
    // An offset inside a frame is rounded down: byte 10 of 16-bit stereo is frame 2, which
    // get_current_position() reports as byte 8. The fraction starts at zero.
    v.position = uint64_t(byte_offset / align) << 32;
    return DS_OK;
}

Result SoundBuffer::get_current_position(uint32_t& byte_offset) {
    std::lock_guard lock(mixer_->mutex());
    mixer_->catch_up();
    const Voice& v = mixer_->voice(voice_);
    byte_offset = uint32_t(v.position >> 32) * v.data->format.block_align();
    return DS_OK;
}

Result SoundBuffer::set_volume(int32_t hundredths_db) {
    return set_gain_setting(*mixer_, voice_, &Voice::volume, hundredths_db, DSBVOLUME_MIN, DSBVOLUME_MAX);
}

Result SoundBuffer::get_volume(int32_t& hundredths_db) const {
    std::lock_guard lock(mixer_->mutex());
    hundredths_db = mixer_->voice(voice_).volume;
    return DS_OK;
}

Result SoundBuffer::set_pan(int32_t pan) {
    return set_gain_setting(*mixer_, voice_, &Voice::pan, pan, DSBPAN_LEFT, DSBPAN_RIGHT);
}

Result SoundBuffer::get_pan(int32_t& pan) const {
    std::lock_guard lock(mixer_->mutex());
    pan = mixer_->voice(voice_).pan;
    return DS_OK;
}

Result SoundBuffer::set_frequency(uint32_t samples_per_sec) {
    // DSBFREQUENCY_ORIGINAL is 0, below the allowed minimum, so it needs its own exception. It is
    // translated to the format's rate here, and get_frequency() therefore returns a real rate
    // after it.
    if (samples_per_sec != DSBFREQUENCY_ORIGINAL &&
        (samples_per_sec < DSBFREQUENCY_MIN || samples_per_sec > DSBFREQUENCY_MAX))
        return DSERR_INVALIDPARAM;
    std::lock_guard lock(mixer_->mutex());
    mixer_->catch_up();
    Voice& v = mixer_->voice(voice_);
    mixer_->set_frequency(v,
                          samples_per_sec == DSBFREQUENCY_ORIGINAL ? v.data->format.samples_per_sec : samples_per_sec);
    return DS_OK;
}

Result SoundBuffer::get_frequency(uint32_t& samples_per_sec) const {
    std::lock_guard lock(mixer_->mutex());
    samples_per_sec = mixer_->voice(voice_).frequency;
    return DS_OK;
}

// ---- SoundDevice -------------------------------------------------------------

Result SoundDevice::create(std::unique_ptr<SoundDevice>& device) {
    std::shared_ptr<Mixer> mixer = Mixer::acquire();
    {
        std::lock_guard lock(mixer->mutex());
        mixer->catch_up();
        // Brings the output back after fade_out_output(), which leaves it silent until a device is
        // created.
        mixer->resume_output();
    }
    device.reset(new SoundDevice(std::move(mixer)));
    return DS_OK;
}

void fade_out_output() {
    // Asks for an existing mixer only, so closing a program that never used sound does not open an
    // output just to fade it.
    if (const std::shared_ptr<Mixer> mixer = Mixer::existing())
        mixer->fade_out();
}

SoundDevice::~SoundDevice() = default;

Result SoundDevice::set_cooperative_level(const void* window, uint32_t level) {
    if (!window || (level != DSSCL_NORMAL && level != DSSCL_PRIORITY))
        return DSERR_INVALIDPARAM;
    return DS_OK;
}

Result SoundDevice::create_sound_buffer(const PcmFormat& format, uint32_t bytes, std::unique_ptr<SoundBuffer>& buffer) {
    if (!valid_format(format))
        return DSERR_BADFORMAT;
    if (bytes < DSBSIZE_MIN || bytes > DSBSIZE_MAX)
        return DSERR_INVALIDPARAM;
    auto data = std::make_shared<PcmData>();
    data->format = format;
    try {
        // The memory is reserved and cleared before the lock is taken, so a large buffer does not
        // hold up the mixing. Failure is reported as a result code and `buffer` stays unchanged.
        data->bytes.resize(bytes);
    } catch (const std::bad_alloc&) {
        return DSERR_OUTOFMEMORY;
    }
    std::lock_guard lock(mixer_->mutex());
    const int voice = mixer_->allocate_voice(std::move(data));
    if (voice < 0)
        return DSERR_OUTOFMEMORY;
    buffer.reset(new SoundBuffer(mixer_, voice));
    return DS_OK;
}

Result SoundDevice::duplicate_sound_buffer(const SoundBuffer& original, std::unique_ptr<SoundBuffer>& duplicate) {
    // A voice number means something only within its own mixer.
    if (original.mixer_ != mixer_)
        return DSERR_INVALIDPARAM;
    std::lock_guard lock(mixer_->mutex());
    const Voice& from = mixer_->voice(original.voice_);
    // Passing the shared data, not a copy, makes both voices play the same bytes: what is written
    // through one is heard through the other.
    const int voice = mixer_->allocate_voice(from.data);
    if (voice < 0)
        return DSERR_OUTOFMEMORY;
    Voice& to = mixer_->voice(voice);
    to.volume = from.volume;
    to.pan = from.pan;
    // Takes over the gains the original is heading for, not the momentary values of a ramp it may
    // be in. The duplicate's play state and position are not copied.
    to.gains.jump(from.gains.left_target, from.gains.right_target);
    mixer_->set_frequency(to, from.frequency);
    duplicate.reset(new SoundBuffer(mixer_, voice));
    return DS_OK;
}

StreamId SoundDevice::add_stream(StreamFill fill, StreamSkip skip) {
    if (!fill)
        return -1;
    std::lock_guard lock(mixer_->mutex());
    // Settles the time already passed before the stream exists, so the new callback is not asked
    // for it.
    mixer_->catch_up();
    return mixer_->allocate_stream(std::move(fill), std::move(skip));
}

void SoundDevice::remove_stream(StreamId id) {
    StreamFill doomed;
    {
        std::lock_guard lock(mixer_->mutex());
        mixer_->catch_up();
        if (Stream* s = mixer_->stream(id)) {
            doomed = std::move(s->fill);
            mixer_->free_stream(id);
        }
    }
    // `doomed` is destroyed here, outside the lock, so its owner's teardown never
    // holds up the mixing thread.
}

Result SoundDevice::set_stream_volume(StreamId id, int32_t hundredths_db) {
    if (hundredths_db < DSBVOLUME_MIN || hundredths_db > DSBVOLUME_MAX)
        return DSERR_INVALIDPARAM;
    std::lock_guard lock(mixer_->mutex());
    mixer_->catch_up();
    Stream* s = mixer_->stream(id);
    if (!s)
        return DSERR_INVALIDPARAM;
    s->volume = hundredths_db;
    float left = 0, right = 0;
    // Each side's gain depends on both volume and pan, so both are worked out again whichever of
    // the two changed. set_stream_pan() does the same.
    compute_gains(s->volume, s->pan, left, right);
    s->gains.ramp(left, right);
    return DS_OK;
}

Result SoundDevice::set_stream_pan(StreamId id, int32_t pan) {
    if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT)
        return DSERR_INVALIDPARAM;
    std::lock_guard lock(mixer_->mutex());
    mixer_->catch_up();
    Stream* s = mixer_->stream(id);
    if (!s)
        return DSERR_INVALIDPARAM;
    s->pan = pan;
    float left = 0, right = 0;
    compute_gains(s->volume, s->pan, left, right);
    s->gains.ramp(left, right);
    return DS_OK;
}

bool SoundDevice::headless() const { return mixer_->headless(); }

void SoundDevice::catch_up() {
    std::lock_guard lock(mixer_->mutex());
    mixer_->catch_up();
}

void SoundDevice::start_capture(size_t max_frames) {
    std::lock_guard lock(mixer_->mutex());
    // Mixes what is due before capturing begins, so earlier sound stays out of the capture.
    // captured_frames() and captured_peak() catch up for the opposite reason, to include
    // everything up to now.
    mixer_->catch_up();
    mixer_->start_capture(max_frames);
}

std::vector<int16_t> SoundDevice::captured_frames() {
    std::lock_guard lock(mixer_->mutex());
    mixer_->catch_up();
    return mixer_->captured();
}

float SoundDevice::captured_peak() {
    std::lock_guard lock(mixer_->mutex());
    mixer_->catch_up();
    return mixer_->captured_peak();
}

} // namespace platform::audio
