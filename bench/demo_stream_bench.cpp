#include "kavo/app/kavo_app_base.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kCommands = 1000000;

// One key-down command per update, as a recording writes it: the delay, the form, the code and the
// key (18 bits).
void WriteKeyCommands(Kavo::KavoAppBase& app) {
    app.mDemoBuffer.Clear();
    app.mDemoCommandTime = 0;
    for (int i = 0; i < kCommands; ++i) {
        app.mUpdateCount = i + 1;
        app.RecordDemoTime();
        app.mDemoBuffer.WriteNumBits(0, 1);
        app.mDemoBuffer.WriteNumBits(3, 5);
        app.mDemoBuffer.WriteNumBits(i & 0x7F, 8);
    }
}

void BM_DemoWriteMillionCommands(benchmark::State& state) {
    setenv("VERDEL_HEADLESS", "1", 1);
    Kavo::KavoAppBase app;
    for (auto _ : state) {
        WriteKeyCommands(app);
        benchmark::DoNotOptimize(app.mDemoBuffer.GetDataLen());
    }
}
BENCHMARK(BM_DemoWriteMillionCommands)->Unit(benchmark::kMillisecond);

// The same commands replayed, one update each, into a widget tree without widgets.
void BM_DemoReplayMillionCommands(benchmark::State& state) {
    setenv("VERDEL_HEADLESS", "1", 1);
    Kavo::KavoAppBase app;
    WriteKeyCommands(app);
    app.mPlayingDemo = true;
    for (auto _ : state) {
        app.mDemoBuffer.SeekFront();
        app.mDemoCommandTime = 0;
        app.mDemoHeaderNeeded = true;
        for (int i = 0; i <= kCommands; ++i) {
            app.mUpdateCount = i;
            app.ReplayDemoCommands();
        }
        benchmark::DoNotOptimize(app.mDemoBuffer.GetReadBitPos());
    }
}
BENCHMARK(BM_DemoReplayMillionCommands)->Unit(benchmark::kMillisecond);

// Reference: memcpy of as many bytes as the million commands take.
void BM_DemoReferenceMemcpy(benchmark::State& state) {
    const size_t bytes = (size_t(kCommands) * 18 + 7) / 8;
    std::vector<char> from(bytes, 1);
    std::vector<char> to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DemoReferenceMemcpy)->Unit(benchmark::kMillisecond);

} // namespace
