// Recomposing a storage fill picture when its fill changes, beside a plain
// copy of the same pixels. Goal: at most 0.1 ms for 128 x 160.
#include "verdel/farm/change_capacity_object.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "support/goal.h"

namespace {

constexpr int width = 128;
constexpr int height = 160;

// The product is cut to 32 bits, so neighbouring pixels differ widely and the seed shifts the
// whole pattern. Setting bit 24 keeps each alpha at 1 or more, so no pixel is fully transparent.
Kavo::MemoryImage pattern_image(uint32_t seed) {
    std::vector<uint32_t> bits(size_t(width) * height);
    for (size_t i = 0; i < bits.size(); ++i)
        bits[i] = uint32_t((i * 2654435761u + seed) | 0x01000000u);
    Kavo::MemoryImage image;
    image.SetBits(bits.data(), width, height);
    return image;
}

void BM_StoragePictureRecompose(benchmark::State& state) {
    Kavo::MemoryImage content = pattern_image(7);
    Kavo::MemoryImage mask = pattern_image(11);
    tarvo::verdel::ChangeCapacityObject picture(nullptr, content, mask, height);
    float fill = 0.25f;
    for (auto _ : state) {
        // The fill starts at 0.25, so the first pass sets 0.75 and the next 0.25; no pass repeats
        // the value before it. Both are exact in binary, which makes the equality test reliable.
        fill = fill == 0.25f ? 0.75f : 0.25f;
        picture.set_fill(fill);
        benchmark::DoNotOptimize(picture.composed().GetBits());
    }
    // One pass covers 128 * 160 * 4 = 81,920 bytes, the same count as the reference row, so the
    // two throughputs compare directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * width * height * 4);
    bench::ReportGoal(state, 0.1e-3);
}
BENCHMARK(BM_StoragePictureRecompose)->Unit(benchmark::kMicrosecond);

// Reference row: copying the picture's bytes.
void BM_StoragePictureReferenceCopy(benchmark::State& state) {
    const std::vector<uint32_t> source(size_t(width) * height, 0x80FF8040u);
    std::vector<uint32_t> target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size() * sizeof(uint32_t));
        // The copied pixels are never read, so without these two barriers the compiler could drop
        // the copy.
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * width * height * 4);
}
BENCHMARK(BM_StoragePictureReferenceCopy)->Unit(benchmark::kMicrosecond);

} // namespace
