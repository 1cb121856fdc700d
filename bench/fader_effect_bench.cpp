// One frame of the game screens' fade-in: the modal shade's black over the
// 800 x 600 window and the screen's 800 x 600 picture blended at half
// opacity, beside a memcpy of the same picture's bytes (goal: a few times
// the copy; the frame allocates nothing).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "support/temp_dir.h"
#include "vexlo/screens/basic_screen.h"
#include "vexlo/resources/skin.h"
#include "verdel/model/app.h"
#include "verdel/screens/fader_push_screen_effect.h"

namespace {

constexpr int width = 800;
constexpr int height = 600;

// A screen with a picture to fade: an opaque page with a translucent band across it, as a dialog's paper
// and its shadow.
class FadedScreen : public tarvo::vexlo::BasicScreen {
public:
    explicit FadedScreen(tarvo::verdel::App& app) : BasicScreen(app.farm_screen_system(), "") {
        control().set_dimensions({width, height});
    }
    void on_draw(Kavo::Graphics& g) override {
        g.SetColor(Kavo::Color(230, 210, 170));
        g.FillRect(0, 0, width, height);
        g.SetColor(Kavo::Color(0, 0, 0, 96));
        g.FillRect(0, height / 3, width, height / 3);
    }
};

void BM_FaderFrame(benchmark::State& state) {
    TempDir dir;
    ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    tarvo::vexlo::set_screen_dimensions({width, height});
    tarvo::verdel::App app;
    app.mWidth = width;
    app.mHeight = height;
    app.set_update_step(32);
    {
        FadedScreen screen(app);
        app.farm_screen_system().push_modal_screen(&screen);
        app.farm_screen_system().update();
        tarvo::verdel::FaderPushScreenEffect fader(screen, app, 0.25f);
        fader.start();
        for (int i = 0; i < 4; ++i)
            fader.step(); // about half way
        Kavo::MemoryImage window;
        window.Create(width, height);
        std::fill_n(window.GetBits(), size_t(width) * height, 0xFF406080u);
        window.BitsChanged();
        Kavo::Graphics g(&window);
        for (auto _ : state) {
            fader.draw(g);
            benchmark::DoNotOptimize(window.GetBits());
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * width * height * 4);
        app.farm_screen_system().pop_screen();
        app.farm_screen_system().update();
    }
    tarvo::vexlo::set_screen_dimensions({0, 0});
}
BENCHMARK(BM_FaderFrame)->Unit(benchmark::kMicrosecond);

// Reference row: copying the picture's bytes.
void BM_FaderReferenceCopy(benchmark::State& state) {
    const std::vector<uint32_t> source(size_t(width) * height, 0x80FFFFFFu);
    std::vector<uint32_t> target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * width * height * 4);
}
BENCHMARK(BM_FaderReferenceCopy)->Unit(benchmark::kMicrosecond);

} // namespace
