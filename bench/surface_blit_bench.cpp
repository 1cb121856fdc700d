// Surface loops on 32-bit and 5-6-5 surfaces of a screen's size: the rectangle fill and the
// alpha blit of a round sprite and of one with partial alpha throughout, beside the memory image's
// own fill and blit and pixman on the same sizes and formats, measured in the same run. Goal of the
// rows beside pixman: at most pixman's time.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kavo/graphics/memory_image.h"
#include "kavo/graphics/surface_blt.h"
#include "kavo/graphics/surface_fill.h"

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

constexpr int kFill = 256;

// A screen-sized surface of 16 or 32 bits with rows padded to 64 bytes, as the display makes them.
struct BenchSurface {
    explicit BenchSurface(int bits)
        : bytesPerPixel(bits / 8),
          pitch((kScreenW * bytesPerPixel + 63) / 64 * 64),
          bytes(size_t(pitch) * kScreenH, 0x40) {
        if (bits == 16)
            display.SetPixelFormat(16, 0xF800, 0x07E0, 0x001F);
        else
            display.SetPixelFormat(32, 0x00FF0000, 0x0000FF00, 0x000000FF);
        for (int c = 0; c < 3; ++c)
            saturate[c] = BuildSaturationTable(c == 0   ? display.mRedBits
                                               : c == 1 ? display.mGreenBits
                                                        : display.mBlueBits);
        platform::DDSURFACEDESC desc;
        desc.dwWidth = kScreenW;
        desc.dwHeight = kScreenH;
        desc.lPitch = pitch;
        desc.lpSurface = bytes.data();
        desc.ddpfPixelFormat.dwRGBBitCount = uint32_t(bits);
        desc.ddpfPixelFormat.dwRBitMask = display.mRedMask;
        desc.ddpfPixelFormat.dwGBitMask = display.mGreenMask;
        desc.ddpfPixelFormat.dwBBitMask = display.mBlueMask;
        canvas = MakeSurfaceCanvas(desc, display, saturate[0].data(), saturate[1].data(), saturate[2].data(), true);
        pixman = pixman_image_create_bits(bits == 16 ? PIXMAN_r5g6b5 : PIXMAN_x8r8g8b8, kScreenW, kScreenH,
                                          reinterpret_cast<uint32_t*>(bytes.data()), pitch);
    }
    ~BenchSurface() { pixman_image_unref(pixman); }

    int bytesPerPixel;
    int pitch;
    std::vector<uint8_t> bytes;
    NativeDisplay display;
    std::vector<int> saturate[3];
    SurfaceCanvas canvas;
    pixman_image_t* pixman;
};

BenchSurface& Surface(int bits) {
    static BenchSurface s16(16), s32(32);
    return bits == 16 ? s16 : s32;
}

struct Sprite {
    MemoryImage image;
    SurfaceBltSource source[2]; // 16 and 32 bits
    pixman_image_t* premultiplied;
    std::vector<uint32_t> premultipliedPixels;

    explicit Sprite(const std::vector<uint32_t>& pixels) {
        image.SetBits(pixels.data(), kSprite, kSprite);
        for (int i = 0; i < 2; ++i) {
            // Each display gets its own native copy, made once as a running game keeps it.
            MemoryImage copy(image);
            const uint32_t* native = copy.GetNativeAlphaData(Surface(i == 0 ? 16 : 32).display);
            natives[i].assign(native, native + copy.GetPixelCount());
            runs.assign(copy.GetRLAlphaData(), copy.GetRLAlphaData() + copy.GetPixelCount());
            source[i].mWidth = source[i].mHeight = kSprite;
            source[i].mNative = natives[i].data();
            source[i].mRuns = runs.data();
        }
        premultipliedPixels = pixels;
        Premultiply(premultipliedPixels);
        premultiplied =
            pixman_image_create_bits(PIXMAN_a8r8g8b8, kSprite, kSprite, premultipliedPixels.data(), kSprite * 4);
    }
    std::vector<uint32_t> natives[2];
    std::vector<uint8_t> runs;
};

