// The widget tree's per-frame costs: DrawScreen of 30 top-level widgets holding 200 widgets in all,
// 10 of them dirty, the widgets drawing nothing (goal: under 0.3 ms), and MarkChildAreaDirty among
// 100 overlapping top-level widgets (goal: under 20 us). The reference rows walk the same number of
// nodes through plain lists with a virtual call each: the floor of any tree walk.
#include <benchmark/benchmark.h>

#include <list>
#include <memory>
#include <vector>

#include "kavo/widgets/widget.h"
#include "kavo/widgets/widget_manager.h"
#include "support/goal.h"

using namespace Kavo;

namespace {

constexpr int kTopLevel = 30;
constexpr int kAllWidgets = 200;
constexpr int kDirty = 10;
constexpr int kOverlapping = 100;

struct Tree {
    WidgetManager manager{nullptr};
    std::vector<std::unique_ptr<Widget>> widgets;

    Widget* Make(int x, int y, int width, int height) {
        widgets.push_back(std::make_unique<Widget>());
        Widget* w = widgets.back().get();
        w->Resize(x, y, width, height);
        return w;
    }
    Tree() { manager.SetScreenRects(Rect(0, 0, 800, 600), Rect(0, 0, 800, 600)); }
    // Widgets leave the tree before the manager goes.
    ~Tree() { widgets.clear(); }
};

// 30 top-level panels, each with its share of the other 170 widgets.
void BuildPanels(Tree& tree) {
    std::vector<Widget*> panels;
    for (int i = 0; i < kTopLevel; ++i) {
        panels.push_back(tree.Make((i % 6) * 130, (i / 6) * 110, 120, 100));
        tree.manager.AddWidget(panels.back());
    }
    for (int i = kTopLevel; i < kAllWidgets; ++i)
        panels[static_cast<size_t>(i % kTopLevel)]->AddWidget(tree.Make((i % 5) * 20, (i % 4) * 20, 18, 18));
}

void BM_DrawScreen(benchmark::State& state) {
    Tree tree;
    BuildPanels(tree);
    tree.manager.DrawScreen();
    std::vector<Widget*> topLevel(tree.manager.mWidgets.begin(), tree.manager.mWidgets.end());
    for (auto _ : state) {
        for (int i = 0; i < kDirty; ++i)
            topLevel[static_cast<size_t>(i * 3)]->mDirty = true;
        benchmark::DoNotOptimize(tree.manager.DrawScreen());
    }
    bench::ReportGoal(state, 0.3e-3);
}
BENCHMARK(BM_DrawScreen);

void BM_MarkChildAreaDirty(benchmark::State& state) {
    Tree tree;
    for (int i = 0; i < kOverlapping; ++i)
        tree.manager.AddWidget(tree.Make((i * 37) % 600, (i * 53) % 400, 200, 200));
    Widget* middle = *std::next(tree.manager.mWidgets.begin(), kOverlapping / 2);
    for (auto _ : state) {
        for (Widget* w : tree.manager.mWidgets)
            w->mDirty = false;
        tree.manager.MarkChildAreaDirty(middle);
        benchmark::DoNotOptimize(middle->mDirty);
    }
    bench::ReportGoal(state, 20e-6);
}
BENCHMARK(BM_MarkChildAreaDirty);

// The reference: nodes in plain lists, each visited with one virtual call.
struct Node {
    virtual ~Node() = default;
    virtual void Visit(int& count) { ++count; }
    std::list<Node*> children;
};

void Walk(Node& node, int& count) {
    node.Visit(count);
    for (Node* child : node.children)
        Walk(*child, count);
}

void PlainWalk(benchmark::State& state, int nodes) {
    std::vector<std::unique_ptr<Node>> all;
    Node root;
    for (int i = 0; i < nodes; ++i) {
        all.push_back(std::make_unique<Node>());
        Node* parent = i < kTopLevel || nodes <= kTopLevel ? &root : all[static_cast<size_t>(i % kTopLevel)].get();
        parent->children.push_back(all.back().get());
    }
    for (auto _ : state) {
        int count = 0;
        Walk(root, count);
        benchmark::DoNotOptimize(count);
    }
}
void BM_DrawScreen_Reference_PlainWalk(benchmark::State& state) { PlainWalk(state, kAllWidgets); }
BENCHMARK(BM_DrawScreen_Reference_PlainWalk);
void BM_MarkChildAreaDirty_Reference_PlainWalk(benchmark::State& state) { PlainWalk(state, kOverlapping); }
BENCHMARK(BM_MarkChildAreaDirty_Reference_PlainWalk);

} // namespace
