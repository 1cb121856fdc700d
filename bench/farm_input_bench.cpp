// The cursor kind under the mouse, asked at every mouse move, on a busy
// farm (24 planted ridges, 60 pests, 40 products on the ground): over an
// empty spot every plant, product and pest is asked. Goal: at most 10 us a
// call.
#include <benchmark/benchmark.h>

#include "support/farm_scene.h"
#include "support/ratio.h"

namespace {

void BM_FarmCursorKindAt_EmptySpot(benchmark::State& state) {
    bench::FarmScene scene;
    tarvo::verdel::Farm& farm = scene.farm();
    const tarvo::math::Point2<int> spot(795, 595);
    const auto ask = [&] { benchmark::DoNotOptimize(farm.cursor_kind_at(spot)); };
    for (auto _ : state)
        ask();
    bench::ReportBudget(state, 200, 10e-6, ask);
}
BENCHMARK(BM_FarmCursorKindAt_EmptySpot)->Unit(benchmark::kMicrosecond);

// Reference row: over the last pest, which the pests' walk meets first.
void BM_FarmCursorKindAt_Reference_OnAPest(benchmark::State& state) {
    bench::FarmScene scene;
    tarvo::verdel::Farm& farm = scene.farm();
    const tarvo::math::Point2<int> at = tarvo::verdel::round_to_point(farm.bugs().back()->position());
    for (auto _ : state)
        benchmark::DoNotOptimize(farm.cursor_kind_at(at));
}
BENCHMARK(BM_FarmCursorKindAt_Reference_OnAPest)->Unit(benchmark::kMicrosecond);

} // namespace
