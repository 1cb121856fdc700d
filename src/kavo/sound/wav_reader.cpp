/*
 * Walks the chunks of a RIFF WAVE file in file order and decodes the first "data" chunk into the
 * sink. Chunks before it set the state it needs: the PCM format, the check that a cached copy
 * still matches its source, and the key that unscrambles the bytes. Whatever follows the data is
 * not read.
 */
#include "kavo/sound/sound_decoders.h"

#include <algorithm>
#include <cstring>

namespace Kavo {
namespace {

bool ReadU16(SoundReader& r, uint16_t& v) {
    uint8_t b[2];
    if (!r.ReadExact(b, 2))
        return false;
    // Least significant byte first, whatever the host's byte order: bytes 0x22 0x56 give 0x5622.
    v = uint16_t(b[0] | b[1] << 8);
    return true;
}

bool ReadU32(SoundReader& r, uint32_t& v) {
    uint8_t b[4];
    if (!r.ReadExact(b, 4))
        return false;
    v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
}

// Compares exactly four bytes, because a tag read from the file has no terminating zero.
bool IsTag(const char* tag, const char* expected) { return std::memcmp(tag, expected, 4) == 0; }

bool ReadFormat(SoundReader& r, platform::audio::PcmFormat& format) {
    uint16_t tag = 0, channels = 0, blockAlign = 0, bits = 0;
    uint32_t rate = 0, bytesPerSecond = 0;
    if (!ReadU16(r, tag) || !ReadU16(r, channels) || !ReadU32(r, rate) || !ReadU32(r, bytesPerSecond) ||
        !ReadU16(r, blockAlign) || !ReadU16(r, bits))
        return false;
    // Format tag 1 is plain PCM; compressed or floating-point data is refused.
    if (tag != 1)
        return false;
    format.channels = channels;
    format.samples_per_sec = rate;
    format.bits_per_sample = bits;
    return true;
}

// False when the cached copy is stale (or the chunk is cut short).
bool SourceIsCurrent(SoundReader& r, const SourceStampLookup& sourceStamp) {
    uint16_t length = 0;
    if (!ReadU16(r, length))
        return false;
    // The cap keeps the read inside the name buffer. The name is stored without a terminator, so
    // its length goes along when the string is made.
    length = std::min<uint16_t>(length, 255);
    char name[255];
    uint32_t low = 0, high = 0;
    if (!r.ReadExact(name, length) || !ReadU32(r, low) || !ReadU32(r, high))
        return false;
    const uint64_t now = sourceStamp(std::string(name, length));
    // The 64-bit stamp is stored as two 32-bit halves, low half first, and both must match.
    return uint32_t(now) == low && uint32_t(now >> 32) == high;
}

} // namespace

bool DecodeWAV(SoundReader& r, SoundSink& sink, const SourceStampLookup& sourceStamp) {
    char tag[4];
    uint32_t size = 0;
    if (!r.ReadExact(tag, 4) || !IsTag(tag, "RIFF") || !ReadU32(r, size) || !r.ReadExact(tag, 4) || !IsTag(tag, "WAVE"))
        return false;

    // Used as it stands when no "fmt " chunk comes before the data.
    platform::audio::PcmFormat format{1, 22050, 16};
    uint8_t key = 0;
    while (!r.AtEnd()) {
        if (!r.ReadExact(tag, 4) || !ReadU32(r, size))
            return false;
        const uint64_t chunkStart = r.Tell();
        if (IsTag(tag, "fmt ")) {
            if (!ReadFormat(r, format))
                return false;
        } else if (IsTag(tag, "dep ")) {
            if (!SourceIsCurrent(r, sourceStamp))
                return false;
        } else if (IsTag(tag, "xor ")) {
            if (!r.ReadExact(&key, 1))
                return false;
        } else if (IsTag(tag, "data")) {
            // A chunk that claims 1000 bytes with 600 left in the file gives a 600-byte buffer, so
            // the read can still fill it.
            const uint32_t dataSize = uint32_t(std::min<uint64_t>(size, r.Size() - chunkStart));
            uint8_t* data = sink.CreateAndLock(format, dataSize);
            if (!data)
                return false;
            const size_t read = r.Read(data, dataSize);
            // The key applies only if its "xor " chunk came before the data; key 0 means the bytes
            // are stored plain.
            if (key != 0)
                for (size_t i = 0; i < read; ++i)
                    data[i] ^= key;
            return sink.Unlock() && read == dataSize;
        }
        // RIFF pads a chunk of odd length to an even one; the sound cache writes its own "dep " and
        // "xor " chunks without the pad byte.
        const bool padded = (size & 1) != 0 && !IsTag(tag, "dep ") && !IsTag(tag, "xor ");
        // Seeks from the chunk's start, so bytes a handler left unread are skipped too. An unknown
        // chunk of size 5 starting at 20 leads to 26, the pad byte included.
        r.Seek(chunkStart + size + (padded ? 1 : 0));
    }
    // The file ended without a "data" chunk.
    return false;
}

} // namespace Kavo
