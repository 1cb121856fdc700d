#pragma once
// A check that a reference row does the work of the row it is compared with: each draws once onto the
// same fresh pixels, and the pixels each changed are counted. A reference that changes less than half
// of what the row changes (a transform that samples outside its source, a surface without its format)
// marks the row as failed instead of printing a ratio that means nothing.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace bench {

// The pixels of `bytes` (pixels of `pixelBytes` each) that `draw` changes, drawn once onto a copy of
// `fresh`; the bytes are left as drawn.
template <typename Draw>
size_t PixelsChangedBy(void* bytes, const void* fresh, size_t size, size_t pixelBytes, Draw&& draw) {
    std::memcpy(bytes, fresh, size);
    draw();
    const auto* a = static_cast<const uint8_t*>(bytes);
    const auto* b = static_cast<const uint8_t*>(fresh);
    size_t changed = 0;
    for (size_t i = 0; i + pixelBytes <= size; i += pixelBytes)
        changed += std::memcmp(a + i, b + i, pixelBytes) != 0;
    return changed;
}

// Fails the row when either side draws nothing or the reference changes less than half the row's pixels.
inline bool RequireSameWork(benchmark::State& state, size_t ours, size_t reference) {
    state.counters["changed"] = double(ours);
    state.counters["reference_changed"] = double(reference);
    if (ours == 0 || reference * 2 < ours) {
        state.SkipWithError(("the reference changed " + std::to_string(reference) + " pixels where the row changed " +
                             std::to_string(ours))
                                .c_str());
        return false;
    }
    return true;
}

// The same check for rows that draw onto one buffer: `bytes` of `size` bytes is refilled from a copy of
// itself before each side draws, and restored afterwards.
template <typename Ours, typename Reference>
bool RequireSameWork(benchmark::State& state, void* bytes, size_t size, size_t pixelBytes, Ours&& ours,
                     Reference&& reference) {
    const std::vector<uint8_t> fresh(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size);
    const size_t a = PixelsChangedBy(bytes, fresh.data(), size, pixelBytes, ours);
    const size_t b = PixelsChangedBy(bytes, fresh.data(), size, pixelBytes, reference);
    std::memcpy(bytes, fresh.data(), size);
    return RequireSameWork(state, a, b);
}

} // namespace bench
