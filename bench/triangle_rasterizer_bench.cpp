// A 384 x 384 texture drawn as a quad rotated by 30 degrees into an 800 x 600
// destination, through the software triangle rasterizer in every destination
// format, beside pixman's affine composite of the same transform into a
// destination of the same format (reference rows), which must change the
// pixels the row changes. Items are the quad's own pixels in every row; pixman
// walks the quad's bounding box to cover them. Goal: at most pixman's time.
#include "kavo/rasterizer/draw_triangle_list.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include "support/ratio.h"
#include "support/round_sprite.h"
#include "support/same_work.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <functional>
#include <vector>

namespace {

constexpr int kSize = 384;
constexpr int kDestW = 800;
constexpr int kDestH = 600;
constexpr double kAngle = 0.5235987755982988; // 30 degrees
constexpr double kCx = 400.0;
constexpr double kCy = 300.0;
constexpr int64_t kQuadPixels = int64_t{kSize} * kSize;
constexpr uint8_t kFreshChannel = 0x40; // every channel of the fresh destination

// The rasterizer writes a texel from alpha 240 on as opaque and leaves one of alpha 8 or less out.
uint32_t AlphaAsDrawn(uint32_t alpha) { return alpha >= 240 ? 255 : alpha <= 8 ? 0 : alpha; }

// How pixman is given the texture: as the rasterizer reads it, or unfiltered with each texel as the rasterizer
// blends it onto 32-bit or onto 16-bit pixels.
enum class Texels {
    Straight,
    Premultiplied,
    AsDrawn,
    AsDrawn16
};

// Onto 16-bit pixels the rasterizer adds the texel's colour times alpha / 256 to the destination kept in
// ((255 - alpha) >> 3) thirty-seconds: the texel as pixman takes it has the alpha that keeps that share of the
// destination, and that colour.
uint32_t TexelAsDrawn16(uint32_t alpha, uint32_t r, uint32_t g, uint32_t b) {
    if (alpha >= 240 || alpha <= 8)
        return alpha >= 240 ? 0xFF000000u | (r << 16) | (g << 8) | b : 0;
    const uint32_t kept = (255 - alpha) >> 3;
    const uint32_t a = 255 - (kept * 255 + 16) / 32;
    return (a << 24) | ((r * alpha >> 8) << 16) | ((g * alpha >> 8) << 8) | (b * alpha >> 8);
}

std::vector<uint32_t> MakeTexture(bool translucent, Texels as) {
    std::vector<uint32_t> texels(size_t(kSize) * kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const uint32_t texel = translucent ? uint32_t((x ^ y) & 0xFF) : 0xFFu;
            const uint32_t r = uint32_t(x * 255 / kSize), g = uint32_t(y * 255 / kSize), b = uint32_t((x + y) & 0xFF);
            uint32_t& out = texels[size_t(y) * kSize + size_t(x)];
            if (as == Texels::AsDrawn16) {
                out = TexelAsDrawn16(texel, r, g, b);
                continue;
            }
            const uint32_t alpha = as == Texels::AsDrawn ? AlphaAsDrawn(texel) : texel;
            const uint32_t k = as == Texels::Straight ? 255 : alpha;
            out = (alpha << 24) | ((r * k / 255) << 16) | ((g * k / 255) << 8) | (b * k / 255);
        }
    return texels;
}

void Corner(double sx, double sy, float& x, float& y) {
    const double dx = sx - kSize / 2.0, dy = sy - kSize / 2.0;
    x = float(kCx + dx * std::cos(kAngle) + dy * std::sin(kAngle));
    y = float(kCy - dx * std::sin(kAngle) + dy * std::cos(kAngle));
}

// pixman's destination format for the rasterizer's.
pixman_format_code_t PixmanFormat(int32_t format) {
    switch (format) {
    case Kavo::kFormatArgb8888:
        return PIXMAN_a8r8g8b8;
    case Kavo::kFormatRgb888:
        return PIXMAN_x8r8g8b8;
    case Kavo::kFormatRgb565:
        return PIXMAN_r5g6b5;
    default:
        return PIXMAN_x1r5g5b5;
    }
}

uint32_t BytesPerPixel(int32_t format) {
    return format == Kavo::kFormatArgb8888 || format == Kavo::kFormatRgb888 ? 4u : 2u;
}

// The quad drawn by the rasterizer into a destination of the format.
struct RasterQuad {
    int32_t format;
    bool filtered;
    std::vector<uint32_t> texels;
    Kavo::RasterSource texture;
    uint32_t pitch;
    std::vector<uint8_t> dest;
    Kavo::RasterVertex quad[4];

