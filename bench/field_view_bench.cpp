// The field view's per-draw work on a field of 500 objects: gathering them
// from the farm and sorting them stably by draw priority (goal: under 50 us).
// The reference row is std::stable_sort of 500 (priority, index) pairs, the
// least a stable sort of the same field could cost.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <list>
#include <memory>
#include <utility>
#include <vector>

#include "support/farm_scene.h"
#include "support/ratio.h"
#include "verdel/controls/field_control.h"
#include "verdel/farm/obstacle.h"
#include "verdel/farm/visual_object.h"

namespace {

using namespace tarvo::verdel;

constexpr size_t field_objects = 500;

// The busy farm of the farm benchmarks, filled up with obstacles to 500 objects.
struct BusyField {
    bench::FarmScene scene;
    FieldControl field{nullptr, &scene.farm()};
    std::vector<VisualObject*> objects;
    std::vector<DrawOrderKey> scratch;

    BusyField() {
        field.collect_visual_objects(objects);
        auto& obstacles = const_cast<std::list<std::shared_ptr<Obstacle>>&>(scene.farm().obstacles());
        unsigned state = 1;
        for (size_t i = objects.size(); i < field_objects; ++i) {
            state = state * 214013u + 2531011u;
            const int y = int((state >> 16) & 0x7fff) % 600;
            obstacles.push_back(std::make_shared<Obstacle>(tarvo::math::Point2<int>(int(i % 800), y),
                                                           tarvo::math::Dimensions2<int>(10, 10), "",
                                                           tarvo::math::Vector2<int>(0, 0)));
        }
        operator()();
    }
    void operator()() {
        field.collect_visual_objects(objects);
        sort_by_draw_priority(objects, scratch);
        benchmark::DoNotOptimize(objects.data());
    }
};

// The same count of (priority, index) pairs in gathering order.
struct PairSort {
    std::vector<std::pair<int, int>> gathered, list;
    PairSort() {
        unsigned state = 1;
        for (int i = 0; i < int(field_objects); ++i) {
            state = state * 214013u + 2531011u;
            gathered.emplace_back(int((state >> 16) & 0x7fff) % 600, i);
        }
        list.reserve(gathered.size());
    }
    void operator()() {
        list = gathered;
        std::stable_sort(list.begin(), list.end());
        benchmark::DoNotOptimize(list.data());
    }
};

void BM_FieldView_CollectAndSort500(benchmark::State& state) {
    BusyField field;
    if (field.objects.size() != field_objects) {
        state.SkipWithError("the field does not hold 500 objects");
        return;
    }
    for (auto _ : state)
        field();
    bench::ReportRatio(state, 50, std::ref(field), PairSort(), bench::AtMostSeconds(50e-6));
}
BENCHMARK(BM_FieldView_CollectAndSort500)->Unit(benchmark::kMicrosecond);

void BM_FieldView_CollectAndSort500_Reference_StableSortPairs(benchmark::State& state) {
    PairSort sort;
    for (auto _ : state)
        sort();
}
BENCHMARK(BM_FieldView_CollectAndSort500_Reference_StableSortPairs)->Unit(benchmark::kMicrosecond);

} // namespace
