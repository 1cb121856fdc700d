// One frame of the start-up's logo fade: the 800 x 600 logo picture (from the built archives) drawn at
// half opacity onto the 32-bit screen surface as the logo screen draws it, beside pixman's OVER of the
// same picture through the same opacity onto a buffer of the same format. The start-up draws about 120
// of these while its logos wait. Goal: at most pixman's time.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <memory>
#include <vector>

#include "kavo/app/dd_interface.h"
#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/memory_image.h"
#include "kavo/imagelib/image.h"
#include "kavo/imagelib/image_lib.h"
#include "kavo/imagelib/image_source.h"
#include "platform/video/desktop_mode.h"

#include "support/game_process.h"
#include "support/ratio.h"
#include "support/round_sprite.h"
#include "support/same_work.h"
#include "support/start_up_entries.h"

using namespace Kavo;

namespace {

constexpr int kW = 800, kH = 600;
constexpr int kOpacity = 128; // the fade's half-way frame

std::unique_ptr<ImageLib::Image> Logo() {
    const std::filesystem::path folder = bench::game_program.parent_path();
    for (const bench::ArchiveEntry& e :
         bench::StartUpEntries(START_UP_FILES, {(folder / "main.pak").string(), (folder / "xml.pak").string()}, ".png"))
        if (e.name == "data/images/title/logo_screen.png") {
            ImageLib::MemorySource source(e.bytes.data(), e.bytes.size());
            return ImageLib::ReadPNGImage(source);
        }
    return nullptr;
}

// A headless 32-bit display, its screen-sized surface image over a background, and the logo.
struct LogoScene {
    platform::ScopedDesktopMode desktop{platform::DesktopMode{1920, 1080, platform::PixelFormat::XRGB8888, 60}};
    KavoAppBase app;
    std::unique_ptr<DDImage> screen;
    MemoryImage logo;
    std::vector<uint32_t> background = std::vector<uint32_t>(size_t(kW) * kH);
    bool ready = false;

    LogoScene() {
        app.mWidth = kW;
        app.mHeight = kH;
        app.MakeWindow();
        screen = std::make_unique<DDImage>(app.mDDInterface.get());
        for (size_t i = 0; i < background.size(); ++i)
            background[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
        screen->SetBits(background.data(), kW, kH);
        screen->GenerateDDSurface();
        screen->DeleteAllNonSurfaceData();
        const std::unique_ptr<ImageLib::Image> picture = Logo();
        if (picture == nullptr || picture->GetWidth() != kW || picture->GetHeight() != kH)
            return;
        logo.SetBits(picture->GetBits(), kW, kH);
        ready = true;
    }

    void operator()() {
        const Rect layout(0, 0, kW, kH);
        screen->StretchBlt(&logo, layout, layout, layout, Color(255, 255, 255, kOpacity), DRAWMODE_NORMAL, true);
    }

    // The surface's pixels, rows without the pitch's padding; `from` written back afterwards when given.
    std::vector<uint8_t> Pixels(const std::vector<uint8_t>* from = nullptr) {
        std::vector<uint8_t> bytes(size_t(kW) * kH * 4);
        DDImage::LockedSurface locked(*screen);
        if (!locked)
            return {};
        const SurfaceTarget& t = locked.Canvas().mTarget;
        for (int y = 0; y < kH; ++y) {
            uint8_t* row = t.mFirstPixel + size_t(t.mPitch) * size_t(y);
            std::memcpy(bytes.data() + size_t(kW) * 4 * size_t(y), row, size_t(kW) * 4);
            if (from != nullptr)
                std::memcpy(row, from->data() + size_t(kW) * 4 * size_t(y), size_t(kW) * 4);
        }
        return bytes;
    }
};

// pixman: the logo premultiplied, OVER an x8r8g8b8 buffer through a solid mask of the opacity.
struct PixmanLogo {
    std::vector<uint32_t> logo;
    std::vector<uint32_t> screen = std::vector<uint32_t>(size_t(kW) * kH);
    pixman_image_t* src;
    pixman_image_t* mask;
    pixman_image_t* dst;

    explicit PixmanLogo(MemoryImage& picture)
        : logo(picture.GetBits(), picture.GetBits() + size_t(kW) * kH),
          src((bench::Premultiply(logo), pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, logo.data(), kW * 4))),
          dst(pixman_image_create_bits(PIXMAN_x8r8g8b8, kW, kH, screen.data(), kW * 4)) {
        const pixman_color_t opacity{0, 0, 0, uint16_t(kOpacity * 257)};
        mask = pixman_image_create_solid_fill(&opacity);
    }
    ~PixmanLogo() {
        pixman_image_unref(src);
        pixman_image_unref(mask);
        pixman_image_unref(dst);
    }
    PixmanLogo(const PixmanLogo&) = delete;
    PixmanLogo& operator=(const PixmanLogo&) = delete;
    void operator()() { pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, 0, 0, 0, 0, 0, 0, kW, kH); }
};

// Both blend the same pixels at the same opacity, up to rounding.
constexpr bench::PictureBound kLogoBound{2, 0.01};

void BM_LogoFadeFrame(benchmark::State& state) {
    LogoScene scene;
    if (!scene.ready) {
        state.SkipWithError("the logo picture is not in the built archives");
        return;
    }
    PixmanLogo reference(scene.logo);
    bench::Picture ours;
    ours.fresh = scene.Pixels();
    scene();
    ours.drawn = scene.Pixels(&ours.fresh);
    const bench::Picture theirs =
        bench::DrawnPicture(reference.screen.data(), ours.fresh.data(), ours.fresh.size(), std::ref(reference));
    if (!bench::RequireSamePicture(state, ours, theirs, bench::kXrgb8888, kLogoBound))
        return;
    for (auto _ : state)
        scene();
    state.SetItemsProcessed(state.iterations() * kW * kH);
    bench::ReportRatio(state, 2, std::ref(scene), std::ref(reference), bench::AtMostTimesReference(1));
}
BENCHMARK(BM_LogoFadeFrame)->Unit(benchmark::kMicrosecond);

void BM_LogoFadeFrame_Reference_Pixman(benchmark::State& state) {
    LogoScene scene;
    if (!scene.ready) {
        state.SkipWithError("the logo picture is not in the built archives");
        return;
    }
    PixmanLogo reference(scene.logo);
    for (auto _ : state)
        reference();
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_LogoFadeFrame_Reference_Pixman)->Unit(benchmark::kMicrosecond);

} // namespace
