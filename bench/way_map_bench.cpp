// The farm's path search on the field's 33 x 41 grid, beside a plain
// breadth-first search over the same grid; and the field view's stable sort
// of 250 objects by draw priority, beside std::stable_sort. The path search's
// goal is at most 15 us per call.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <list>
#include <vector>

#include "support/ratio.h"
#include "verdel/farm/visual_object.h"
#include "verdel/farm/way_map.h"

namespace {

using tarvo::verdel::WayMap;
using Cell = WayMap::NodeIndex;

// Steps of 25 and 15 cut 800 x 600 into 32 by 40, and the grid has one more cell each way, so its
// last cell is {32, 40}.
WayMap open_field() {
    WayMap map;
    map.init(800, 600, 25, 15);
    return map;
}

// The open field with a closed ring of cells round (20, 20).
WayMap ringed_field() {
    // The ring includes its corner cells, because PlainSearch also steps diagonally and would slip
    // through a gap there. The centre stays free, so a search for it can't be refused at the
    // start.
    WayMap map = open_field();
    for (int column = 19; column <= 21; ++column)
        for (int row = 19; row <= 21; ++row)
            if (column != 20 || row != 20)
                map.add_rect(map.cell_position(column, row), {0, 0});
    return map;
}

// Holds the map by reference, so the map must outlive the search; the path list is reused from
// call to call.
struct OurSearch {
    const WayMap& map;
    Cell start, target;
    std::list<Cell> path;
    void operator()() {
        benchmark::DoNotOptimize(tarvo::verdel::find_path(path, map, start, target));
        benchmark::DoNotOptimize(path.size());
    }
};

// A textbook breadth-first search with its buffers kept between calls.
struct PlainSearch {
    const WayMap& map;
    Cell start, target;
    std::vector<int> distance;
    std::vector<Cell> queue;
    std::vector<Cell> path;
    void operator()() {
        const int columns = map.columns(), rows = map.rows();
        // -1 marks a cell not reached yet; assign and clear keep the capacity, so repeated calls
        // on one map stop allocating.
        distance.assign(size_t(columns * rows), -1);
        queue.clear();
        path.clear();
        // Cells lie column by column: with 41 rows {32, 40} is 32 * 41 + 40 = 1352, the last of
        // 1353. There is no range check, so callers test the cell first.
        const auto at = [&](const Cell& c) -> int& { return distance[size_t(c.column * rows + c.row)]; };
        if (map.is_free(start.column, start.row) && map.is_free(target.column, target.row)) {
            queue.push_back(start);
            at(start) = 0;
            // Nothing is popped: head moves along the queue. The cell is copied out because
            // push_back may move the buffer. The flood doesn't stop at the target but runs until
            // no reachable cell is left.
            for (size_t head = 0; head < queue.size(); ++head) {
                const Cell cell = queue[head];
                for (int dc = -1; dc <= 1; ++dc)
                    for (int dr = -1; dr <= 1; ++dr) {
                        const Cell next{cell.column + dc, cell.row + dr};
                        // is_free comes before at(next) and must answer false off the grid, as for
                        // column -1, or the index would leave the buffer.
                        if ((dc || dr) && map.is_free(next.column, next.row) && at(next) < 0) {
                            at(next) = at(cell) + 1;
                            queue.push_back(next);
                        }
                    }
            }
            // Walks back from the target, so the path runs target to start. An unreached target
            // still holds -1 and leaves the path empty.
            for (Cell cell = target; at(cell) >= 0;) {
                path.push_back(cell);
                if (cell == start)
                    break;
                Cell back = cell;
                // The inner break leaves only the row loop; back != cell then ends this one.
                for (int dc = -1; dc <= 1 && back == cell; ++dc)
                    for (int dr = -1; dr <= 1; ++dr) {
                        const Cell near{cell.column + dc, cell.row + dr};
                        // Blocked cells need no test here: they hold -1, while the distance sought
                        // is at least 0.
                        if (near.column >= 0 && near.column < columns && near.row >= 0 && near.row < rows &&
                            at(near) == at(cell) - 1) {
                            back = near;
                            break;
                        }
                    }
                cell = back;
            }
        }
        benchmark::DoNotOptimize(path.size());
    }
};

// The ratio is taken on fresh searches with empty buffers, over the same map.
void search_rows(benchmark::State& state, const WayMap& map, Cell start, Cell target) {
    OurSearch ours{map, start, target, {}};
    for (auto _ : state)
        ours();
    bench::ReportRatio(state, 50, OurSearch{map, start, target, {}}, PlainSearch{map, start, target, {}, {}, {}},
                       bench::AtMostSeconds(15e-6));
}

void BM_FindPath_CornerToCorner(benchmark::State& state) {
    const WayMap map = open_field();
    search_rows(state, map, {0, 0}, {32, 40});
}
BENCHMARK(BM_FindPath_CornerToCorner)->Unit(benchmark::kMicrosecond);

void BM_FindPath_Unreachable(benchmark::State& state) {
    const WayMap map = ringed_field();
    // The target is free but enclosed, so PlainSearch floods everything outside the ring before it
    // gives up.
    search_rows(state, map, {0, 0}, {20, 20});
}
BENCHMARK(BM_FindPath_Unreachable)->Unit(benchmark::kMicrosecond);

void BM_FindPath_CornerToCorner_Reference_PlainBfs(benchmark::State& state) {
    const WayMap map = open_field();
    PlainSearch plain{map, {0, 0}, {32, 40}, {}, {}, {}};
    for (auto _ : state)
        plain();
}
BENCHMARK(BM_FindPath_CornerToCorner_Reference_PlainBfs)->Unit(benchmark::kMicrosecond);

struct Standing : tarvo::verdel::VisualObject {
    explicit Standing(int y) : y(y) {}
    // Out of line, as a field object's priority is for the library's sort.
    [[gnu::noinline]] int draw_priority() const override { return y; }
    void draw(Kavo::Graphics&) override {}
    int y;
};

// 250 objects of a field in gathering order; about a tenth share a priority.
struct Field {
    std::vector<Standing> objects;
    // Points into the buffer of objects: moving a Field keeps these valid, but a copy would still
    // point at the source's objects.
    std::vector<tarvo::verdel::VisualObject*> gathered;
    Field() {
        // The fixed seed gives each Field the same priorities, from -50 to 549; the first is 41 %
        // 600 - 50 = -9.
        unsigned state = 1;
        for (int i = 0; i < 250; ++i) {
            state = state * 214013u + 2531011u;
            objects.emplace_back(int((state >> 16) & 0x7fff) % 600 - 50);
        }
        // Pointers are taken only once objects is full, since emplace_back may move the elements
        // while it grows.
        for (Standing& object : objects)
            gathered.push_back(&object);
    }
};

struct OurSort {
    Field field;
    std::vector<tarvo::verdel::VisualObject*> list;
    std::vector<tarvo::verdel::DrawOrderKey> scratch;
    void operator()() {
        // Restores the gathering order, or later calls would sort a sorted list. LibrarySort makes
        // the same copy, so its cost falls on both sides.
        list = field.gathered;
        tarvo::verdel::sort_by_draw_priority(list, scratch);
        benchmark::DoNotOptimize(list.data());
    }
};

struct LibrarySort {
    Field field;
    std::vector<tarvo::verdel::VisualObject*> list;
    void operator()() {
        list = field.gathered;
        // Equal priorities keep their gathering order; each comparison makes two virtual calls.
        std::stable_sort(list.begin(), list.end(),
                         [](const auto* a, const auto* b) { return a->draw_priority() < b->draw_priority(); });
        benchmark::DoNotOptimize(list.data());
    }
};

void BM_SortFieldObjects250(benchmark::State& state) {
    OurSort sort;
    for (auto _ : state)
        sort();
    bench::ReportRatio(state, 200, OurSort(), LibrarySort());
}
BENCHMARK(BM_SortFieldObjects250)->Unit(benchmark::kMicrosecond);

void BM_SortFieldObjects250_Reference_StableSort(benchmark::State& state) {
    LibrarySort sort;
    for (auto _ : state)
        sort();
}
BENCHMARK(BM_SortFieldObjects250_Reference_StableSort)->Unit(benchmark::kMicrosecond);

} // namespace
