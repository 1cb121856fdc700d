#pragma once
// The pak archive format. Every byte of an archive is stored XOR-ed with
// kPakKey; after unscrambling: magic and version (unsigned 32-bit, little-
// endian), then one record per entry {flags byte, name length byte, name
// bytes, unsigned 32-bit size, 8-byte FILETIME}, then a flags byte with bit 7
// set closing the table, then the contents of all entries in table order.
// Names are paths relative to the data folder with '\' separators.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Kavo {

constexpr uint8_t kPakKey = 0x6B;
constexpr uint32_t kPakMagic = 0xBAC04AC0;
constexpr uint32_t kPakVersion = 0;
constexpr uint8_t kPakEndOfTable = 0x80;
constexpr size_t kPakMaxNameLength = 255;

// FILETIME (100 ns units since 1601-01-01 UTC) of 1970-01-01 00:00 UTC.
constexpr uint64_t kFileTimeOf1970 = 116444736000000000ull;

inline uint64_t FileTimeFromUnixNs(int64_t ns) { return uint64_t(int64_t(kFileTimeOf1970) + ns / 100); }
inline int64_t UnixNsFromFileTime(uint64_t file_time) { return (int64_t(file_time) - int64_t(kFileTimeOf1970)) * 100; }

// `count` bytes scrambled or unscrambled (the same XOR) from `in` into `out`, which may be `in`, eight at a
// time: whole files go through here.
inline void PakScrambleTo(uint8_t* out, const uint8_t* in, size_t count) {
    constexpr uint64_t kKeyWord = 0x0101010101010101ull * kPakKey;
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t word;
        std::memcpy(&word, in + i, 8);
        word ^= kKeyWord;
        std::memcpy(out + i, &word, 8);
    }
    for (; i < count; ++i)
        out[i] = uint8_t(in[i] ^ kPakKey);
}

inline void PakScramble(uint8_t* bytes, size_t count) { PakScrambleTo(bytes, bytes, count); }

} // namespace Kavo
