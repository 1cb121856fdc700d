#include "kavo/app/kavo_app_base.h"
#include "platform/clock.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// One idle pass of the main loop: the message step, then the timing step finding no update due
// and nothing to draw (where the loop would sleep).
void BM_MainLoopIdlePass(benchmark::State& state) {
    setenv("VERDEL_HEADLESS", "1", 1);
    Kavo::KavoAppBase app;
    app.mUpdatedSinceDraw = false;
    app.ResetFrameTimer();
    bool updated = false;
    for (auto _ : state) {
        app.mStepState = 0;
        app.RunLoopStep(updated);
        app.mTimeAccumulator = 0;
        benchmark::DoNotOptimize(app.Process(false));
    }
}
BENCHMARK(BM_MainLoopIdlePass);

// Reference: one read of the tick count, which every timing step makes at least once.
void BM_MainLoopReferenceClockRead(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::tick_count());
}
BENCHMARK(BM_MainLoopReferenceClockRead);

} // namespace