Sprite& GetSprite() {
    static Sprite sprite(SpritePixels());
    return sprite;
}

Sprite& GetHalfSprite() {
    static Sprite sprite(std::vector<uint32_t>(size_t(kSprite) * kSprite, 0x80C08030u));
    return sprite;
}

MemoryImage& MemoryScreen() {
    static MemoryImage screen = [] {
        MemoryImage m;
        const std::vector<uint32_t> bits(size_t(kScreenW) * kScreenH, 0xFF404040u);
        m.SetBits(bits.data(), kScreenW, kScreenH);
        return m;
    }();
    return screen;
}

void Items(benchmark::State& state, int64_t perIteration) {
    state.SetItemsProcessed(state.iterations() * perIteration);
}

// The surfaces' blends are pixman's up to rounding: a step of a 5-bit channel (about 8 of 255) at most.
constexpr bench::PictureBound kSurfaceBound{9, 0.02};

// Both sides drawn once onto the same fresh surface bytes: the reference must change the pixels the row does.
// The surfaces are shared by the rows, so they hold what the last row drew: a fill of the colour already
// there changes nothing. The check draws on bytes no row draws, and the surface gets its own back after.
template <typename Ours, typename Reference>
bool SameWork(benchmark::State& state, BenchSurface& s, Ours ours, Reference reference,
              bench::PictureBound bound = kSurfaceBound) {
    const std::vector<uint8_t> kept = s.bytes;
    std::fill(s.bytes.begin(), s.bytes.end(), uint8_t(0x21));
    const bool same =
        bench::RequireSamePicture(state, s.bytes.data(), s.bytes.size(),
                                  s.bytesPerPixel == 2 ? bench::kRgb565 : bench::kXrgb8888, bound, ours, reference);
    std::copy(kept.begin(), kept.end(), s.bytes.begin());
    return same;
}

// pixman's fill of the same rectangle: the colour premultiplied by pixman's rule, opaque fills a plain source fill.
struct PixmanFill {
    BenchSurface& s;
    pixman_op_t op;
    pixman_color_t color;
    PixmanFill(int bits, int alpha, pixman_op_t blend)
        : s(Surface(bits)),
          op(alpha == 255 && blend == PIXMAN_OP_OVER ? PIXMAN_OP_SRC : blend),
          color{Premultiply(40, alpha), Premultiply(80, alpha), Premultiply(120, alpha), uint16_t(alpha * 257)} {}
    static uint16_t Premultiply(int v, int alpha) { return uint16_t(v * alpha / 255 * 257); }
    void operator()() {
        const pixman_rectangle16_t rect{100, 100, kFill, kFill};
        pixman_image_fill_rectangles(op, s.pixman, &color, 1, &rect);
        benchmark::ClobberMemory();
    }
};

// Args: bits per pixel, colour alpha.
void BM_SurfaceFill(benchmark::State& state) {
    const int bits = int(state.range(0)), alpha = int(state.range(1));
    BenchSurface& s = Surface(bits);
    const Color color(40, 80, 120, alpha);
    auto fill = [&] {
        FillSurfaceNormal(s.canvas, Rect(100, 100, kFill, kFill), color);
        benchmark::ClobberMemory();
    };
    PixmanFill reference(bits, alpha, PIXMAN_OP_OVER);
    if (!SameWork(state, s, fill, reference))
        return;
    for (auto _ : state)
        fill();
    Items(state, kFill * kFill);
    bench::ReportRatio(state, 10, fill, reference, bench::AtMostTimesReference(1));
}
BENCHMARK(BM_SurfaceFill)->Args({32, 255})->Args({32, 128})->Args({16, 255})->Args({16, 128});

// The additive fill beside pixman's ADD of the premultiplied colour, the same sum.
void BM_SurfaceFill_Additive(benchmark::State& state) {
    const int bits = int(state.range(0));
    BenchSurface& s = Surface(bits);
    const Color color(40, 80, 120, 128);
    auto fill = [&] {
        FillSurfaceAdditive(s.canvas, Rect(100, 100, kFill, kFill), color);
        benchmark::ClobberMemory();
    };
    PixmanFill reference(bits, 128, PIXMAN_OP_ADD);
    if (!SameWork(state, s, fill, reference))
        return;
    for (auto _ : state)
        fill();
    Items(state, kFill * kFill);
    bench::ReportRatio(state, 10, fill, reference, bench::AtMostTimesReference(1));
}
BENCHMARK(BM_SurfaceFill_Additive)->Arg(32)->Arg(16);

