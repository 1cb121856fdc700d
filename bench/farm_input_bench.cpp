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

// Over the last pest, which the pests' walk meets first: a lighter case of the same call, under the same goal
// (no reference: nothing outside the game does this work).
void BM_FarmCursorKindAt_OnAPest(benchmark::State& state) {
    bench::FarmScene scene;
    tarvo::verdel::Farm& farm = scene.farm();
    const tarvo::math::Point2<int> at = tarvo::verdel::round_to_point(farm.bugs().back()->position());
    const auto ask = [&] { benchmark::DoNotOptimize(farm.cursor_kind_at(at)); };
    for (auto _ : state)
        ask();
    bench::ReportBudget(state, 200, 10e-6, ask);
}
BENCHMARK(BM_FarmCursorKindAt_OnAPest)->Unit(benchmark::kMicrosecond);

} // namespace
