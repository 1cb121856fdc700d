// Rotated and stretched blits straight into 32-bit and 5-6-5 surfaces, each
// beside pixman's affine composite onto a buffer of the same format (goal: at most pixman's time).
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "kavo/app/dd_interface.h"
#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/dd_image.h"
#include "platform/video/desktop_mode.h"

#include "support/ratio.h"
#include "support/same_work.h"
#include "support/round_sprite.h"

using namespace Kavo;
using bench::kScreenH;
using bench::kScreenW;
using bench::kSprite;
using bench::Premultiply;
using bench::SpritePixels;

namespace {

constexpr int kStretched = 160;
constexpr double kAngle = 0.5235987755982988; // 30 degrees

// A headless display of 32 or 16 bits, an opaque screen-sized surface image and the sprite.
struct SurfaceScene {
    platform::ScopedDesktopMode desktop;
    KavoAppBase app;
    std::unique_ptr<DDImage> screen;
    MemoryImage sprite;

    explicit SurfaceScene(int bits)
        : desktop(platform::DesktopMode{
              1920, 1080, bits == 16 ? platform::PixelFormat::RGB565 : platform::PixelFormat::XRGB8888, 60}),
          sprite(nullptr) {
        app.mWidth = kScreenW;
        app.mHeight = kScreenH;
        app.MakeWindow();
        screen = std::make_unique<DDImage>(app.mDDInterface.get());
        std::vector<uint32_t> background(size_t(kScreenW) * kScreenH);
        for (size_t i = 0; i < background.size(); ++i)
            background[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
        screen->SetBits(background.data(), kScreenW, kScreenH);
        screen->GenerateDDSurface();
        screen->DeleteAllNonSurfaceData();
        const std::vector<uint32_t> s = SpritePixels();
        sprite.SetBits(s.data(), kSprite, kSprite);
    }
};

void SetPixels(benchmark::State& state, int64_t perIteration) {
    state.SetItemsProcessed(state.iterations() * perIteration);
}

// pixman: a premultiplied copy of the sprite composited OVER a screen buffer of the same format.
struct PixmanScene {
    std::vector<uint32_t> spritePixels;
    std::vector<uint32_t> screenPixels; // 16-bit formats use the first half
    pixman_image_t* sprite;
    pixman_image_t* screen;

    explicit PixmanScene(int bits)
        : spritePixels(SpritePixels()), screenPixels(size_t(kScreenW) * kScreenH, 0x00406080u) {
        Premultiply(spritePixels);
        sprite = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSprite, kSprite, spritePixels.data(), kSprite * 4);
        screen = bits == 16
                     ? pixman_image_create_bits(PIXMAN_r5g6b5, kScreenW, kScreenH, screenPixels.data(), kScreenW * 2)
                     : pixman_image_create_bits(PIXMAN_x8r8g8b8, kScreenW, kScreenH, screenPixels.data(), kScreenW * 4);
    }
    ~PixmanScene() {
        pixman_image_unref(sprite);
        pixman_image_unref(screen);
    }
    PixmanScene(const PixmanScene&) = delete;
    PixmanScene& operator=(const PixmanScene&) = delete;

