// Software blitters of memory images, each beside a reference measured in the same run:
// memcpy for the opaque copy, pixman for alpha compositing, scaling and bilinear rotation. Goal of the
// rows beside pixman in the same run (fill, additive, alpha onto a picture with alpha, stretch, shrink, palettised
// stretch, rotation, the typical frame): at most pixman's time.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/memory_image.h"

#include "support/ratio.h"
#include "support/same_work.h"
#include "support/stretch_samples.h"

using namespace Kavo;

namespace {

constexpr int kScreenW = 800;
constexpr int kScreenH = 600;
constexpr int kSprite = 64;

// A round sprite: opaque core, anti-aliased rim, transparent corners.
std::vector<uint32_t> SpritePixels(int size, uint32_t color) {
    std::vector<uint32_t> pixels(static_cast<size_t>(size) * size);
    const double c = (size - 1) / 2.0, r = size / 2.0 - 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double d = std::hypot(x - c, y - c);
            const double cover = std::clamp(r - d + 0.5, 0.0, 1.0);
            pixels[static_cast<size_t>(y) * size + x] = static_cast<uint32_t>(cover * 255) << 24 | (color & 0xFFFFFF);
        }
    return pixels;
}

std::vector<uint32_t> Background() {
    std::vector<uint32_t> pixels(static_cast<size_t>(kScreenW) * kScreenH);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    return pixels;
}

struct Scene {
    KavoAppBase app;
    MemoryImage screen;
    MemoryImage background;
    MemoryImage sprite;
    MemoryImage halfSprite; // every pixel partial alpha
    MemoryImage glyphs;     // a palettised sheet of 16 glyph cells of 10 x 14

    Scene() {
        const std::vector<uint32_t> bg = Background();
        background.SetBits(bg.data(), kScreenW, kScreenH);
        screen.SetBits(bg.data(), kScreenW, kScreenH);
        const std::vector<uint32_t> s = SpritePixels(kSprite, 0x3080C0);
        sprite.SetBits(s.data(), kSprite, kSprite);
        std::vector<uint32_t> half(static_cast<size_t>(kSprite) * kSprite, 0x80C08030);
        halfSprite.SetBits(half.data(), kSprite, kSprite);
        std::vector<uint32_t> sheet(160 * 14);
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 160; ++x) {
                const int cx = x % 10;
                const uint32_t a = (cx == 0 || cx == 9 || y == 0 || y == 13) ? 0 : ((x + y) % 3 == 0 ? 0x80 : 0xFF);
                sheet[static_cast<size_t>(y) * 160 + x] = a << 24 | 0xFFFFFF;
            }
        glyphs.SetBits(sheet.data(), 160, 14);
        glyphs.Palletize();
        // Warm the derived forms and scratch buffers, as a running game has them.
        sprite.GetRLAlphaData();
        halfSprite.GetRLAlphaData();
        glyphs.GetRLAlphaData();
    }
};

Scene& GetScene() {
    static Scene scene;
    return scene;
}

void SetPixels(benchmark::State& state, int64_t perIteration) {
    state.SetItemsProcessed(state.iterations() * perIteration);
}

// Opaque copy of a full screen, and memcpy of the same bytes.
void BM_Blit_OpaqueCopy(benchmark::State& state) {
    Scene& s = GetScene();
    for (auto _ : state) {
        s.screen.Blt(&s.background, 0, 0, Rect(0, 0, kScreenW, kScreenH), Color::White, 0);
        benchmark::ClobberMemory();
    }
    SetPixels(state, kScreenW * kScreenH);
}
BENCHMARK(BM_Blit_OpaqueCopy);

void BM_Blit_OpaqueCopy_Reference_Memcpy(benchmark::State& state) {
    Scene& s = GetScene();
    for (auto _ : state) {
        std::memcpy(s.screen.GetBits(), s.background.GetBits(), static_cast<size_t>(kScreenW) * kScreenH * 4);
        benchmark::ClobberMemory();
    }
    SetPixels(state, kScreenW * kScreenH);
}
BENCHMARK(BM_Blit_OpaqueCopy_Reference_Memcpy);

// 64 x 64 alpha sprites onto the opaque screen: the round sprite and one of partial alpha throughout.
void BlitSprites(benchmark::State& state, MemoryImage& sprite, int mode) {
    Scene& s = GetScene();
    int i = 0;
    for (auto _ : state) {
        const int x = (i * 97) % (kScreenW - kSprite), y = (i * 53) % (kScreenH - kSprite);
        s.screen.Blt(&sprite, x, y, Rect(0, 0, kSprite, kSprite), Color::White, mode);
        ++i;
    }
    SetPixels(state, kSprite * kSprite);
}

