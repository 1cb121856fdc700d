#pragma once
// Song files made in memory for the music tests: a 16-bit PCM WAV and a tiny
// four-channel ProTracker module.
#include <cstdint>
#include <string>
#include <vector>

namespace music_test {

using Bytes = std::vector<uint8_t>;

inline void put16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void put32(Bytes& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
inline void put_tag(Bytes& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

inline Bytes wav(uint16_t channels, uint32_t rate, const std::vector<int16_t>& samples) {
    Bytes b;
    put_tag(b, "RIFF");
    put32(b, uint32_t(36 + samples.size() * 2));
    put_tag(b, "WAVE");
    put_tag(b, "fmt ");
    put32(b, 16);
    put16(b, 1);
    put16(b, channels);
    put32(b, rate);
    put32(b, rate * channels * 2);
    put16(b, uint16_t(channels * 2));
    put16(b, 16);
    put_tag(b, "data");
    put32(b, uint32_t(samples.size() * 2));
    for (int16_t s : samples)
        put16(b, uint16_t(s));
    return b;
}

// `frames` mono frames of one constant value.
inline Bytes constant_wav(uint32_t rate, uint32_t frames, int16_t value) {
    return wav(1, rate, std::vector<int16_t>(frames, value));
}

// A ProTracker "M.K." module: one looping square-wave sample, `orders` orders
// each playing its own pattern, whose first row strikes the sample on channel 0
// and breaks to the next order at once, so every order lasts one row (six ticks
// at 125 BPM: 120 ms).
inline Bytes tiny_mod(int orders = 2) {
    Bytes b(20, 0);
    const char title[] = "tiny";
    std::copy(title, title + 4, b.begin());
    const uint32_t sample_words = 32;
    for (int s = 0; s < 31; ++s) {
        Bytes header(30, 0);
        if (s == 0) {
            header[22] = uint8_t(sample_words >> 8);
            header[23] = uint8_t(sample_words);
            header[25] = 64; // volume
            header[28] = uint8_t(sample_words >> 8);
            header[29] = uint8_t(sample_words); // repeat the whole sample
        }
        b.insert(b.end(), header.begin(), header.end());
    }
    b.push_back(uint8_t(orders));
    b.push_back(127);
    for (int i = 0; i < 128; ++i)
        b.push_back(uint8_t(i < orders ? i : 0));
    put_tag(b, "M.K.");
    for (int p = 0; p < orders; ++p) {
        Bytes pattern(64 * 4 * 4, 0);
        const uint16_t period = 428;       // C-2
        pattern[0] = uint8_t(period >> 8); // sample 1: high nibble 0
        pattern[1] = uint8_t(period);
        pattern[2] = 0x1D; // sample low nibble 1, effect D: pattern break
        pattern[3] = 0x00;
        b.insert(b.end(), pattern.begin(), pattern.end());
    }
    for (uint32_t i = 0; i < sample_words * 2; ++i)
        b.push_back(uint8_t(i < sample_words ? 0x60 : 0xA0));
    return b;
}

} // namespace music_test
