// A typical frame of the game (a full-screen picture, 120 sprites with alpha, fills) drawn and
// presented three ways in the same run: through the window's accelerated device (the frame stays
// on the graphics card), through SDL's software 3D device (read back into the draw surface at
// every present) and by the software blitters of the 2D path, the reference. Here the window is
// on Xvfb with Mesa's llvmpipe, which rasterizes on the processor: the accelerated row is only
// indicative of a graphics card, but it shows what the frame costs without any read-back. A
// fourth row draws the blitters' frame without presenting it, to part the drawing from the present.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "kavo/app/d3d_interface.h"
#include "kavo/app/dd_interface.h"
#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "platform/video/sdl_render_device.h"
#include "support/virtual_display.h"

namespace {

enum class Path {
    Accelerated,
    Software3D,
    Blitters,
    BlittersUnpresented
};

std::unique_ptr<Kavo::MemoryImage> Picture(Kavo::KavoAppBase& app, int width, int height, bool alpha) {
    std::vector<uint32_t> bits(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t a = alpha ? uint32_t(((x - width / 2) * (x - width / 2) +
                                                 (y - height / 2) * (y - height / 2)) < width * width / 4
                                                    ? 255
                                                    : 0)
                                     : 255;
            bits[size_t(y) * size_t(width) + size_t(x)] =
                a << 24 | uint32_t(x * 5 & 0xFF) << 16 | uint32_t(y * 3 & 0xFF) << 8 | 0x40;
        }
    auto image = std::make_unique<Kavo::MemoryImage>(&app);
    image->SetBits(bits.data(), width, height);
    return image;
}

void TypicalFrame(benchmark::State& state) {
    const auto path = Path(state.range(0));
    VirtualDisplay display;
    if (!display.ready()) {
        state.SkipWithError(display.error().c_str());
        return;
    }
    Kavo::KavoAppBase app;
    app.mWidth = 800;
    app.mHeight = 600;
    app.mWindowed = true;
    app.mDDInterface = std::make_unique<Kavo::DDInterface>(&app);
    const bool blitters = path == Path::Blitters || path == Path::BlittersUnpresented;
    app.mDDInterface->Set3D(!blitters);
    if (path == Path::Software3D) {
        auto d3d = std::make_unique<Kavo::D3DInterface>(app.mDDInterface.get());
        d3d->SetDeviceFactory(platform::MakeSdlRenderDevice);
        app.mDDInterface->SetD3DInterface(std::move(d3d));
    }
    app.MakeWindowAndDisplay();
    Kavo::DDInterface& dd = *app.mDDInterface;
    if (app.mDisplayResult != Kavo::DDInterface::RESULT_OK ||
        (path == Path::Accelerated && !dd.GetD3DInterface().PresentsFrames())) {
        state.SkipWithError("no accelerated window renderer");
        return;
    }
    auto background = Picture(app, 800, 600, false);
    auto sprite = Picture(app, 48, 48, true);
    for (auto _ : state) {
        Kavo::Graphics g(dd.GetScreenImage());
        g.DrawImage(background.get(), 0, 0);
        for (int i = 0; i < 120; ++i)
            g.DrawImage(sprite.get(), (i * 97) % 760, (i * 61) % 560);
        g.SetColor(Kavo::Color(0, 0, 0, 128));
        g.FillRect(0, 540, 800, 60);
        if (path != Path::BlittersUnpresented)
            benchmark::DoNotOptimize(dd.Redraw(nullptr));
    }
    state.SetLabel(path == Path::Accelerated  ? "window device"
                   : path == Path::Software3D ? "software 3D device"
                   : path == Path::Blitters   ? "software blitters"
                                              : "software blitters, not presented");
}
BENCHMARK(TypicalFrame)
    ->Arg(int(Path::Accelerated))
    ->Arg(int(Path::Software3D))
    ->Arg(int(Path::Blitters))
    ->Arg(int(Path::BlittersUnpresented))
    ->Unit(benchmark::kMillisecond);

} // namespace