void BM_Blit_AlphaSprite(benchmark::State& state) { BlitSprites(state, GetScene().sprite, 0); }
BENCHMARK(BM_Blit_AlphaSprite);
void BM_Blit_AlphaHalf(benchmark::State& state) { BlitSprites(state, GetScene().halfSprite, 0); }
BENCHMARK(BM_Blit_AlphaHalf);

struct PixmanImage {
    pixman_image_t* image;
    explicit PixmanImage(MemoryImage& m)
        : image(pixman_image_create_bits(PIXMAN_a8r8g8b8, m.mWidth, m.mHeight, m.GetBits(), m.mWidth * 4)) {}
    ~PixmanImage() { pixman_image_unref(image); }
    PixmanImage(const PixmanImage&) = delete;
    PixmanImage& operator=(const PixmanImage&) = delete;
};

// pixman wants premultiplied pixels: give it its own premultiplied copy of the picture (of its palette's colours
// for a palettised one).
std::unique_ptr<MemoryImage> Premultiplied(MemoryImage& m) {
    auto copy = std::make_unique<MemoryImage>(m);
    uint32_t* p = copy->GetBits();
    for (size_t i = 0; i < copy->GetPixelCount(); ++i) {
        const uint32_t a = p[i] >> 24;
        auto ch = [&](int shift) { return (((p[i] >> shift) & 0xFF) * a / 255) << shift; };
        p[i] = (a << 24) | ch(16) | ch(8) | ch(0);
    }
    return copy;
}

void PixmanSprites(benchmark::State& state, MemoryImage& sprite) {
    Scene& s = GetScene();
    auto pre = Premultiplied(sprite);
    PixmanImage src(*pre), dst(s.screen);
    int i = 0;
    for (auto _ : state) {
        const int x = (i * 97) % (kScreenW - kSprite), y = (i * 53) % (kScreenH - kSprite);
        pixman_image_composite32(PIXMAN_OP_OVER, src.image, nullptr, dst.image, 0, 0, 0, 0, x, y, kSprite, kSprite);
        ++i;
    }
    SetPixels(state, kSprite * kSprite);
}

// Both sides drawn once onto the background: the reference must draw the picture the row draws, within
// the row's bound.
template <typename Ours, typename Reference>
bool RequireSamePicture(benchmark::State& state, bench::PictureBound bound, Ours ours, Reference reference) {
    Scene& s = GetScene();
    const size_t size = s.screen.GetPixelCount() * 4;
    const bench::Picture a = bench::DrawnPicture(s.screen.GetBits(), s.background.GetBits(), size, ours);
    const bench::Picture b = bench::DrawnPicture(s.screen.GetBits(), s.background.GetBits(), size, reference);
    s.screen.BitsChanged();
    return bench::RequireSamePicture(state, a, b, bench::kArgb8888, bound);
}

// The additive blit beside pixman's ADD of the premultiplied sprite, which is the same sum.
struct SpriteWalk {
    int i = 0;
    int x() const { return (i * 97) % (kScreenW - kSprite); }
    int y() const { return (i * 53) % (kScreenH - kSprite); }
};

struct AdditiveBlit {
    Scene& s = GetScene();
    SpriteWalk walk;
    void operator()() {
        s.screen.Blt(&s.sprite, walk.x(), walk.y(), Rect(0, 0, kSprite, kSprite), Color::White, 1);
        ++walk.i;
    }
};

struct PixmanAdd {
    std::unique_ptr<MemoryImage> pre = Premultiplied(GetScene().sprite);
    PixmanImage src{*pre};
    PixmanImage dst{GetScene().screen};
    SpriteWalk walk;
    void operator()() {
        pixman_image_composite32(PIXMAN_OP_ADD, src.image, nullptr, dst.image, 0, 0, 0, 0, walk.x(), walk.y(), kSprite,
                                 kSprite);
        ++walk.i;
    }
};

// The sum is pixman's up to its rounding of the premultiplied sprite and of the product, one step of a channel,
// on every pixel.
constexpr bench::PictureBound kAdditiveBound{1, 0};