void BM_SurfaceFill_Additive_Reference_PixmanAdd(benchmark::State& state) {
    PixmanFill fill(int(state.range(0)), 128, PIXMAN_OP_ADD);
    for (auto _ : state)
        fill();
    Items(state, kFill * kFill);
}
BENCHMARK(BM_SurfaceFill_Additive_Reference_PixmanAdd)->Arg(32)->Arg(16);

void BM_SurfaceFill_Reference_MemoryImage(benchmark::State& state) {
    MemoryImage& m = MemoryScreen();
    const Color color(40, 80, 120, int(state.range(0)));
    for (auto _ : state)
        m.FillRect(Rect(100, 100, kFill, kFill), color, 0);
    Items(state, kFill * kFill);
}
BENCHMARK(BM_SurfaceFill_Reference_MemoryImage)->Arg(255)->Arg(128);

void BM_SurfaceFill_Reference_Pixman(benchmark::State& state) {
    PixmanFill fill(int(state.range(0)), int(state.range(1)), PIXMAN_OP_OVER);
    for (auto _ : state)
        fill();
    Items(state, kFill * kFill);
}
BENCHMARK(BM_SurfaceFill_Reference_Pixman)->Args({32, 255})->Args({32, 128})->Args({16, 255})->Args({16, 128});

// 64 x 64 sprites walked over the screen: the run-length road.
void WalkSprites(benchmark::State& state, const Sprite& sprite) {
    const int bits = int(state.range(0));
    BenchSurface& s = Surface(bits);
    const SurfaceBltSource& source = sprite.source[bits == 16 ? 0 : 1];
    int i = 0;
    for (auto _ : state) {
        const int x = (i * 97) % (kScreenW - kSprite), y = (i * 53) % (kScreenH - kSprite);
        BltSurfaceAlpha(s.canvas, source, x, y, Rect(0, 0, kSprite, kSprite), Color::White, false);
        ++i;
    }
    Items(state, kSprite * kSprite);
}

void BM_SurfaceAlphaBlit(benchmark::State& state) { WalkSprites(state, GetSprite()); }
BENCHMARK(BM_SurfaceAlphaBlit)->Arg(32)->Arg(16);
void BM_SurfaceAlphaBlit_Half(benchmark::State& state) { WalkSprites(state, GetHalfSprite()); }
BENCHMARK(BM_SurfaceAlphaBlit_Half)->Arg(32)->Arg(16);

// The tinted blit beside pixman's OVER through a solid mask of the colour's alpha.
const Color kTint(255, 200, 100, 200);

struct TintedBlit {
    BenchSurface& s;
    const SurfaceBltSource& source;
    int i = 0;
    TintedBlit(int bits) : s(Surface(bits)), source(GetSprite().source[bits == 16 ? 0 : 1]) {}
    void operator()() {
        BltSurfaceAlpha(s.canvas, source, (i * 97) % (kScreenW - kSprite), (i * 53) % (kScreenH - kSprite),
                        Rect(0, 0, kSprite, kSprite), kTint, false);
        ++i;
    }
};

// The sprite with its colours multiplied by the tint's (c * k / 256), as the tinted blit multiplies them,
// premultiplied: made once, beforehand.
pixman_image_t* TintedSprite() {
    static std::vector<uint32_t> pixels;
    static pixman_image_t* image = [] {
        pixels = SpritePixels();
        for (uint32_t& p : pixels) {
            const auto channel = [&](int shift, int k) { return (p >> shift & 0xFF) * uint32_t(k) / 256 << shift; };
            p = (p & 0xFF000000u) | channel(16, kTint.mRed) | channel(8, kTint.mGreen) | channel(0, kTint.mBlue);
        }
        Premultiply(pixels);
        return pixman_image_create_bits(PIXMAN_a8r8g8b8, kSprite, kSprite, pixels.data(), kSprite * 4);
    }();
    return image;
}