    RasterQuad(int32_t formatCode, bool filter, bool translucent)
        : format(formatCode),
          filtered(filter),
          texels(MakeTexture(translucent, Texels::Straight)),
          texture{texels.data(), kSize, kSize, translucent},
          pitch(uint32_t(kDestW) * BytesPerPixel(format)),
          dest(size_t(pitch) * kDestH, kFreshChannel) {
        Kavo::InitTriangleDrawTable();
        const double corners[4][2] = {{0, 0}, {kSize, 0}, {0, kSize}, {kSize, kSize}};
        for (int i = 0; i < 4; ++i) {
            Corner(corners[i][0], corners[i][1], quad[i].x, quad[i].y);
            quad[i].u = float(corners[i][0] / kSize);
            quad[i].v = float(corners[i][1] / kSize);
            quad[i].colour = 0xFFFFFFFFu;
        }
    }
    void operator()() {
        const Kavo::RasterColor white{255, 255, 255, 255};
        Kavo::DrawTriangleList(quad, 4, &texture, white, {0, 0, kDestW, kDestH}, dest.data(), pitch, format, filtered,
                               false);
        benchmark::ClobberMemory();
    }
};

// pixman's OVER composite of the same transform, a8r8g8b8 into the row's destination format, over the quad's
// bounding box.
struct PixmanQuad {
    std::vector<uint32_t> texels;
    uint32_t pitch;
    std::vector<uint8_t> dest;
    pixman_image_t* src;
    pixman_image_t* dst;
    int x0 = 0, y0 = 0, w = 0, h = 0;