void BM_Blit_Additive(benchmark::State& state) {
    if (!RequireSamePicture(state, kAdditiveBound, AdditiveBlit(), PixmanAdd()))
        return;
    AdditiveBlit blit;
    for (auto _ : state)
        blit();
    SetPixels(state, kSprite * kSprite);
    bench::ReportRatio(state, 200, AdditiveBlit(), PixmanAdd(), bench::AtMostTimesReference(1));
}
BENCHMARK(BM_Blit_Additive);

void BM_Blit_Additive_Reference_PixmanAdd(benchmark::State& state) {
    PixmanAdd add;
    for (auto _ : state)
        add();
    SetPixels(state, kSprite * kSprite);
}
BENCHMARK(BM_Blit_Additive_Reference_PixmanAdd);

void BM_Blit_AlphaSprite_Reference_PixmanOver(benchmark::State& state) { PixmanSprites(state, GetScene().sprite); }
BENCHMARK(BM_Blit_AlphaSprite_Reference_PixmanOver);
void BM_Blit_AlphaHalf_Reference_PixmanOver(benchmark::State& state) { PixmanSprites(state, GetScene().halfSprite); }
BENCHMARK(BM_Blit_AlphaHalf_Reference_PixmanOver);

// The same sprites onto a picture with alpha, as a screen drawn into a picture holds one: an opaque panel on the
// left, transparent black on the right and a translucent band across that. A sheet puts 108 sprites on a grid of 66
// pixels, so that each pixel blends once and the panel's edge runs through a column of them; the picture is refilled
// before each sheet, outside the time, so that every sheet meets the same opaque, transparent-black and partial
// pixels. Goal: at most pixman's time for the same sheet onto the picture premultiplied. Two runs of three on one
// pinned core, blending mixed runs of eight destination pixels pixel by pixel (two divisions each) and in vector
// steps alternately in one session: before, 1.04-1.36 of pixman's time (267-276 us a sheet, pixman's 220-246 us);
// after, 0.51-0.71 (165-178 us, pixman's 217-224 us).
constexpr int kSheetColumns = 12, kSheetRows = 9, kSheetStep = 66;
int SheetX(int i) { return 4 + (i % kSheetColumns) * kSheetStep; }
int SheetY(int i) { return 4 + (i / kSheetColumns) * kSheetStep; }

std::vector<uint32_t> AlphaPicturePixels() {
    std::vector<uint32_t> pixels = Background();
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 424; x < kScreenW; ++x)
            pixels[static_cast<size_t>(y) * kScreenW + x] = y >= 250 && y < 330 ? 0x60A0C0E0u : 0;
    return pixels;
}

struct AlphaPictureScene {
    MemoryImage picture;
    std::vector<uint32_t> fresh = AlphaPicturePixels();
    std::unique_ptr<MemoryImage> premultiplied;
    std::vector<uint32_t> freshPremultiplied;
    AlphaPictureScene() {
        picture.SetBits(fresh.data(), kScreenW, kScreenH);
        premultiplied = Premultiplied(picture);
        freshPremultiplied.assign(premultiplied->GetBits(), premultiplied->GetBits() + premultiplied->GetPixelCount());
    }
};

AlphaPictureScene& GetAlphaPictureScene() {
    static AlphaPictureScene scene;
    return scene;
}

struct SheetOntoAlpha {
    Scene& s = GetScene();
    AlphaPictureScene& p = GetAlphaPictureScene();
    void Refill() { std::memcpy(p.picture.GetBits(), p.fresh.data(), p.fresh.size() * 4); }
    void operator()() {
        for (int i = 0; i < kSheetColumns * kSheetRows; ++i)
            p.picture.Blt(&s.sprite, SheetX(i), SheetY(i), Rect(0, 0, kSprite, kSprite), Color::White, 0);
        benchmark::ClobberMemory();
    }
};

struct PixmanSheetOntoAlpha {
    AlphaPictureScene& p = GetAlphaPictureScene();
    std::unique_ptr<MemoryImage> sprite = Premultiplied(GetScene().sprite);
    PixmanImage src{*sprite};
    PixmanImage dst{*p.premultiplied};
    void Refill() {
        std::memcpy(p.premultiplied->GetBits(), p.freshPremultiplied.data(), p.freshPremultiplied.size() * 4);
    }
    void operator()() {
        for (int i = 0; i < kSheetColumns * kSheetRows; ++i)
            pixman_image_composite32(PIXMAN_OP_OVER, src.image, nullptr, dst.image, 0, 0, 0, 0, SheetX(i), SheetY(i),
                                     kSprite, kSprite);
        benchmark::ClobberMemory();
    }
};

