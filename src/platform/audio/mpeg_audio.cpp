#include "platform/audio/mpeg_audio.h"

#include <mpg123.h>

#include <memory>
#include <vector>

namespace platform::audio {
namespace {

struct HandleDeleter {
    void operator()(mpg123_handle* handle) const { mpg123_delete(handle); }
};
using Handle = std::unique_ptr<mpg123_handle, HandleDeleter>;

// A decoder that delivers signed 16-bit samples at whatever rate and channel
// count the stream has, and keeps quiet about damaged frames.
Handle open_decoder() {
    int error = MPG123_OK;
    Handle handle(mpg123_new(nullptr, &error));
    if (!handle)
        return nullptr;
    mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    mpg123_format_none(handle.get());
    const long* rates = nullptr;
    size_t rate_count = 0;
    mpg123_rates(&rates, &rate_count);
    for (size_t i = 0; i < rate_count; ++i)
        mpg123_format(handle.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open_feed(handle.get()) != MPG123_OK)
        return nullptr;
    return handle;
}

} // namespace

bool looks_like_mpeg_audio(const uint8_t* data, size_t size) {
    if (!data || size < 4)
        return false;
    if (data[0] == 'I' && data[1] == 'D' && data[2] == '3')
        return true;
    // Frame sync (11 bits), a version other than "reserved", a layer other
    // than "reserved", a bit-rate index other than "bad", a known sample rate.
    return data[0] == 0xFF && (data[1] & 0xE0) == 0xE0 && (data[1] & 0x18) != 0x08 && (data[1] & 0x06) != 0 &&
           (data[2] & 0xF0) != 0xF0 && (data[2] & 0x0C) != 0x0C;
}

bool decode_mpeg_audio(const uint8_t* data, size_t size, MusicPcm& pcm) {
    if (!looks_like_mpeg_audio(data, size))
        return false;
    Handle handle = open_decoder();
    if (!handle || mpg123_feed(handle.get(), data, size) != MPG123_OK)
        return false;

    long rate = 0;
    int channels = 0;
    std::vector<int16_t> samples;
    int16_t block[8192];
    for (;;) {
        size_t got = 0;
        const int result = mpg123_read(handle.get(), reinterpret_cast<unsigned char*>(block), sizeof block, &got);
        if (result == MPG123_NEW_FORMAT) {
            long new_rate = 0;
            int new_channels = 0, encoding = 0;
            mpg123_getformat(handle.get(), &new_rate, &new_channels, &encoding);
            // One song, one format: a change would need resampling we do not do.
            if (channels != 0 && (new_rate != rate || new_channels != channels))
                return false;
            rate = new_rate;
            channels = new_channels;
        }
        samples.insert(samples.end(), block, block + got / sizeof(int16_t));
        if (result == MPG123_OK || result == MPG123_NEW_FORMAT)
            continue;
        // Everything was fed at once: needing more is the end of the stream.
        if (result == MPG123_NEED_MORE || result == MPG123_DONE)
            break;
        return false;
    }
    if (channels < 1 || channels > 2 || rate <= 0 || samples.empty())
        return false;
    pcm.channels = uint16_t(channels);
    pcm.rate = uint32_t(rate);
    samples.resize(samples.size() / size_t(channels) * size_t(channels));
    pcm.samples = std::move(samples);
    return true;
}

} // namespace platform::audio