// pixman's OVER of the tinted sprite through the tint's alpha.
struct PixmanMaskedOver {
    BenchSurface& s;
    pixman_image_t* mask;
    int i = 0;
    explicit PixmanMaskedOver(int bits) : s(Surface(bits)) {
        const pixman_color_t alpha{0, 0, 0, uint16_t(kTint.mAlpha * 257)};
        mask = pixman_image_create_solid_fill(&alpha);
    }
    PixmanMaskedOver(const PixmanMaskedOver& other) : s(other.s), mask(pixman_image_ref(other.mask)), i(other.i) {}
    PixmanMaskedOver& operator=(const PixmanMaskedOver&) = delete;
    ~PixmanMaskedOver() { pixman_image_unref(mask); }
    void operator()() {
        pixman_image_composite32(PIXMAN_OP_OVER, TintedSprite(), mask, s.pixman, 0, 0, 0, 0,
                                 (i * 97) % (kScreenW - kSprite), (i * 53) % (kScreenH - kSprite), kSprite, kSprite);
        ++i;
    }
};

void BM_SurfaceAlphaBlit_Tinted(benchmark::State& state) {
    const int bits = int(state.range(0));
    if (!SameWork(state, Surface(bits), TintedBlit(bits), PixmanMaskedOver(bits)))
        return;
    TintedBlit blit(bits);
    for (auto _ : state)
        blit();
    Items(state, kSprite * kSprite);
    bench::ReportRatio(state, 200, TintedBlit(bits), PixmanMaskedOver(bits), bench::AtMostTimesReference(1));
}
BENCHMARK(BM_SurfaceAlphaBlit_Tinted)->Arg(32)->Arg(16);

void BM_SurfaceAlphaBlit_Tinted_Reference_PixmanMaskedOver(benchmark::State& state) {
    PixmanMaskedOver over(int(state.range(0)));
    for (auto _ : state)
        over();
    Items(state, kSprite * kSprite);
}
BENCHMARK(BM_SurfaceAlphaBlit_Tinted_Reference_PixmanMaskedOver)->Arg(32)->Arg(16);

void BM_SurfaceAlphaBlit_Reference_MemoryImage(benchmark::State& state) {
    MemoryImage& m = MemoryScreen();
    MemoryImage& sprite = GetSprite().image;
    sprite.GetRLAlphaData();
    int i = 0;
    for (auto _ : state) {
        const int x = (i * 97) % (kScreenW - kSprite), y = (i * 53) % (kScreenH - kSprite);
        m.Blt(&sprite, x, y, Rect(0, 0, kSprite, kSprite), Color::White, 0);
        ++i;
    }
    Items(state, kSprite * kSprite);
}
BENCHMARK(BM_SurfaceAlphaBlit_Reference_MemoryImage);

void PixmanSprites(benchmark::State& state, const Sprite& sprite) {
    BenchSurface& s = Surface(int(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        const int x = (i * 97) % (kScreenW - kSprite), y = (i * 53) % (kScreenH - kSprite);
        pixman_image_composite32(PIXMAN_OP_OVER, sprite.premultiplied, nullptr, s.pixman, 0, 0, 0, 0, x, y, kSprite,
                                 kSprite);
        ++i;
    }
    Items(state, kSprite * kSprite);
}

void BM_SurfaceAlphaBlit_Reference_PixmanOver(benchmark::State& state) { PixmanSprites(state, GetSprite()); }
BENCHMARK(BM_SurfaceAlphaBlit_Reference_PixmanOver)->Arg(32)->Arg(16);
void BM_SurfaceAlphaBlit_Half_Reference_PixmanOver(benchmark::State& state) { PixmanSprites(state, GetHalfSprite()); }
BENCHMARK(BM_SurfaceAlphaBlit_Half_Reference_PixmanOver)->Arg(32)->Arg(16);

} // namespace
