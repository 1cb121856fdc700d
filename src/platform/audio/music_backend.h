#pragma once
// Our stand-in for the two closed music libraries: one backend over the software
// mixer that plays songs decoded from memory (WAV, Ogg Vorbis) as streams and
// samples, and tracker modules (any format libxmp reads) as module music. It keeps
// the values their callers rely on: non-zero handles, the playing (1) and paused (3)
// status codes, volumes of 0 to 100 and pans of -100 to +100, module positions as
// order | row << 16 | 0x80000000, stream positions in bytes of decoded 16-bit PCM,
// and the loop flag 4. Everything is mixed into one stream of the sound device.
// Being linked at build time, it can never be missing.
#include "platform/audio/music_pcm.h"
#include "platform/audio/sound_device.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace platform::audio {

class MusicModule;

using MusicHandle = uint32_t;

constexpr uint32_t MUSIC_ACTIVE_STOPPED = 0;
constexpr uint32_t MUSIC_ACTIVE_PLAYING = 1;
constexpr uint32_t MUSIC_ACTIVE_PAUSED = 3;
constexpr uint32_t MUSIC_FLAG_LOOP = 4;
// A module position: the order in the low 16 bits, the row in the next 15.
constexpr uint64_t MUSIC_POSITION_ORDER = 0x80000000u;
constexpr int MUSIC_KEEP_FREQUENCY = -1;
constexpr int MUSIC_KEEP_VOLUME = -1;
constexpr int MUSIC_KEEP_PAN = -101;

// What a sample holds: frames of 16-bit PCM at a rate.
struct MusicSampleInfo {
    uint32_t frames = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
};

class MusicBackend {
public:
    // The process-wide backend, made on first use and gone with its last user.
    static std::shared_ptr<MusicBackend> acquire();
    ~MusicBackend();
    MusicBackend(const MusicBackend&) = delete;
    MusicBackend& operator=(const MusicBackend&) = delete;

    // Output: open adds the backend's stream to the sound device (true when it is
    // there); close frees every channel and sample and removes the stream.
    bool open();
    void close();
    bool is_open() const;
    // Stop pauses the whole output and start resumes it; channels keep their state.
    void start();
    void stop();

    // Song volumes by kind, 0 to 100: modules, and streams with samples.
    void set_global_volumes(int music, int stream);

    // A stream of a WAV or Ogg file in memory; 0 when it cannot be decoded. The caller
    // keeps `data` alive until stream_free.
    MusicHandle stream_create(const uint8_t* data, size_t size, uint32_t flags);
    bool stream_free(MusicHandle handle);
    // A tracker module (the data is copied); 0 when libxmp cannot read it.
    MusicHandle music_load(const uint8_t* data, size_t size, uint32_t flags);
    bool music_free(MusicHandle handle);
    // Attribute 0 is the module's amplification, 0 to 100 (50 plays as rendered).
    bool music_set_attribute(MusicHandle handle, uint32_t attribute, uint32_t value);

    // Any channel: a stream, a module or a playing sample.
    bool channel_play(MusicHandle handle, bool restart);
    bool channel_stop(MusicHandle handle);
    bool channel_pause(MusicHandle handle);
    uint32_t channel_is_active(MusicHandle handle) const;
    bool channel_set_flags(MusicHandle handle, uint32_t flags);
    // Frequency (streams and samples), volume and pan; the KEEP values leave one as it is.
    bool channel_set_attributes(MusicHandle handle, int frequency, int volume, int pan);
    bool channel_get_attributes(MusicHandle handle, int& volume, int& pan) const;
    bool channel_set_position(MusicHandle handle, uint64_t position);
    // Bytes for streams and samples, an order position (without the marker bit) for
    // modules; 0 for an unknown handle.
    uint64_t channel_get_position(MusicHandle handle) const;

    // Samples: decoded WAV or Ogg data, or silence to fill through sample_data.
    MusicHandle sample_load(const uint8_t* data, size_t size);
    MusicHandle sample_alloc(const MusicSampleInfo& info);
    bool sample_free(MusicHandle sample);
    bool sample_info(MusicHandle sample, MusicSampleInfo& info) const;
    // The sample's frames for reading and writing; null for an unknown sample.
    int16_t* sample_data(MusicHandle sample);
    // A playing channel loops frames [start, end]; an end outside the sample or
    // before the start loops from the start to the sample's end.
    bool sample_set_loop_points(MusicHandle sample, uint32_t start, uint32_t end);
    // A new channel playing the sample from its start, not looping; 0 when unknown.
    MusicHandle sample_play(MusicHandle sample);
    bool channel_free(MusicHandle handle);
    // Channels (streams, modules and playing samples) and samples that exist now.
    size_t channel_count() const;
    size_t sample_count() const;

private:
    struct Sample;
    struct Channel;
    static constexpr size_t kBlockFrames = 1024;

    MusicBackend();
    // Brings a headless device up to the present before the song state changes.
    void sync();
    // Run in the mixer: take the backend's lock, never allocate. Skipping moves the songs on
    // as filling does but decodes and mixes no song samples.
    void fill(int16_t* out, size_t frames);
    void skip(size_t frames);
    // Null `out`: the songs move on unheard.
    void play_blocks(int16_t* out, size_t frames);
    void mix_block(size_t frames, bool heard);
    void mix_pcm(Channel& c, size_t frames, bool heard);
    void mix_module(Channel& c, size_t frames);
    MusicHandle add_channel(std::unique_ptr<Channel> channel);
    Channel* find(MusicHandle handle) const;
    void set_gains(Channel& c);

    mutable std::mutex mutex_;
    std::unique_ptr<SoundDevice> device_;
    StreamId stream_ = -1;
    bool output_stopped_ = false;
    float music_volume_ = 1.0f;
    float stream_volume_ = 1.0f;
    MusicHandle next_handle_ = 1;
    std::map<MusicHandle, std::unique_ptr<Channel>> channels_;
    std::map<MusicHandle, std::shared_ptr<Sample>> samples_;
    std::array<float, kBlockFrames * kOutputChannels> accumulator_{};
    std::array<int16_t, kBlockFrames * kOutputChannels> module_block_{};
};

} // namespace platform::audio
