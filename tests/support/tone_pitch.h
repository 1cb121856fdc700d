#pragma once
// The pitch of a tone in 16-bit samples, for the tests that play our MP3 fixture.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace test_support {

// Half-waves per second between the first and the last sign change of the
// samples taken every `stride` (2 reads the left channel of stereo), at `rate`
// samples per second. Samples quieter than `threshold` take no side, so the
// near-silence of an encoder's delay adds no crossings. Twice a pure tone's frequency.
inline double HalfWavesPerSecond(const std::vector<int16_t>& samples, size_t stride, double rate,
                                 int threshold = 1000) {
    int side = 0; // -1 below, +1 above, 0 none yet
    size_t first = 0, last = 0;
    int crossings = 0;
    for (size_t i = 0; i < samples.size(); i += stride) {
        const int s = samples[i];
        const int now = s >= threshold ? 1 : s <= -threshold ? -1 : 0;
        if (now == 0 || now == side)
            continue;
        if (side != 0) {
            if (crossings++ == 0)
                first = i;
            last = i;
        }
        side = now;
    }
    if (crossings < 2)
        return 0;
    return double(crossings - 1) * rate * double(stride) / double(last - first);
}

} // namespace test_support
