// The farm's game step (Farm::update at 0.033 s) on the busy farm of the
// cursor benchmark (24 planted ridges, 60 pests, 40 products on the ground):
// with 60 running controllers and the helper at work (goal: at most 200 us),
// and with 50 pests and no plant on the field, so that every pest looks for
// a target at every step and finds none (goal: at most 3 ms); and the scene's
// own step (goal: at most 200 us). None has a reference: nothing outside the
// game does this work.
#include <benchmark/benchmark.h>

#include <memory>

#include "support/farm_scene.h"
#include "support/ratio.h"
#include "verdel/farm/bug.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/helper.h"
#include "verdel/farm/ridge.h"
#include "verdel/model/controller.h"

namespace {

using namespace tarvo::verdel;

constexpr float step_seconds = 0.033f;

// A controller that never ends, as an animation running on the field.
class EndlessController : public Controller {
public:
    void update(float dt) override { phase_ += dt; }
    const char* type_name() const override { return "bench endless controller"; }

private:
    float phase_ = 0;
};

// `budget` is the row's goal in seconds.
void run_steps(benchmark::State& state, Farm& farm, double budget) {
    const auto step = [&] { farm.update(step_seconds); };
    for (auto _ : state)
        step();
    bench::ReportBudget(state, 5, budget, step);
}

void BM_FarmStep_Scene(benchmark::State& state) {
    bench::FarmScene scene;
    run_steps(state, scene.farm(), 200e-6);
}
BENCHMARK(BM_FarmStep_Scene)->Unit(benchmark::kMicrosecond);

void BM_FarmStep_HelperAnd60Controllers(benchmark::State& state) {
    bench::FarmScene scene;
    for (int i = 0; i < 60; ++i)
        scene.farm().controllers().add(std::make_shared<EndlessController>());
    scene.game().set_helper(std::make_shared<Helper>());
    scene.game().helper()->enter_farm(&scene.farm());
    run_steps(state, scene.farm(), 200e-6);
    scene.game().set_helper(nullptr);
}
BENCHMARK(BM_FarmStep_HelperAnd60Controllers)->Unit(benchmark::kMicrosecond);

void BM_FarmStep_50PestsWithoutTargets(benchmark::State& state) {
    bench::FarmScene scene;
    Farm& farm = scene.farm();
    while (farm.bugs().size() > 50)
        farm.remove_bug(farm.bugs().back().get());
    for (const auto& ridge : farm.ridges())
        ridge->remove_vegetation();
    run_steps(state, farm, 3e-3);
}
BENCHMARK(BM_FarmStep_50PestsWithoutTargets)->Unit(benchmark::kMicrosecond);

} // namespace
