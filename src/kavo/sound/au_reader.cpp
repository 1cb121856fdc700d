/*
 * Decodes a Sun/NeXT .snd file into a sound buffer supplied by the sink. DecodeAU reads the
 * big-endian header in order, settles the output format and size, locks the buffer, then converts
 * the samples: mu-law widens to 16 bits, linear 8-bit keeps its size. Any other encoding fails
 * before the sink is asked for a buffer.
 */
#include "kavo/sound/sound_decoders.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Kavo {
namespace {

bool ReadBigU32(SoundReader& r, uint32_t& v) {
    uint8_t b[4];
    if (!r.ReadExact(b, 4))
        return false;
    v = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
    return true;
}

constexpr uint32_t kMuLaw = 1;
constexpr uint32_t kLinear8 = 2;

} // namespace

// Example: 0xA5 gives segment 5 and base 992, and lies 10 steps of 64 below 0xAF, so the magnitude
// is 1632 and the sample 6528. 0x25 gives -6528, since the top bit carries the sign.
int16_t MuLawSample(uint8_t byte) {
    const int m = byte | 0x80;
    // Segment s (0 for m 0xF0..0xFF, up to 7 for 0x80..0x8F) steps by 2 << s
    // from a base of 0, 32, 96, 224, 480, 992, 2016, 4064.
    const int segment = 7 - ((m >> 4) & 7);
    const int base = (32 << segment) - 32;
    const int magnitude = ((m | 0x0F) - m) * (2 << segment) + base;
    return int16_t((byte >= 0x80 ? magnitude : -magnitude) * 4);
}

bool DecodeAU(SoundReader& r, SoundSink& sink) {
    char magic[4];
    if (!r.ReadExact(magic, 4) || std::memcmp(magic, ".snd", 4) != 0)
        return false;
    uint32_t offset = 0, size = 0, encoding = 0, rate = 0, channels = 0;
    if (!ReadBigU32(r, offset) || !ReadBigU32(r, size) || !ReadBigU32(r, encoding) || !ReadBigU32(r, rate) ||
        !ReadBigU32(r, channels))
        return false;
    r.Seek(offset);
    // A length larger than the file, such as 0xFFFFFFFF, shrinks to the bytes after offset; an
    // offset at or past the end gives 0.
    size = uint32_t(std::min<uint64_t>(size, r.Size() > offset ? r.Size() - offset : 0));

    platform::audio::PcmFormat format;
    // Clamped before narrowing, since 0x10001 would otherwise turn into 1 channel.
    format.channels = uint16_t(std::min<uint32_t>(channels, 0xFFFF));
    format.samples_per_sec = rate;
    uint32_t outputSize = 0;
    if (encoding == kMuLaw) {
        format.bits_per_sample = 16;
        // Doubled in 64 bits, because 0x80000000 * 2 would wrap to 0; the cap keeps an oversized
        // result just above DSBSIZE_MAX.
        outputSize = uint32_t(std::min<uint64_t>(uint64_t(size) * 2, platform::audio::DSBSIZE_MAX + 1ull));
    } else if (encoding == kLinear8) {
        format.bits_per_sample = 8;
        outputSize = size;
    } else {
        return false;
    }
    uint8_t* out = sink.CreateAndLock(format, outputSize);
    if (!out)
        return false;
    std::vector<uint8_t> block(size);
    const size_t read = r.Read(block.data(), size);
    if (encoding == kLinear8) {
        // AU samples are signed; the buffer's 8-bit samples are unsigned.
        for (size_t i = 0; i < read; ++i)
            out[i] = uint8_t(block[i] ^ 0x80);
    } else {
        for (size_t i = 0; i < read; ++i) {
            const int16_t s = MuLawSample(block[i]);
            std::memcpy(out + 2 * i, &s, 2);
        }
    }
    // Unlock runs first, so a short read still unlocks the buffer before the function reports
    // failure.
    return sink.Unlock() && read == size;
}

} // namespace Kavo
