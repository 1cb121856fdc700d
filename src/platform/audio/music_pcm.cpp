#include "platform/audio/music_pcm.h"

#include "platform/audio/mpeg_audio.h"

#include <tremor/ivorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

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
            const size_t count = bytes / (bits / 8) / channels * channels;
            pcm.channels = channels;
            pcm.rate = rate;
            pcm.samples.resize(count);
            const uint8_t* in = data + body;
            for (size_t i = 0; i < count; ++i)
                pcm.samples[i] = bits == 8 ? int16_t((int(in[i]) - 128) * 256) : int16_t(u16(in + 2 * i));
            return true;
        }
        if (length > available)
            return false;
        at = body + length + (length & 1);
    }
    return false;
}

struct MemoryFile {
    const uint8_t* data;
    size_t size;
    size_t position;
};

size_t ogg_read(void* dest, size_t size, size_t count, void* source) {
    auto* f = static_cast<MemoryFile*>(source);
    if (size == 0)
        return 0;
    const size_t n = std::min(count, (f->size - f->position) / size);
    std::memcpy(dest, f->data + f->position, n * size);
    f->position += n * size;
    return n;
}

int ogg_seek(void* source, ogg_int64_t offset, int whence) {
    auto* f = static_cast<MemoryFile*>(source);
    int64_t base = whence == SEEK_CUR ? int64_t(f->position) : whence == SEEK_END ? int64_t(f->size) : 0;
    const int64_t target = base + offset;
    if (target < 0 || target > int64_t(f->size))
        return -1;
    f->position = size_t(target);
    return 0;
}

int ogg_close(void*) { return 0; }
long ogg_tell(void* source) { return long(static_cast<MemoryFile*>(source)->position); }

bool decode_ogg(const uint8_t* data, size_t size, MusicPcm& pcm) {
    MemoryFile file{data, size, 0};
    OggVorbis_File vf;
    const ov_callbacks callbacks{ogg_read, ogg_seek, ogg_close, ogg_tell};
    if (ov_open_callbacks(&file, &vf, nullptr, 0, callbacks) < 0)
        return false;
    const vorbis_info* info = ov_info(&vf, -1);
    const ogg_int64_t total = ov_pcm_total(&vf, -1);
    if (!info || info->channels < 1 || info->channels > 2 || info->rate <= 0 || total < 0 ||
        uint64_t(total) * uint64_t(info->channels) > uint64_t(INT_MAX)) {
        ov_clear(&vf);
        return false;
    }
    std::vector<int16_t> samples(size_t(total) * size_t(info->channels));
    size_t done = 0;
    const size_t bytes = samples.size() * sizeof(int16_t);
    while (done < bytes) {
        int bitstream = 0;
        const long got = ov_read(&vf, reinterpret_cast<char*>(samples.data()) + done,
                                 int(std::min<size_t>(bytes - done, INT_MAX)), &bitstream);
        if (got <= 0)
            break;
        done += size_t(got);
    }
    const uint16_t channels = uint16_t(info->channels);
    const uint32_t rate = uint32_t(info->rate);
    ov_clear(&vf); // frees `info`
    if (done < bytes)
        return false;
    pcm.channels = channels;
    pcm.rate = rate;
    pcm.samples = std::move(samples);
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