    void SetTransform(const pixman_f_transform& f, pixman_filter_t filter) {
        pixman_transform t;
        pixman_transform_from_pixman_f_transform(&t, &f);
        pixman_image_set_transform(sprite, &t);
        pixman_image_set_filter(sprite, filter, nullptr, 0);
    }
};

// One iteration of each row and of its reference, on scenes built once.
struct SurfaceRotate {
    SurfaceScene& s;
    void operator()() {
        s.screen->BltRotated(&s.sprite, 200.5f, 150.25f, Rect(0, 0, kSprite, kSprite), Rect(0, 0, kScreenW, kScreenH),
                             Color::White, DRAWMODE_NORMAL, kAngle, 32, 32);
    }
};

struct SurfaceStretch {
    SurfaceScene& s;
    void operator()() {
        s.screen->StretchBlt(&s.sprite, Rect(300, 200, kStretched, kStretched), Rect(0, 0, kSprite, kSprite),
                             Rect(0, 0, kScreenW, kScreenH), Color::White, DRAWMODE_NORMAL, true);
    }
};

struct PixmanRotate {
    PixmanScene& s;
    explicit PixmanRotate(PixmanScene& scene) : s(scene) {
        // Destination to source, about the sprite's centre.
        pixman_f_transform f;
        // The turned blit samples at whole coordinates where pixman samples at pixel centres: half a pixel
        // back on the screen, half a pixel on in the sprite.
        pixman_f_transform_init_translate(&f, -32 - 200.5 - 0.5, -32 - 150.25 - 0.5);
        pixman_f_transform_rotate(&f, nullptr, std::cos(kAngle), std::sin(kAngle));
        pixman_f_transform_translate(&f, nullptr, 32 + 0.5, 32 + 0.5);
        s.SetTransform(f, PIXMAN_FILTER_BILINEAR);
    }
    void operator()() {
        // The transform is in screen coordinates: the source origin is the box's own corner.
        pixman_image_composite32(PIXMAN_OP_OVER, s.sprite, nullptr, s.screen, 187, 137, 0, 0, 187, 137, 91, 91);
    }
};

struct PixmanStretch {
    PixmanScene& s;
    explicit PixmanStretch(PixmanScene& scene) : s(scene) {
        pixman_f_transform f;
        const double step = double(kSprite) / kStretched;
        pixman_f_transform_init_scale(&f, step, step);
        // The surface's unfiltered stretch takes destination pixel j from source pixel j * step, in 16.16 fixed
        // point, where pixman's nearest samples take (j + 0.5) * step: moved back by half a step each way, both read
        // the same source pixels.
        pixman_f_transform_translate(&f, nullptr, -step / 2, -step / 2);
        s.SetTransform(f, PIXMAN_FILTER_NEAREST);
    }
    void operator()() {
        pixman_image_composite32(PIXMAN_OP_OVER, s.sprite, nullptr, s.screen, 0, 0, 0, 0, 300, 200, kStretched,
                                 kStretched);
    }
};

// The surface's pixels as rows of `width` pixels without the pitch's padding.
std::vector<uint8_t> SurfaceBytes(SurfaceScene& scene) {
    DDImage::LockedSurface locked(*scene.screen);
    if (!locked)
        return {};
    const SurfaceTarget& t = locked.Canvas().mTarget;
    const size_t row = size_t(kScreenW) * size_t(t.mBitsPerPixel / 8);
    std::vector<uint8_t> bytes(row * kScreenH);
    for (int y = 0; y < kScreenH; ++y)
        std::memcpy(bytes.data() + row * size_t(y), t.mFirstPixel + size_t(t.mPitch) * size_t(y), row);
    return bytes;
}

// The surface's picture before and after one call of `ours`; the surface is left as it was.
template <typename Ours>
bench::Picture SurfacePicture(SurfaceScene& scene, Ours& ours) {
    bench::Picture picture;
    picture.fresh = SurfaceBytes(scene);
    ours();
    picture.drawn = SurfaceBytes(scene);
    DDImage::LockedSurface locked(*scene.screen);
    if (locked) {
        const SurfaceTarget& t = locked.Canvas().mTarget;
        const size_t row = picture.fresh.size() / kScreenH;
        for (int y = 0; y < kScreenH; ++y)
            std::memcpy(t.mFirstPixel + size_t(t.mPitch) * size_t(y), picture.fresh.data() + row * size_t(y), row);
    }
    return picture;
}

// The rotation's bilinear samples and both blends are pixman's up to rounding: 9 of 255 at most.
constexpr bench::PictureBound kTransformBound{9, 0.02};
// Onto 16-bit pixels the surface's blend is the format's own: the source packed to 5 bits (truncated), plus the
// destination scaled by (256 - alpha) >> 3 thirty-seconds (truncated), each term under its exact share by less
// than one step, and the weight's cut to 32 steps keeping up to 8/256 less of a destination of at most 31 steps,
// under one step more. Ours is thus under the exact blend by less than three steps and pixman, which rounds its
// products and truncates once to 5 bits, by less than one: they part by at most two steps of a 5-bit channel.
constexpr bench::PictureBound kTransformBound16{bench::StepsOfChannel(5, 2) - 1, 0.02};

// A row, its ratio beside its reference (one scene each, shared by both timings), after the reference
// was seen to draw the row's picture onto the surface's own pixels.
template <typename Ours, typename Reference>
void RowWithRatio(benchmark::State& state, int64_t pixels) {
    const int bits = int(state.range(0));
    SurfaceScene scene(bits);
    PixmanScene reference(bits);
    Ours ours{scene};
    Reference once(reference);
    const bench::Picture drawn = SurfacePicture(scene, ours);
    const bench::Picture referenceDrawn =
        bench::DrawnPicture(reference.screenPixels.data(), drawn.fresh.data(), drawn.fresh.size(), once);
    if (!bench::RequireSamePicture(state, drawn, referenceDrawn, bits == 16 ? bench::kRgb565 : bench::kXrgb8888,
                                   bits == 16 ? kTransformBound16 : kTransformBound))
        return;
    for (auto _ : state)
        ours();
    SetPixels(state, pixels);
    bench::ReportRatio(state, 20, ours, Reference(reference), bench::AtMostTimesReference(1));
}

template <typename Reference>
void ReferenceRow(benchmark::State& state, int64_t pixels) {
    PixmanScene scene(int(state.range(0)));
    Reference reference(scene);
    for (auto _ : state)
        reference();
    SetPixels(state, pixels);
}

void BM_SurfaceRotate(benchmark::State& state) {
    RowWithRatio<SurfaceRotate, PixmanRotate>(state, kSprite * kSprite);
}
BENCHMARK(BM_SurfaceRotate)->ArgName("bits")->Arg(32)->Arg(16);

void BM_SurfaceStretch(benchmark::State& state) {
    RowWithRatio<SurfaceStretch, PixmanStretch>(state, kStretched * kStretched);
}
BENCHMARK(BM_SurfaceStretch)->ArgName("bits")->Arg(32)->Arg(16);

void BM_SurfaceRotate_Reference_PixmanBilinear(benchmark::State& state) {
    ReferenceRow<PixmanRotate>(state, kSprite * kSprite);
}
BENCHMARK(BM_SurfaceRotate_Reference_PixmanBilinear)->ArgName("bits")->Arg(32)->Arg(16);

void BM_SurfaceStretch_Reference_PixmanNearest(benchmark::State& state) {
    ReferenceRow<PixmanStretch>(state, kStretched * kStretched);
}
BENCHMARK(BM_SurfaceStretch_Reference_PixmanNearest)->ArgName("bits")->Arg(32)->Arg(16);

} // namespace
