/*
 * Decodes an Ogg Vorbis song from memory step by step, with Tremor reading through callbacks that
 * treat the bytes as a file. open() checks the format and reserves room for the whole song, but
 * decodes nothing into it. decode_to() then extends the decoded part from the front, so the
 * samples before decoded_ stay put while more are added.
 */
#include "platform/audio/ogg_stream.h"

#include <tremor/ivorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

namespace platform::audio {
namespace {

struct MemoryFile {
    const uint8_t* data;
    size_t size;
    size_t position;
};

size_t ogg_read(void* dest, size_t size, size_t count, void* source) {
    auto* f = static_cast<MemoryFile*>(source);
    if (size == 0)
        return 0;
    // Only whole items are handed over, as fread does. The subtraction cannot wrap because
    // ogg_seek() refuses targets past the end, which keeps position within size.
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

} // namespace

struct OggStream::Decoder {
    MemoryFile file;
    OggVorbis_File vf;
    bool open = false;
    bool failed = false;

    ~Decoder() {
        if (open)
            ov_clear(&vf);
    }
};

std::unique_ptr<OggStream> OggStream::open(const uint8_t* data, size_t size) {
    if (data == nullptr)
        return nullptr;
    auto decoder = std::make_unique<Decoder>();
    // Tremor keeps the address of `file` as its data source, so the Decoder lives on the heap:
    // moving the unique_ptr into the stream later does not move the object.
    decoder->file = {data, size, 0};
    const ov_callbacks callbacks{ogg_read, ogg_seek, ogg_close, ogg_tell};
    if (ov_open_callbacks(&decoder->file, &decoder->vf, nullptr, 0, callbacks) < 0)
        return nullptr;
    // Set only once Tremor has opened the file, so that the destructor clears `vf` just when there
    // is something to clear. The early return below relies on it as well.
    decoder->open = true;
    const vorbis_info* info = ov_info(&decoder->vf, -1);
    const ogg_int64_t total = ov_pcm_total(&decoder->vf, -1);
    // A negative total is ruled out before the cast to unsigned. The INT_MAX limit counts samples,
    // not frames, so a stereo song may have half as many frames as a mono one.
    if (!info || info->channels < 1 || info->channels > 2 || info->rate <= 0 || total < 0 ||
        uint64_t(total) * uint64_t(info->channels) > uint64_t(INT_MAX))
        return nullptr;
    std::unique_ptr<OggStream> stream(new OggStream());
    stream->channels_ = uint16_t(info->channels);
    stream->rate_ = uint32_t(info->rate);
    stream->frames_ = uint32_t(total);
    stream->samples_ = std::make_unique_for_overwrite<int16_t[]>(size_t(total) * size_t(info->channels));
    stream->decoder_ = std::move(decoder);
    return stream;
}

OggStream::~OggStream() = default;

bool OggStream::decode_to(uint32_t end) {
    end = std::min(end, frames_);
    if (decoded_ >= end)
        return true;
    const size_t frame_bytes = size_t(channels_) * sizeof(int16_t);
    auto* out = reinterpret_cast<char*>(samples_.get());
    size_t done = size_t(decoded_) * frame_bytes;
    const size_t wanted = size_t(end) * frame_bytes;
    while (!decoder_->failed && done < wanted) {
        int bitstream = 0;
        const long got = ov_read(&decoder_->vf, out + done, int(std::min<size_t>(wanted - done, INT_MAX)), &bitstream);
        // Zero means the end of the data and a negative value an error. Either one sets `failed`
        // for good, and later calls fill their range with silence without asking Tremor again.
        if (got <= 0)
            decoder_->failed = true;
        else
            done += size_t(got);
    }
    const bool complete = done >= wanted;
    // The buffer was allocated uncleared, so the missing tail must be zeroed before decoded_ moves
    // past it.
    if (!complete)
        std::memset(out + done, 0, wanted - done);
    decoded_ = end;
    return complete;
}

} // namespace platform::audio