// Compared premultiplied, as pixman keeps its pixels (ours premultiplied by truncation, as its copies are); no pixel
// blends twice in a sheet, so the errors do not add up. Onto transparent black both keep the source alpha and ours
// weighs a channel 255 / 256: one step. Onto opaque pixels ours weighs s / 256 and (256 - s) / 256 where pixman
// weighs s / 255 and (255 - s) / 255, under one step apart before ours truncates, beside pixman's truncated source
// and rounded product: two steps, three for blue truncated in two terms. Onto partial pixels of alpha a, ours
// truncates the new alpha A and the weight 255 s / A, under two steps of a channel apart from s / A, truncates the
// channel and its premultiplication, beside pixman's truncated source and destination and rounded product: five
// steps, six for blue. Every pixel stays within six.
constexpr bench::PictureBound kOntoAlphaBound{6, 0};

bool RequireSameSheet(benchmark::State& state) {
    AlphaPictureScene& p = GetAlphaPictureScene();
    const size_t size = p.fresh.size() * 4;
    bench::Picture ours = bench::DrawnPicture(p.picture.GetBits(), p.fresh.data(), size, SheetOntoAlpha());
    const bench::Picture reference =
        bench::DrawnPicture(p.premultiplied->GetBits(), p.freshPremultiplied.data(), size, PixmanSheetOntoAlpha());
    for (std::vector<uint8_t>* bytes : {&ours.fresh, &ours.drawn}) {
        MemoryImage straight;
        straight.SetBits(reinterpret_cast<const uint32_t*>(bytes->data()), kScreenW, kScreenH);
        const std::unique_ptr<MemoryImage> pre = Premultiplied(straight);
        std::memcpy(bytes->data(), pre->GetBits(), size);
    }
    return bench::RequireSamePicture(state, ours, reference, bench::kArgb8888, kOntoAlphaBound);
}

// Times the sheet's drawing, its picture refilled before each round outside the timing.
template <typename Sheet>
void TimeRefilled(benchmark::State& state, Sheet& sheet) {
    for (auto _ : state) {
        state.PauseTiming();
        sheet.Refill();
        state.ResumeTiming();
        sheet();
    }
    SetPixels(state, kSheetColumns * kSheetRows * kSprite * kSprite);
}

void BM_Blit_AlphaOntoAlpha(benchmark::State& state) {
    if (!RequireSameSheet(state))
        return;
    SheetOntoAlpha sheet;
    TimeRefilled(state, sheet);
    PixmanSheetOntoAlpha reference;
    bench::ReportRefilledRatio(state, sheet, reference, bench::AtMostTimesReference(1));
}
BENCHMARK(BM_Blit_AlphaOntoAlpha)->Unit(benchmark::kMicrosecond);

void BM_Blit_AlphaOntoAlpha_Reference_PixmanOver(benchmark::State& state) {
    PixmanSheetOntoAlpha sheet;
    TimeRefilled(state, sheet);
}
BENCHMARK(BM_Blit_AlphaOntoAlpha_Reference_PixmanOver)->Unit(benchmark::kMicrosecond);

// A 256 x 256 fill of the opaque screen, beside pixman's solid fill: OVER with the premultiplied colour,
// or a plain source fill when opaque.
struct Fill {
    Scene& s = GetScene();
    Color color;
    void operator()() { s.screen.FillRect(Rect(0, 0, 256, 256), color, 0); }
};

struct PixmanFill {
    PixmanImage dst{GetScene().screen};
    pixman_color_t color;
    pixman_op_t op;
    explicit PixmanFill(int alpha)
        : color{uint16_t(40 * alpha / 255 * 257), uint16_t(80 * alpha / 255 * 257), uint16_t(120 * alpha / 255 * 257),
                uint16_t(alpha * 257)},
          op(alpha == 255 ? PIXMAN_OP_SRC : PIXMAN_OP_OVER) {}
    void operator()() {
        const pixman_rectangle16_t rect{0, 0, 256, 256};
        pixman_image_fill_rectangles(op, dst.image, &color, 1, &rect);
    }
};

// The opaque fill writes pixman's colour; the translucent one blends as pixman does up to the rounding of the
// premultiplied colour and of the product, one step of a channel, on every pixel.
constexpr bench::PictureBound kFillBound{1, 0};

