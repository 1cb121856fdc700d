// Input delivery of the GUI screen system: mixed mouse and key messages over
// 3 screens of 200 controls each, every message asking every control and the
// accepting ones processing (goal: under 100 us per message). The reference
// row walks the same tree with the same visibility tests and one virtual call
// per control, without the queue: the floor of any delivery.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "kavo/widgets/widget_manager.h"
#include "platform/window_messages.h"
#include "vexlo/gui/control.h"
#include "vexlo/gui/control_impl.h"
#include "vexlo/gui/screen_system.h"
#include "vexlo/screens/basic_screen.h"
#include "support/goal.h"

using namespace tarvo::vexlo;

namespace {

constexpr int kScreens = 3;
constexpr int kPanels = 20;
constexpr int kChildrenPerPanel = 9;

// Accepts cursor events or keyboard events, as a button or an edit field would.
class BenchControl : public Control {
public:
    explicit BenchControl(bool wants_keys) : wants_keys_(wants_keys) {}
    AcceptResult accepts_event(const events::Event& event) override {
        const bool is_key = dynamic_cast<const events::KeyboardEvent*>(&event) != nullptr;
        return AcceptResult(is_key == wants_keys_);
    }
    ProcessResult process_event(const events::Event& event) override { return ProcessResult(!event.taker()); }

private:
    bool wants_keys_;
};

struct Scene {
    Kavo::WidgetManager manager{nullptr};
    ScreenSystem system{&manager, nullptr};
    std::vector<std::unique_ptr<BasicScreen>> screens;
    std::vector<std::unique_ptr<BenchControl>> controls;

    Scene() {
        for (int s = 0; s < kScreens; ++s) {
            screens.push_back(std::make_unique<BasicScreen>(system, ""));
            Control& root = screens.back()->control();
            for (int p = 0; p < kPanels; ++p) {
                controls.push_back(std::make_unique<BenchControl>(false));
                Control& panel = *controls.back();
                root.add_child(panel);
                for (int c = 0; c < kChildrenPerPanel; ++c) {
                    controls.push_back(std::make_unique<BenchControl>(c % 3 == 0));
                    panel.add_child(*controls.back());
                }
            }
            system.push_screen(screens.back().get());
        }
        system.update();
    }
    // Controls leave their screens' trees before the screens go.
    ~Scene() { controls.clear(); }
};

struct Message {
    uint32_t number;
    uint64_t wparam;
    int64_t lparam;
};

constexpr std::array<Message, 6> kMessages{{
    {platform::WM_MOUSEMOVE, 0, 100 | (200 << 16)},
    {platform::WM_LBUTTONDOWN, 0, 0},
    {platform::WM_LBUTTONUP, 0, 0},
    {platform::WM_KEYDOWN, 'A', 0},
    {platform::WM_CHAR, 'a', 0},
    {platform::WM_KEYUP, 'A', 0},
}};

void BM_DeliverMessages(benchmark::State& state) {
    Scene scene;
    size_t next = 0;
    for (auto _ : state) {
        const Message& message = kMessages[next];
        next = (next + 1) % kMessages.size();
        scene.system.on_message(message.number, message.wparam, message.lparam);
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    bench::ReportGoal(state, 100e-6);
}
BENCHMARK(BM_DeliverMessages);

// The reference: the same visits, one virtual call each, nothing queued.
int Walk(Control& control, const events::Event& event) {
    if (!control.is_enabled() || !control.is_visible())
        return 0;
    int accepted = 0;
    const auto& children = control.impl()->mWidgets;
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (Control* child = Control::owner_of(*it))
            accepted += Walk(*child, event);
    return accepted + (control.accepts_event(event).value() ? 1 : 0);
}

void BM_DeliverMessages_Reference_Walk(benchmark::State& state) {
    Scene scene;
    const SelectPressEvent event(scene.system.input());
    for (auto _ : state) {
        int accepted = 0;
        for (auto it = scene.manager.mWidgets.rbegin(); it != scene.manager.mWidgets.rend(); ++it)
            if (Control* control = Control::owner_of(*it))
                accepted += Walk(*control, event);
        benchmark::DoNotOptimize(accepted);
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_DeliverMessages_Reference_Walk);

} // namespace
