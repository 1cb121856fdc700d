/*
 * Decodes a whole Ogg Vorbis stream into a sink as 16-bit PCM. Tremor reads, seeks and tells
 * through four callbacks, with the SoundReader passed as their opaque source pointer. The sink's
 * buffer is sized from the stream's total length before any audio is decoded, then filled in place
 * until no byte remains.
 */
#include "kavo/sound/sound_decoders.h"

#include <tremor/ivorbisfile.h>

#include <climits>
#include <cstdio>

namespace Kavo {
namespace {

// Follows fread in returning whole items, not bytes: 10 bytes read with size 4 count as 2.
size_t OggRead(void* ptr, size_t size, size_t count, void* source) {
    if (size == 0)
        return 0;
    return static_cast<SoundReader*>(source)->Read(ptr, size * count) / size;
}

int OggSeek(void* source, ogg_int64_t offset, int whence) {
    auto* r = static_cast<SoundReader*>(source);
    int64_t base = 0;
    if (whence == SEEK_CUR)
        base = int64_t(r->Tell());
    else if (whence == SEEK_END)
        base = int64_t(r->Size());
    // Offsets may be negative: SEEK_END with -100 in a 1000-byte file gives 900. A target before
    // the start must fail here, since the unsigned cast would turn it into a huge position.
    const int64_t target = base + offset;
    if (target < 0)
        return -1;
    return r->Seek(uint64_t(target)) ? 0 : -1;
}

// The reader belongs to the caller, which closes it.
int OggClose(void*) { return 0; }

long OggTell(void* source) { return long(static_cast<SoundReader*>(source)->Tell()); }

} // namespace

bool DecodeOGG(SoundReader& reader, SoundSink& sink) {
    OggVorbis_File file;
    const ov_callbacks callbacks{OggRead, OggSeek, OggClose, OggTell};
    if (ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) < 0)
        return false;
    const vorbis_info* info = ov_info(&file, -1);
    if (!info || info->channels <= 0) {
        ov_clear(&file);
        return false;
    }
    platform::audio::PcmFormat format;
    format.channels = uint16_t(info->channels);
    format.samples_per_sec = uint32_t(info->rate);
    format.bits_per_sample = 16;
    const uint32_t dataSize = uint32_t(uint64_t(ov_pcm_total(&file, -1)) * format.block_align());
    uint8_t* data = sink.CreateAndLock(format, dataSize);
    if (!data) {
        ov_clear(&file);
        return false;
    }
    uint32_t remaining = dataSize;
    while (remaining > 0) {
        int bitstream = 0;
        const long got =
            ov_read(&file, reinterpret_cast<char*>(data), int(std::min<uint32_t>(remaining, INT_MAX)), &bitstream);
        // 0 is the end of the stream and a negative value an error; either one leaves bytes
        // remaining, which makes the result false.
        if (got <= 0)
            break;
        data += got;
        remaining -= uint32_t(got);
    }
    // Unlocking also follows a decode that stopped early, so the sink is not left locked.
    const bool unlocked = sink.Unlock();
    ov_clear(&file);
    return unlocked && remaining == 0;
}

} // namespace Kavo