void BM_Fill(benchmark::State& state) {
    const int alpha = static_cast<int>(state.range(0));
    if (!RequireSamePicture(state, kFillBound, Fill{GetScene(), Color(40, 80, 120, alpha)}, PixmanFill(alpha)))
        return;
    Fill fill{GetScene(), Color(40, 80, 120, alpha)};
    for (auto _ : state)
        fill();
    SetPixels(state, 256 * 256);
    bench::ReportRatio(state, 10, fill, PixmanFill(alpha), bench::AtMostTimesReference(1));
}
BENCHMARK(BM_Fill)->Arg(255)->Arg(128);

void BM_Fill_Reference_Pixman(benchmark::State& state) {
    PixmanFill fill(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        fill();
        benchmark::ClobberMemory();
    }
    SetPixels(state, 256 * 256);
}
BENCHMARK(BM_Fill_Reference_Pixman)->Arg(255)->Arg(128);

constexpr double kAngle = 0.5235987755982988; // 30 degrees

struct Rotate {
    Scene& s = GetScene();
    void operator()() {
        s.screen.BltRotated(&s.sprite, 200.5f, 150.25f, Rect(0, 0, kSprite, kSprite), Rect(0, 0, kScreenW, kScreenH),
                            Color::White, 0, kAngle, 32, 32);
    }
};

// The stretches and the rotation blend as pixman does up to rounding, and sample the same source pixels
// but where a sample position falls on a pixel's edge.
constexpr bench::PictureBound kStretchBound{8, 0.02};
constexpr bench::PictureBound kRotateBound{8, 0.02};

// pixman's nearest or bilinear OVER of the premultiplied sprite scaled into the same rectangle.
struct Stretch {
    Scene& s = GetScene();
    bool fast;
    void operator()() {
        s.screen.StretchBlt(&s.sprite, Rect(100, 100, 128, 96), Rect(0, 0, kSprite, kSprite),
                            Rect(0, 0, kScreenW, kScreenH), Color::White, 0, fast);
    }
};

struct PixmanStretch {
    std::unique_ptr<MemoryImage> pre = Premultiplied(GetScene().sprite);
    PixmanImage src{*pre};
    PixmanImage dst{GetScene().screen};
    explicit PixmanStretch(bool fast) {
        pixman_f_transform f;
        pixman_f_transform_init_scale(&f, double(kSprite) / 128, double(kSprite) / 96);
        if (fast)
            bench::NearestAsOurs(f, kSprite, kSprite, 128, 96);
        else
            bench::FilteredAsOurs(f, kSprite, kSprite, 128, 96);
        pixman_transform t;
        pixman_transform_from_pixman_f_transform(&t, &f);
        pixman_image_set_transform(src.image, &t);
        pixman_image_set_filter(src.image, fast ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR, nullptr, 0);
    }
    void operator()() {
        pixman_image_composite32(PIXMAN_OP_OVER, src.image, nullptr, dst.image, 0, 0, 0, 0, 100, 100, 128, 96);
    }
};

// Arg: 1 for the unfiltered stretch (beside pixman's nearest scale), 0 for the filtered one (its bilinear scale).
void BM_Stretch(benchmark::State& state) {
    const bool fast = state.range(0) != 0;
    PixmanStretch reference(fast);
    if (!RequireSamePicture(state, kStretchBound, Stretch{GetScene(), fast}, std::ref(reference)))
        return;
    Stretch stretch{GetScene(), fast};
    for (auto _ : state)
        stretch();
    SetPixels(state, 128 * 96);
    bench::ReportRatio(state, 20, stretch, std::ref(reference), bench::AtMostTimesReference(1));
}
BENCHMARK(BM_Stretch)->Arg(0)->Arg(1);

void BM_Stretch_Reference_Pixman(benchmark::State& state) {
    PixmanStretch stretch(state.range(0) != 0);
    for (auto _ : state)
        stretch();
    SetPixels(state, 128 * 96);
}
BENCHMARK(BM_Stretch_Reference_Pixman)->Arg(0)->Arg(1);

// A shrink through the filter: a 256 x 256 picture into 128 x 96, beside pixman's separable convolution with box
// kernels, the same averaging of every source pixel under each destination pixel.
struct ShrinkScene {
    MemoryImage picture;
    std::unique_ptr<MemoryImage> premultiplied;
    ShrinkScene() {
        const std::vector<uint32_t> pixels = SpritePixels(256, 0x3080C0);
        picture.SetBits(pixels.data(), 256, 256);
        premultiplied = Premultiplied(picture);
    }
};

ShrinkScene& GetShrinkScene() {
    static ShrinkScene scene;
    return scene;
}

