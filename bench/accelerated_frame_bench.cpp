// A typical frame of the game (a full-screen picture, 120 sprites with alpha, fills) drawn and
// presented three ways: through the window's accelerated device (the frame stays on the graphics
// card), through SDL's software 3D device (read back into the draw surface at every present) and by
// the software blitters of the 2D path. Here the window is on Xvfb with Mesa's llvmpipe, which
// rasterizes on the processor: the accelerated row is only indicative of a graphics card, but it
// shows what the frame costs without any read-back. A fourth row draws the blitters' frame without
// presenting it, to part the drawing from the present.
//
// Goal: the blitters' frame within 0.1 of the software 3D device's, measured in turns in the same
// run (wall time, the display server's share included). On one pinned core, the same session and
// bench: before the 2D frames went into the display server's image only where they changed,
// 0.18-0.20 (2.7-4.9 ms a frame); after, 0.034-0.042 (0.33-0.39 ms).
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

#include "kavo/app/d3d_interface.h"
#include "kavo/app/dd_interface.h"
#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "platform/video/sdl_render_device.h"
#include "support/ratio.h"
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

// One path's display and pictures. The frame's sprites move on by a pixel with every frame, as a
// game's do, so that a present meets a frame that changed as a frame of play changes.
class FrameSetup {
public:
    explicit FrameSetup(Path path) : mPath(path) {
        mApp.mWidth = 800;
        mApp.mHeight = 600;
        mApp.mWindowed = true;
        mApp.mDDInterface = std::make_unique<Kavo::DDInterface>(&mApp);
        mApp.mDDInterface->Set3D(!Blitters());
        if (path == Path::Software3D) {
            auto d3d = std::make_unique<Kavo::D3DInterface>(mApp.mDDInterface.get());
            d3d->SetDeviceFactory(platform::MakeSdlRenderDevice);
            mApp.mDDInterface->SetD3DInterface(std::move(d3d));
        }
        mApp.MakeWindowAndDisplay();
        mBackground = Picture(mApp, 800, 600, false);
        mSprite = Picture(mApp, 48, 48, true);
    }
    bool Ready() const {
        return mApp.mDisplayResult == Kavo::DDInterface::RESULT_OK &&
               (mPath != Path::Accelerated || mApp.mDDInterface->GetD3DInterface().PresentsFrames());
    }
    void operator()() {
        Kavo::DDInterface& dd = *mApp.mDDInterface;
        Kavo::Graphics g(dd.GetScreenImage());
        g.DrawImage(mBackground.get(), 0, 0);
        for (int i = 0; i < 120; ++i)
            g.DrawImage(mSprite.get(), (i * 97 + mFrame) % 760, (i * 61) % 560);
        g.SetColor(Kavo::Color(0, 0, 0, 128));
        g.FillRect(0, 540, 800, 60);
        mFrame = (mFrame + 1) % 760;
        if (mPath != Path::BlittersUnpresented)
            benchmark::DoNotOptimize(dd.Redraw(nullptr));
    }

private:
    bool Blitters() const { return mPath == Path::Blitters || mPath == Path::BlittersUnpresented; }

    Path mPath;
    Kavo::KavoAppBase mApp;
    std::unique_ptr<Kavo::MemoryImage> mBackground;
    std::unique_ptr<Kavo::MemoryImage> mSprite;
    int mFrame = 0;
};

// The blitters' row holds SDL's software 3D device beside it, and the two take turns in the same
// run: the ratio and its goal (0.1 of the software renderer's frame) come from those turns.
void TypicalFrame(benchmark::State& state) {
    const auto path = Path(state.range(0));
    VirtualDisplay display;
    if (!display.ready()) {
        state.SkipWithError(display.error().c_str());
        return;
    }
    FrameSetup frame(path);
    if (!frame.Ready()) {
        state.SkipWithError("no accelerated window renderer");
        return;
    }
    for (auto _ : state)
        frame();
    if (path == Path::Blitters) {
        FrameSetup reference(Path::Software3D);
        if (reference.Ready())
            bench::ReportRatio(state, 1, std::ref(frame), std::ref(reference), bench::AtMostTimesReference(0.1));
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
