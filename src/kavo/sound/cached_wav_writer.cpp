/*
 * Writes PCM data as a RIFF/WAVE stream with two extra chunks: "dep " records the source's name
 * and stamp, and "xor " holds the key byte that scrambles the data. Numbers are written low byte
 * first, whatever the machine's byte order.
 */
#include "kavo/sound/sound_decoders.h"

#include <algorithm>
#include <array>

namespace Kavo {
namespace {

void PutU16(std::ostream& out, uint16_t v) {
    const char b[2] = {char(v & 0xFF), char(v >> 8)};
    out.write(b, 2);
}

void PutU32(std::ostream& out, uint32_t v) {
    const char b[4] = {char(v & 0xFF), char(v >> 8 & 0xFF), char(v >> 16 & 0xFF), char(v >> 24)};
    out.write(b, 4);
}

} // namespace

bool WriteCachedWAV(std::ostream& out, const platform::audio::PcmFormat& format, const uint8_t* data, uint32_t dataSize,
                    const std::string& sourceName, uint64_t sourceStamp) {
    // The stored length and the bytes written both use n, so they agree even when a longer name is
    // cut.
    const uint16_t n = uint16_t(sourceName.size());
    out.write("RIFF", 4);
    // 4 for "WAVE", 24 for fmt, 18 + n for dep, 9 for xor and 8 + dataSize for data.
    PutU32(out, 63 + n + dataSize);
    out.write("WAVE", 4);
    out.write("fmt ", 4);
    PutU32(out, 16);
    PutU16(out, 1);
    PutU16(out, format.channels);
    PutU32(out, format.samples_per_sec);
    PutU32(out, format.avg_bytes_per_sec());
    PutU16(out, format.block_align());
    PutU16(out, format.bits_per_sample);
    out.write("dep ", 4);
    PutU32(out, n + 10u);
    PutU16(out, n);
    out.write(sourceName.data(), n);
    PutU32(out, uint32_t(sourceStamp));
    PutU32(out, uint32_t(sourceStamp >> 32));
    out.write("xor ", 4);
    PutU32(out, 1);
    out.put(char(kCachedWAVKey));
    out.write("data", 4);
    PutU32(out, dataSize);
    // Scrambled through a small block so the buffer, which may be playing, is never touched.
    std::array<char, 4096> block;
    for (uint32_t done = 0; done < dataSize;) {
        const uint32_t count = std::min<uint32_t>(dataSize - done, block.size());
        for (uint32_t i = 0; i < count; ++i)
            block[i] = char(data[done + i] ^ kCachedWAVKey);
        out.write(block.data(), count);
        done += count;
    }
    // A failed write leaves the stream's error state set, so one test covers them all.
    return bool(out);
}

} // namespace Kavo