struct Shrink {
    Scene& s = GetScene();
    MemoryImage& picture = GetShrinkScene().picture;
    void operator()() {
        s.screen.StretchBlt(&picture, Rect(100, 100, 128, 96), Rect(0, 0, 256, 256), Rect(0, 0, kScreenW, kScreenH),
                            Color::White, 0, false);
    }
};

struct PixmanShrink {
    PixmanImage src{*GetShrinkScene().premultiplied};
    PixmanImage dst{GetScene().screen};
    PixmanShrink() {
        const double sx = 256.0 / 128, sy = 256.0 / 96;
        pixman_f_transform f;
        pixman_f_transform_init_scale(&f, sx, sy);
        pixman_transform t;
        pixman_transform_from_pixman_f_transform(&t, &f);
        pixman_image_set_transform(src.image, &t);
        int count = 0;
        pixman_fixed_t* params = pixman_filter_create_separable_convolution(
            &count, pixman_double_to_fixed(sx), pixman_double_to_fixed(sy), PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX,
            PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, 1, 1);
        pixman_image_set_filter(src.image, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, count);
        free(params);
    }
    void operator()() {
        pixman_image_composite32(PIXMAN_OP_OVER, src.image, nullptr, dst.image, 0, 0, 0, 0, 100, 100, 128, 96);
    }
};

void BM_Stretch_Shrink(benchmark::State& state) {
    PixmanShrink reference;
    if (!RequireSamePicture(state, kStretchBound, Shrink{}, std::ref(reference)))
        return;
    Shrink shrink;
    for (auto _ : state)
        shrink();
    SetPixels(state, 128 * 96);
    bench::ReportRatio(state, 20, shrink, std::ref(reference), bench::AtMostTimesReference(1));
}
BENCHMARK(BM_Stretch_Shrink);

void BM_Stretch_Shrink_Reference_PixmanBox(benchmark::State& state) {
    PixmanShrink shrink;
    for (auto _ : state)
        shrink();
    SetPixels(state, 128 * 96);
}
BENCHMARK(BM_Stretch_Shrink_Reference_PixmanBox);

// The sprite palettised, as the game keeps its pictures, stretched as the stretch row does, beside pixman
// stretching an indexed copy whose palette holds the premultiplied colours.
struct PalettisedScene {
    MemoryImage sprite{GetScene().sprite};
    std::vector<uint8_t> indices;
    pixman_indexed_t palette{};
    PalettisedScene() {
        if (!sprite.Palletize())
            return;
        indices.assign(sprite.GetColorIndices(), sprite.GetColorIndices() + sprite.GetPixelCount());
        for (int i = 0; i < 256; ++i) {
            const uint32_t p = sprite.GetColorTable()[i], a = p >> 24;
            auto ch = [&](int shift) { return (((p >> shift) & 0xFF) * a / 255) << shift; };
            palette.rgba[i] = (a << 24) | ch(16) | ch(8) | ch(0);
        }
    }
};

PalettisedScene& GetPalettisedScene() {
    static PalettisedScene scene;
    return scene;
}

struct PalettisedStretch {
    Scene& s = GetScene();
    MemoryImage& sprite = GetPalettisedScene().sprite;
    bool fast;
    void operator()() {
        s.screen.StretchBlt(&sprite, Rect(100, 100, 128, 96), Rect(0, 0, kSprite, kSprite),
                            Rect(0, 0, kScreenW, kScreenH), Color::White, 0, fast);
    }
};

struct PixmanPalettisedStretch {
    pixman_image_t* src;
    PixmanImage dst{GetScene().screen};
    explicit PixmanPalettisedStretch(bool fast) {
        PalettisedScene& p = GetPalettisedScene();
        src = pixman_image_create_bits(PIXMAN_c8, kSprite, kSprite, reinterpret_cast<uint32_t*>(p.indices.data()),
                                       kSprite);
        pixman_image_set_indexed(src, &p.palette);
        pixman_f_transform f;
        pixman_f_transform_init_scale(&f, double(kSprite) / 128, double(kSprite) / 96);
        if (fast)
            bench::NearestAsOurs(f, kSprite, kSprite, 128, 96);
        else
            bench::FilteredAsOurs(f, kSprite, kSprite, 128, 96);
        pixman_transform t;
        pixman_transform_from_pixman_f_transform(&t, &f);
        pixman_image_set_transform(src, &t);
        pixman_image_set_filter(src, fast ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR, nullptr, 0);
    }
    ~PixmanPalettisedStretch() { pixman_image_unref(src); }
    PixmanPalettisedStretch(const PixmanPalettisedStretch&) = delete;
    PixmanPalettisedStretch& operator=(const PixmanPalettisedStretch&) = delete;
    void operator()() {
        pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst.image, 0, 0, 0, 0, 100, 100, 128, 96);
    }
};

