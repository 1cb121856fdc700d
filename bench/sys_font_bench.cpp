// System-font text on the screen-sized surface image, with the image's own fill of the same text box
// as the reference row: the difference is what the font itself costs (glyph lookup and coverage).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "kavo/app/dd_interface.h"
#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/sys_font.h"
#include "platform/video/desktop_mode.h"

using namespace Kavo;

namespace {

const std::string kLine = "The quick brown fox jumps over the lazy dog";

struct Headless {
    Headless() { setenv("VERDEL_HEADLESS", "1", 1); }
};

struct Screen {
    Headless headless;
    platform::ScopedDesktopMode desktop{platform::DesktopMode{1920, 1080, platform::PixelFormat::XRGB8888, 60}};
    KavoAppBase app;
    std::unique_ptr<DDImage> image;

    Screen() {
        app.mWidth = 800;
        app.mHeight = 600;
        app.mWindowed = true;
        app.MakeWindow();
        image = std::make_unique<DDImage>(app.mDDInterface.get());
        std::vector<uint32_t> bits(800 * 600, 0xFFFFFFFF);
        image->SetBits(bits.data(), 800, 600);
        image->GetSurface();
    }
};

void BM_SysFontDrawString(benchmark::State& state) {
    Screen screen;
    SysFont font("Tahoma", 12);
    Graphics g(screen.image.get());
    for (auto _ : state)
        font.DrawString(&g, 10, 100, kLine, Color::Black, g.GetClipRect());
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kLine.size()));
}
BENCHMARK(BM_SysFontDrawString);

// Reference row: the surface image fills the same box, through the same surface round trip.
void BM_SysFontDrawString_Reference_Fill(benchmark::State& state) {
    Screen screen;
    SysFont font("Tahoma", 12);
    Graphics g(screen.image.get());
    g.SetColor(Color(0, 0, 0, 128));
    const int width = font.StringWidth(kLine);
    for (auto _ : state)
        g.FillRect(10, 100 + 1 - font.GetAscent(), width, font.GetHeight());
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kLine.size()));
}
BENCHMARK(BM_SysFontDrawString_Reference_Fill);

void BM_SysFontStringWidth(benchmark::State& state) {
    Screen screen;
    SysFont font("Tahoma", 12);
    for (auto _ : state)
        benchmark::DoNotOptimize(font.StringWidth(kLine));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kLine.size()));
}
BENCHMARK(BM_SysFontStringWidth);

} // namespace