    PixmanQuad(int32_t format, bool filtered, bool translucent)
        : texels(MakeTexture(translucent, filtered                     ? Texels::Premultiplied
                                          : BytesPerPixel(format) == 2 ? Texels::AsDrawn16
                                                                       : Texels::AsDrawn)),
          pitch(uint32_t(kDestW) * BytesPerPixel(format)),
          dest(size_t(pitch) * kDestH, kFreshChannel),
          src(pixman_image_create_bits(PIXMAN_a8r8g8b8, kSize, kSize, texels.data(), kSize * 4)),
          dst(pixman_image_create_bits(PixmanFormat(format), kDestW, kDestH, reinterpret_cast<uint32_t*>(dest.data()),
                                       int(pitch))) {
        // Destination to source: rotate back about the centre, then into texture space.
        // The rasterizer samples at each pixel's corner where pixman samples at its centre: the centre of
        // rotation is moved half a pixel on for pixman.
        const double c = std::cos(kAngle), s = std::sin(kAngle), cx = kCx + 0.5, cy = kCy + 0.5;
        pixman_transform_t t;
        const double m[3][3] = {
            {c, -s, -c * cx + s * cy + kSize / 2.0}, {s, c, -s * cx - c * cy + kSize / 2.0}, {0, 0, 1}};
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                t.matrix[r][k] = pixman_double_to_fixed(m[r][k]);
        pixman_image_set_transform(src, &t);
        pixman_image_set_filter(src, filtered ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        for (const auto& corner :
             {std::pair{0.0, 0.0}, {double(kSize), 0.0}, {0.0, double(kSize)}, {double(kSize), double(kSize)}}) {
            float x, y;
            Corner(corner.first, corner.second, x, y);
            minX = std::min(minX, x), minY = std::min(minY, y), maxX = std::max(maxX, x), maxY = std::max(maxY, y);
        }
        x0 = int(std::floor(minX)), y0 = int(std::floor(minY));
        w = int(std::ceil(maxX)) - x0, h = int(std::ceil(maxY)) - y0;
    }
    ~PixmanQuad() {
        pixman_image_unref(src);
        pixman_image_unref(dst);
    }
    PixmanQuad(const PixmanQuad&) = delete;
    PixmanQuad& operator=(const PixmanQuad&) = delete;

    void operator()() {
        pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, x0, y0, 0, 0, x0, y0, w, h);
        benchmark::ClobberMemory();
    }
};

// Each side's picture, drawn once onto its fresh destination.
template <typename Quad>
bench::Picture DrawnPicture(Quad& quad) {
    const std::vector<uint8_t> fresh(quad.dest.size(), kFreshChannel);
    return bench::DrawnPicture(quad.dest.data(), fresh.data(), fresh.size(), quad);
}

// pixman keeps a8r8g8b8 premultiplied where the rasterizer keeps straight colour: there pixman starts from the
// fresh destination premultiplied and its picture is read back in straight colour, rounded to nearest.
bench::Picture ReferencePicture(PixmanQuad& quad, int32_t format) {
    if (format != Kavo::kFormatArgb8888)
        return DrawnPicture(quad);
    std::vector<uint32_t> fresh(quad.dest.size() / 4, 0x40404040u);
    bench::Premultiply(fresh);
    bench::Picture picture = bench::DrawnPicture(quad.dest.data(), fresh.data(), quad.dest.size(), quad);
    picture.fresh.assign(quad.dest.size(), kFreshChannel);
    for (size_t i = 0; i + 4 <= picture.drawn.size(); i += 4) {
        uint8_t* p = picture.drawn.data() + i; // b, g, r, a
        const uint32_t a = p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = a == 0 ? 0 : uint8_t(std::min<uint32_t>((p[k] * 255u + a / 2) / a, 255));
    }
    return picture;
}

bench::PixelLayout Layout(int32_t format) {
    switch (format) {
    case Kavo::kFormatArgb8888: return bench::kArgb8888;
    case Kavo::kFormatRgb888: return bench::kXrgb8888;
    case Kavo::kFormatRgb565: return bench::kRgb565;
    default: return bench::kRgb555;
    }
}

// Both sample the same texels and blend as pixman does up to rounding, but along the quad's edges, which the
// rasterizer covers by its own rule. Rounding parts them by 9 of 255 at most. Where the rasterizer's arithmetic
// is its format's and not pixman's, the bound follows from it:
// - Onto 16-bit pixels the blend adds the source packed to 5 bits (truncated) to the destination scaled by
//   (255 - alpha) >> 3 thirty-seconds (truncated): each term is under its exact share by less than a step, and the
//   weight's cut to 32 steps keeps up to 8/256 less of a destination of at most 31 steps, less than a step more.
//   Under the exact blend by less than three steps where pixman, rounding its products and truncating once, is
//   under it by less than one, the two part by at most two steps of a 5-bit channel.
// - A filtered sample of a translucent texture carries its alpha in its colour. From alpha 240 on the rasterizer
//   writes that colour whole where pixman blends it: the colour lacks up to (255 - 240) of 255 that pixman's
//   read-back divides into it, and the fresh destination's share, 0x40 times 15/255, is left out: 15 and 4, and
//   one for rounding. Samples of alpha 8 or less, which it skips, part by less (8 and 2).
constexpr int kWholeFrom = 240; // the rasterizer's alpha from which a sample is written whole
constexpr int kWholeSampleOff = (255 - kWholeFrom) + (kFreshChannel * (255 - kWholeFrom) + 254) / 255 + 1;

bench::PictureBound QuadBound(int32_t format, bool filtered, bool translucent) {
    if (format == Kavo::kFormatRgb565 || format == Kavo::kFormatRgb555)
        return {bench::StepsOfChannel(5, 2), 0.02};
    if (format == Kavo::kFormatArgb8888 && filtered && translucent)
        return {kWholeSampleOff, 0.02};
    return {9, 0.02};
}

// Args: format code, filtered, translucent texture. The ratio is beside pixman's composite of the same texture
// into the same format, both taken in batches after a draw that warms their caches.
void BM_TriangleRotatedQuad(benchmark::State& state) {
    const int32_t format = int32_t(state.range(0));
    const bool filtered = state.range(1) != 0;
    const bool translucent = state.range(2) != 0;
    RasterQuad quad(format, filtered, translucent);
    PixmanQuad reference(format, filtered, translucent);
    if (!bench::RequireSamePicture(state, DrawnPicture(quad), ReferencePicture(reference, format), Layout(format),
                                   QuadBound(format, filtered, translucent)))
        return;
    for (auto _ : state)
        quad();
    state.SetItemsProcessed(state.iterations() * kQuadPixels);
    reference();
    bench::ReportRatio(state, 4, std::ref(quad), std::ref(reference), bench::AtMostTimesReference(1));
}
BENCHMARK(BM_TriangleRotatedQuad)
    ->ArgNames({"format", "filtered", "translucent"})
    ->ArgsProduct({{Kavo::kFormatArgb8888, Kavo::kFormatRgb888, Kavo::kFormatRgb565, Kavo::kFormatRgb555},
                   {0, 1},
                   {0, 1}});

// Reference: pixman's composite alone, into each destination format.
void BM_TriangleRotatedQuad_Reference_Pixman(benchmark::State& state) {
    PixmanQuad quad(int32_t(state.range(0)), state.range(1) != 0, state.range(2) != 0);
    for (auto _ : state)
        quad();
    state.SetItemsProcessed(state.iterations() * kQuadPixels);
}
BENCHMARK(BM_TriangleRotatedQuad_Reference_Pixman)
    ->ArgNames({"format", "filtered", "translucent"})
    ->ArgsProduct({{Kavo::kFormatArgb8888, Kavo::kFormatRgb888, Kavo::kFormatRgb565, Kavo::kFormatRgb555},
                   {0, 1},
                   {0, 1}});

} // namespace