// Arg: 1 for the unfiltered stretch (beside pixman's nearest scale), 0 for the filtered one (its bilinear scale).
void BM_Stretch_Palettised(benchmark::State& state) {
    const bool fast = state.range(0) != 0;
    if (!GetPalettisedScene().sprite.GetColorTable()) {
        state.SkipWithError("the sprite did not palettise");
        return;
    }
    PixmanPalettisedStretch reference(fast);
    if (!RequireSamePicture(state, kStretchBound, PalettisedStretch{GetScene(), GetPalettisedScene().sprite, fast},
                            std::ref(reference)))
        return;
    PalettisedStretch stretch{GetScene(), GetPalettisedScene().sprite, fast};
    for (auto _ : state)
        stretch();
    SetPixels(state, 128 * 96);
    bench::ReportRatio(state, 20, stretch, std::ref(reference), bench::AtMostTimesReference(1));
}
BENCHMARK(BM_Stretch_Palettised)->Arg(0)->Arg(1);

void BM_Stretch_Palettised_Reference_Pixman(benchmark::State& state) {
    PixmanPalettisedStretch stretch(state.range(0) != 0);
    for (auto _ : state)
        stretch();
    SetPixels(state, 128 * 96);
}
BENCHMARK(BM_Stretch_Palettised_Reference_Pixman)->Arg(0)->Arg(1);

