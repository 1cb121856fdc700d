// Copying an 800 x 600 image into texture memory per texel format (goal: 2 ms), beside a memcpy of
// the same bytes, measured in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "kavo/app/image_textures.h"
#include "support/goal.h"

namespace {

// Times Kavo::CopyImageToTexture for three texel formats, with a row-by-row memcpy as the
// yardstick. Both read the same generated pixels and write into a 1024 x 1024 texture buffer
// allocated before timing.
constexpr int kWidth = 800;
constexpr int kHeight = 600;

std::vector<uint32_t> Pixels() {
    std::vector<uint32_t> pixels(size_t(kWidth) * kHeight);
    // The cast keeps the low 32 bits: pixel 1 is 2654435761, pixel 2 wraps to 1013904226.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint32_t(i * 2654435761u);
    return pixels;
}

void CopyImageToTexture(benchmark::State& state) {
    const auto format = uint32_t(state.range(0));
    const std::vector<uint32_t> pixels = Pixels();
    const int pitch = 1024 * platform::TextureBytesPerTexel(format);
    std::vector<uint8_t> texels(size_t(pitch) * 1024);
    for (auto _ : state) {
        // The qualifier is required, since the unqualified name would find this benchmark function
        // instead.
        Kavo::CopyImageToTexture(pixels.data(), kWidth, kHeight, 0, 0, texels.data(), pitch, 1024, 1024, format);
        benchmark::DoNotOptimize(texels.data());
    }
    // The goal is in seconds, so 2e-3 is 2 ms.
    bench::ReportGoal(state, 2e-3);
}
BENCHMARK(CopyImageToTexture)
    ->Arg(platform::TEXFMT_A8R8G8B8)
    ->Arg(platform::TEXFMT_A4R4G4B4)
    ->Arg(platform::TEXFMT_R5G6B5)
    ->Unit(benchmark::kMicrosecond);

void CopyImageToTextureMemcpyReference(benchmark::State& state) {
    const std::vector<uint32_t> pixels = Pixels();
    std::vector<uint8_t> texels(size_t(4096) * 1024);
    for (auto _ : state) {
        // Each row copies 3200 bytes and then skips to the next 4096-byte boundary, so one memcpy
        // could not cover the image.
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(texels.data() + size_t(y) * 4096, pixels.data() + size_t(y) * kWidth, kWidth * 4);
        benchmark::DoNotOptimize(texels.data());
    }
}
BENCHMARK(CopyImageToTextureMemcpyReference)->Unit(benchmark::kMicrosecond);

} // namespace