// The sprite's pixman image set to sample as BltRotated draws it at (x, y), turned by `angle` about its centre:
// bilinear, destination to source. The turned blit samples at whole coordinates where pixman samples at pixel
// centres: half a pixel back on the screen, half a pixel on in the sprite.
void TurnAsBltRotated(pixman_image_t* image, double x, double y, double angle) {
    pixman_f_transform f;
    pixman_f_transform_init_translate(&f, -32 - x - 0.5, -32 - y - 0.5);
    pixman_f_transform_rotate(&f, nullptr, std::cos(angle), std::sin(angle));
    pixman_f_transform_translate(&f, nullptr, 32 + 0.5, 32 + 0.5);
    pixman_transform t;
    pixman_transform_from_pixman_f_transform(&t, &f);
    pixman_image_set_transform(image, &t);
    pixman_image_set_filter(image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
}

// pixman's bilinear OVER of the premultiplied sprite, rotated about its centre to the same place: the
// transform is in screen coordinates, so the source origin is the box's own corner.
struct PixmanRotate {
    std::unique_ptr<MemoryImage> pre = Premultiplied(GetScene().sprite);
    PixmanImage src{*pre};
    PixmanImage dst{GetScene().screen};
    PixmanRotate() { TurnAsBltRotated(src.image, 200.5, 150.25, kAngle); }
    void operator()() {
        pixman_image_composite32(PIXMAN_OP_OVER, src.image, nullptr, dst.image, 187, 137, 0, 0, 187, 137, 91, 91);
    }
};

void BM_Rotate(benchmark::State& state) {
    if (!RequireSamePicture(state, kRotateBound, Rotate(), PixmanRotate()))
        return;
    Rotate rotate;
    for (auto _ : state)
        rotate();
    SetPixels(state, kSprite * kSprite);
    bench::ReportRatio(state, 20, Rotate(), PixmanRotate(), bench::AtMostTimesReference(1));
}
BENCHMARK(BM_Rotate);

void BM_Rotate_Reference_PixmanBilinear(benchmark::State& state) {
    PixmanRotate rotate;
    for (auto _ : state)
        rotate();
    SetPixels(state, kSprite * kSprite);
}
BENCHMARK(BM_Rotate_Reference_PixmanBilinear);

// A typical 800 x 600 frame: opaque background, 300 alpha sprites, 20 rotated sprites, 1,000 glyphs.
int FrameSpriteX(int i) { return (i * 97) % (kScreenW - kSprite); }
int FrameSpriteY(int i) { return (i * 53) % (kScreenH - kSprite); }
int FrameTurnedX(int i) { return 40 + i * 35; }
int FrameTurnedY(int i) { return 300 + i * 7; }
double FrameTurn(int i) { return 0.1 * i; }
int FrameGlyphX(int i) { return 10 + (i % 70) * 11; }
int FrameGlyphY(int i) { return 20 + (i / 70) * 16; }
int FrameGlyphCell(int i) { return (i % 16) * 10; }

void DrawTypicalFrame() {
    Scene& s = GetScene();
    const Rect screen(0, 0, kScreenW, kScreenH);
    s.screen.Blt(&s.background, 0, 0, screen, Color::White, 0);
    for (int i = 0; i < 300; ++i)
        s.screen.Blt(&s.sprite, FrameSpriteX(i), FrameSpriteY(i), Rect(0, 0, kSprite, kSprite), Color::White, 0);
    for (int i = 0; i < 20; ++i)
        s.screen.BltRotated(&s.sprite, static_cast<float>(FrameTurnedX(i)), static_cast<float>(FrameTurnedY(i)),
                            Rect(0, 0, kSprite, kSprite), screen, Color::White, 0, FrameTurn(i), 32, 32);
    for (int i = 0; i < 1000; ++i)
        s.screen.Blt(&s.glyphs, FrameGlyphX(i), FrameGlyphY(i), Rect(FrameGlyphCell(i), 0, 10, 14), Color::White, 0);
    benchmark::ClobberMemory();
}

// The same frame through pixman: the background copied, the premultiplied sprite and glyph sheet laid
// OVER it, and the turned sprites as the rotation row turns one, each in the box its turn can reach.
struct PixmanTypicalFrame {
    std::unique_ptr<MemoryImage> sprite = Premultiplied(GetScene().sprite);
    std::unique_ptr<MemoryImage> glyphs = Premultiplied(GetScene().glyphs);
    PixmanImage background{GetScene().background};
    PixmanImage dst{GetScene().screen};
    PixmanImage spriteImage{*sprite};
    PixmanImage glyphImage{*glyphs};
    std::vector<std::unique_ptr<PixmanImage>> turned;
    PixmanTypicalFrame() {
        for (int i = 0; i < 20; ++i)
            TurnAsBltRotated(turned.emplace_back(std::make_unique<PixmanImage>(*sprite))->image, FrameTurnedX(i),
                             FrameTurnedY(i), FrameTurn(i));
    }
    void operator()() {
        pixman_image_composite32(PIXMAN_OP_SRC, background.image, nullptr, dst.image, 0, 0, 0, 0, 0, 0, kScreenW,
                                 kScreenH);
        for (int i = 0; i < 300; ++i)
            pixman_image_composite32(PIXMAN_OP_OVER, spriteImage.image, nullptr, dst.image, 0, 0, 0, 0,
                                     FrameSpriteX(i), FrameSpriteY(i), kSprite, kSprite);
        // A sprite turned about its centre stays within half its diagonal of it.
        constexpr int kReach = 46;
        for (int i = 0; i < 20; ++i) {
            const int x = FrameTurnedX(i) + 32 - kReach, y = FrameTurnedY(i) + 32 - kReach;
            pixman_image_composite32(PIXMAN_OP_OVER, turned[size_t(i)]->image, nullptr, dst.image, x, y, 0, 0, x, y,
                                     2 * kReach, 2 * kReach);
        }
        for (int i = 0; i < 1000; ++i)
            pixman_image_composite32(PIXMAN_OP_OVER, glyphImage.image, nullptr, dst.image, FrameGlyphCell(i), 0, 0,
                                     0, FrameGlyphX(i), FrameGlyphY(i), 10, 14);
        benchmark::ClobberMemory();
    }
};

// The sprites blend as pixman's do up to rounding; the turned ones as the rotation row's.
constexpr bench::PictureBound kFrameBound{8, 0.02};

// Goal: at most pixman's time for the same frame.
void BM_TypicalFrame(benchmark::State& state) {
    PixmanTypicalFrame reference;
    if (!RequireSamePicture(state, kFrameBound, DrawTypicalFrame, std::ref(reference)))
        return;
    for (auto _ : state)
        DrawTypicalFrame();
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    bench::ReportRatio(state, 3, DrawTypicalFrame, std::ref(reference), bench::AtMostTimesReference(1));
}
BENCHMARK(BM_TypicalFrame)->Unit(benchmark::kMicrosecond);

void BM_TypicalFrame_Reference_Pixman(benchmark::State& state) {
    PixmanTypicalFrame frame;
    for (auto _ : state)
        frame();
}
BENCHMARK(BM_TypicalFrame_Reference_Pixman)->Unit(benchmark::kMicrosecond);

} // namespace
