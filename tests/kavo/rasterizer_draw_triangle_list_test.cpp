// The rasterizer's entry: strips, clipping, fans, flags, and a fuzz of random
// and thin triangles that must never write outside the clip rectangle.
#include "rasterizer_test_support.h"

#include "kavo/graphics/color.h"
#include "kavo/graphics/memory_image.h"
#include "kavo/graphics/rect.h"
#include "kavo/rasterizer/draw_triangle_list.h"
#include "kavo/rasterizer/triangle_clipper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

using namespace rastertest;
using Kavo::RasterVertex;

// The channels are in the order alpha, red, green, blue.
const Kavo::RasterColor kWhite{255, 255, 255, 255};

// Untextured Gouraud white at alpha 128 over opaque black: one visit gives
// 0x7F per channel, a second visit more. Counts visits per pixel.
struct Visits {
    Canvas<uint32_t> canvas;
    explicit Visits(int w, int h) : canvas(w, h, 0xFF000000u) {}
    // Draws without a texture and with vertex colours on, the last argument, so the colours given
    // by V are what paints.
    void Draw(const std::vector<RasterVertex>& v, Kavo::RasterClipRect clip) {
        Kavo::InitTriangleDrawTable();
        Kavo::DrawTriangleList(v.data(), int(v.size()), nullptr, kWhite, clip, canvas.bits(), canvas.pitch(), 0x8888,
                               false, true);
    }
    int At(int x, int y) {
        // Blue alone is enough, as white over black changes the colour channels alike. A result of
        // 2 means two visits or more.
        const uint32_t p = canvas.at(x, y) & 0xFF;
        return p == 0 ? 0 : p == 0x7F ? 1 : 2;
    }
};

// The colour comes before u and v here, unlike in RasterVertex, so that most tests can leave out
// the texture coordinates. The default is the half-transparent white that Visits counts.
RasterVertex V(float x, float y, uint32_t colour = 0x80FFFFFFu, float u = 0, float v = 0) {
    return RasterVertex{x, y, u, v, colour};
}

// The two triangles share the diagonal from (12, 2) to (2, 12). A pixel on it drawn by both would
// count 2, one drawn by neither 0. Right and bottom edges are exclusive, so x and y run from 2 to
// 11.
TEST(RasterizerDrawTriangleList, StripOfFourCoversAQuadOnce) {
    Visits visits(16, 16);
    // The matrix blit's layout: top-left, top-right, bottom-left, bottom-right.
    visits.Draw({V(2, 2), V(12, 2), V(2, 12), V(12, 12)}, {0, 0, 16, 16});
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(visits.At(x, y), x >= 2 && x < 12 && y >= 2 && y < 12 ? 1 : 0) << x << "," << y;
}

TEST(RasterizerDrawTriangleList, StripOfFiveDrawsThreeTriangles) {
    Visits visits(24, 16);
    // Zigzag: (0, 1, 2), (1, 3, 2), (2, 3, 4) tile without overlap.
    visits.Draw({V(2, 2), V(2, 12), V(10, 2), V(10, 12), V(18, 2)}, {0, 0, 24, 16});
    // The strip's right edge runs from (18, 2) to (10, 12). At y = 10 it is at x = 11.6, so x = 16
    // lies outside.
    EXPECT_EQ(visits.At(16, 10), 0);
    // One point in each triangle: (4, 4) in the first, (8, 10) in the second, and (11, 5) and (16,
    // 3) in the third, where the right edge is at 15.6 and 17.2.
    EXPECT_EQ(visits.At(4, 4), 1);
    EXPECT_EQ(visits.At(8, 10), 1);
    EXPECT_EQ(visits.At(11, 5), 1);
    EXPECT_EQ(visits.At(16, 3), 1);
    // Pixels along the two shared edges must not be blended twice.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x)
            EXPECT_LE(visits.At(x, y), 1) << x << "," << y;
}

// The whole pixel is compared instead of a visit count, so a change to the alpha byte would show
// too.
TEST(RasterizerDrawTriangleList, FewerThanThreeVerticesDrawNothing) {
    Visits visits(8, 8);
    visits.Draw({V(0, 0), V(8, 0)}, {0, 0, 8, 8});
    for (uint32_t p : visits.canvas.pixels)
        EXPECT_EQ(p, 0xFF000000u);
}

TEST(RasterizerDrawTriangleList, ClippedPolygonIsDrawnAsAFanOnceInsideTheClip) {
    // One vertex far beyond the bottom-right corner: the triangle clips to a pentagon.
    Visits visits(40, 40);
    // Position and size, so the clip covers 5 to 24 in both directions.
    const Kavo::RasterClipRect clip{5, 5, 20, 20};
    visits.Draw({V(10, 8), V(60, 60), V(8, 14)}, clip);
    int inside = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool inClip = x >= 5 && x < 25 && y >= 5 && y < 25;
            if (!inClip) {
                EXPECT_EQ(visits.At(x, y), 0) << x << "," << y;
            }
            EXPECT_LE(visits.At(x, y), 1) << x << "," << y;
            // With no pixel above 1, the sum is the number of pixels covered.
            inside += visits.At(x, y);
        }
    // The pentagon's area is about 98 pixels. The lower bound leaves room for edge rules but fails
    // if a triangle of the fan is lost.
    EXPECT_GT(inside, 60);

    Kavo::ClipVertexPool pool;
    const RasterVertex a = V(10, 8), b = V(60, 60), c = V(8, 14);
    const RasterVertex* out[Kavo::kClipListSize];
    // The bounds are the clip's start and its exclusive end, 5 + 20. The corners are a, the cut at
    // (25, 23.6), the clip's corner (25, 25), the cut at (20.4, 25) and c.
    EXPECT_EQ(Kavo::ClipPolygonToRect(out, &a, &b, &c, 5, 25, 5, 25, pool), 5);
}

// A triangle over the whole buffer draws every pixel of the clip, its last column and row included,
// and nothing past it: also when the clip is one pixel wide or high.
TEST(RasterizerDrawTriangleList, EveryPixelOfTheClipIsDrawnAndNoneOutside) {
    // The last clip is the buffer's final pixel, where one step too far would leave the buffer.
    const Kavo::RasterClipRect clips[] = {{2, 3, 10, 12}, {0, 0, 20, 20}, {4, 5, 1, 9}, {4, 5, 9, 1}, {19, 19, 1, 1}};
    for (const Kavo::RasterClipRect& clip : clips) {
        Visits visits(20, 20);
        // The long side is the line x + y = 40. The furthest pixel centre, (19.5, 19.5), adds up
        // to 39, so the triangle covers the whole buffer and only the clip limits the drawing.
        visits.Draw({V(-10, -10), V(50, -10), V(-10, 50)}, clip);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                const bool inside = x >= clip.x && x < clip.x + clip.width && y >= clip.y && y < clip.y + clip.height;
                EXPECT_EQ(visits.At(x, y), inside ? 1 : 0) << "clip " << clip.x << "," << clip.y << " " << clip.width
                                                           << "x" << clip.height << " at " << x << "," << y;
            }
    }
    // An empty clip draws nothing.
    Visits visits(8, 8);
    // Only the width is zero, so a test of the height alone would not catch it.
    visits.Draw({V(-10, -10), V(50, -10), V(-10, 50)}, {2, 2, 0, 5});
    for (uint32_t p : visits.canvas.pixels)
        EXPECT_EQ(p, 0xFF000000u);
}

// Bounds are inclusive for vertices: a lies on 5 in both directions and c on 24, and neither is
// cut.
TEST(RasterizerDrawTriangleList, VertexOnABoundPassesUnchanged) {
    Kavo::ClipVertexPool pool;
    const RasterVertex a = V(5, 5), b = V(20, 8), c = V(9, 24);
    const RasterVertex* out[Kavo::kClipListSize];
    // Asserted, because the entries of out read below are filled only as far as the returned
    // count.
    ASSERT_EQ(Kavo::ClipPolygonToRect(out, &a, &b, &c, 5, 24, 5, 24, pool), 3);
    EXPECT_EQ(pool.used, 0);
    // The addresses are compared, not the values: an uncut vertex is passed on as the caller's own
    // object, in its original order, so the caller's vertices must outlive the list.
    EXPECT_EQ(out[0], &a);
    EXPECT_EQ(out[1], &b);
    EXPECT_EQ(out[2], &c);
}

TEST(RasterizerDrawTriangleList, CutPointsInterpolateFromTheOutsideVertex) {
    RasterVertex r{};
    // x = 0 is halfway between 10 and -10, so every field is the mean of both ends.
    Kavo::CutEdgeAtX(r, V(10, 0, 0xFF000000u, 1, 0), V(-10, 20, 0x00FF8000u, 0, 1), 0);
    EXPECT_FLOAT_EQ(r.x, 0);
    EXPECT_FLOAT_EQ(r.y, 10);
    EXPECT_FLOAT_EQ(r.u, 0.5f);
    EXPECT_FLOAT_EQ(r.v, 0.5f);
    // Halves are cut off in both directions: alpha falls from 255 to 127.5 and red rises from 0 to
    // 127.5, and both give 0x7F. Green is half of 0x80.
    EXPECT_EQ(r.colour, 0x7F7F4000u);
}

// Keeps the texels together with a source that points into them. The order of the members matters,
// as texels must exist before its address is taken. A copy's source would still point into the
// original's texels.
struct Textured {
    std::vector<uint32_t> texels;
    Kavo::RasterSource source;
    Textured(uint32_t texel, int w, int h, bool translucent)
        : texels(size_t(w) * size_t(h), texel), source{texels.data(), w, h, translucent} {}
};

// Stretches the texture over the whole 16 x 16 canvas and returns one pixel of the result. The
// vertex colours are switched off by the last argument, so the outcome depends on texture, colour,
// filter, destination and format.
uint32_t DrawQuad(const Kavo::RasterSource* texture, Kavo::RasterColor colour, bool filtered, uint32_t dest, int px,
                  int py, int32_t format = 0x8888) {
    Kavo::InitTriangleDrawTable();
    Canvas<uint32_t> canvas(16, 16, dest);
    const std::vector<RasterVertex> quad = {V(0, 0, 0xFFFFFFFF, 0, 0), V(16, 0, 0xFFFFFFFF, 1, 0),
                                            V(0, 16, 0xFFFFFFFF, 0, 1), V(16, 16, 0xFFFFFFFF, 1, 1)};
    Kavo::DrawTriangleList(quad.data(), 4, texture, colour, {0, 0, 16, 16}, canvas.bits(), canvas.pitch(), format,
                           filtered, false);
    return canvas.at(px, py);
}

TEST(RasterizerDrawTriangleList, OptionFlags) {
    const Textured opaque(0xFFFFFFFFu, 4, 4, false);
    // Opaque white colour: no modulation; any other channel modulates.
    EXPECT_EQ(DrawQuad(&opaque.source, kWhite, false, 0, 5, 5), 0xFFFFFFFFu);
    // Modulation multiplies and drops the low eight bits: 255 * 255 / 256 = 254. So once any
    // channel turns it on, full channels lose one as well.
    EXPECT_EQ(DrawQuad(&opaque.source, {254, 255, 255, 255}, false, 0, 5, 5), 0xFFFEFEFEu);
    // Blue is the reduced channel: 255 * 254 / 256 = 253, or 0xFD, beside 0xFE for the full ones.
    EXPECT_EQ(DrawQuad(&opaque.source, {255, 255, 255, 254}, false, 0, 5, 5), 0xFFFEFEFDu);
    // Colour channels past 255 are held at 255.
    EXPECT_EQ(DrawQuad(&opaque.source, {300, 256, 999, 255}, false, 0, 5, 5), 0xFFFFFFFFu);
    // Filtered drawing of an opaque texture blends: at the corner the sample reads one texel of four,
    // alpha 63 and colour 62, and blends over opaque blue: 62 + 193 * 254 / 256 = 253 for blue.
    EXPECT_EQ(DrawQuad(&opaque.source, kWhite, true, 0xFF0000FFu, 0, 0), 0xFF3E3EFDu);
    // A translucent texture blends; an opaque one is copied whatever its alpha bytes.
    const Textured half(0x80FFFFFFu, 4, 4, true);
    // The same texels as above with only the flag changed, to show that the flag decides and not
    // the alpha bytes.
    const Textured halfMarkedOpaque(0x80FFFFFFu, 4, 4, false);
    EXPECT_EQ(DrawQuad(&half.source, kWhite, false, 0xFF000000u, 5, 5), 0xFF7F7F7Fu);
    EXPECT_EQ(DrawQuad(&halfMarkedOpaque.source, kWhite, false, 0xFF000000u, 5, 5), 0xFFFFFFFFu);
    // Unknown format codes draw nothing.
    EXPECT_EQ(DrawQuad(&opaque.source, kWhite, false, 0x12345678u, 5, 5, 0x444), 0x12345678u);
}

TEST(RasterizerDrawTriangleList, MemoryImageEntry) {
    Kavo::InitTriangleDrawTable();
    // Alpha climbs from 0 to 240 in steps of 16 over a single colour, so the image has transparent
    // and translucent texels but no opaque one.
    std::vector<uint32_t> texels(16);
    for (uint32_t i = 0; i < 16; ++i)
        texels[i] = (i * 16) << 24 | 0x00C86432u;
    Kavo::MemoryImage image(nullptr);
    image.SetBits(texels.data(), 4, 4);
    // The corners are slightly off a rectangle, so the texture steps differ along both axes. The
    // vertex colours are 0 and must have no effect, as they are switched off.
    const std::vector<RasterVertex> quad = {V(1, 2, 0, 0, 0), V(15, 1, 0, 1, 0), V(2, 14, 0, 0, 1), V(14, 15, 0, 1, 1)};
    for (const bool filtered : {false, true}) {
        for (const auto& colour : {Kavo::Color(255, 255, 255, 255), Kavo::Color(200, 255, 100, 254)}) {
            // Through the image: its alpha makes the drawing blend; the draw mode (additive) is not used.
            Canvas<uint32_t> viaImage(16, 16, 0xFF204060u), viaRaw(16, 16, 0xFF204060u);
            Kavo::DrawTriangleList(quad.data(), 4, &image, colour, 1, Kavo::Rect(0, 0, 16, 16), viaImage.bits(),
                                   viaImage.pitch(), 0x8888, filtered, false);
            const Kavo::RasterSource raw{texels.data(), 4, 4, true};
            // RasterColor starts with alpha, so the channels are passed by name. Copying them in
            // the order of Color's constructor would mix them up.
            Kavo::DrawTriangleList(quad.data(), 4, &raw, {colour.mAlpha, colour.mRed, colour.mGreen, colour.mBlue},
                                   {0, 0, 16, 16}, viaRaw.bits(), viaRaw.pitch(), 0x8888, filtered, false);
            EXPECT_EQ(viaImage.pixels, viaRaw.pixels);
            // Without this, two calls that both drew nothing would pass as equal.
            EXPECT_NE(viaImage.at(8, 8), 0xFF204060u);
        }
    }
    // No texture: only vertex colours paint.
    Canvas<uint32_t> untextured(16, 16, 0xFF000000u);
    // With neither a texture nor vertex colours there is nothing to paint, so the buffer must keep
    // its fill.
    Kavo::DrawTriangleList(quad.data(), 3, static_cast<Kavo::MemoryImage*>(nullptr), Kavo::Color::White, 0,
                           Kavo::Rect(0, 0, 16, 16), untextured.bits(), untextured.pitch(), 0x8888, false, false);
    for (uint32_t p : untextured.pixels)
        EXPECT_EQ(p, 0xFF000000u);
}

// Zero is taken as a real colour with alpha 0 and not as a missing one. A default of white would
// show up against the black.
TEST(RasterizerDrawTriangleList, VertexColourZeroIsTransparentBlack) {
    Visits visits(8, 8);
    visits.Draw({V(0, 0, 0), V(8, 0, 0), V(0, 8, 0)}, {0, 0, 8, 8});
    for (uint32_t p : visits.canvas.pixels)
        EXPECT_EQ(p, 0xFF000000u);
}

TEST(RasterizerDrawTriangleList, NonFiniteVerticesAreSkipped) {
    Visits visits(8, 8);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The strip makes two triangles, (0, 1, 2) with the NaN and (1, 3, 2) with the infinity, so
    // each has one bad vertex and both must be left out.
    visits.Draw({V(nan, 0), V(8, 0), V(0, 8), V(inf, 8)}, {0, 0, 8, 8});
    for (uint32_t p : visits.canvas.pixels)
        EXPECT_EQ(p, 0xFF000000u);
}

// Random, huge, degenerate and thin triangles, every format and option, into a
// clip rectangle inside a larger buffer: nothing outside the clip changes.
TEST(RasterizerDrawTriangleList, FuzzNeverWritesOutsideTheClip) {
    Kavo::InitTriangleDrawTable();
    // A guard band of 24 pixels surrounds the clip on all sides, which makes the buffer 112 pixels
    // wide and 96 rows high. Stray writes land in the band, where check finds them.
    constexpr int kW = 64, kH = 48, kGuard = 24, kPitchPixels = kW + 2 * kGuard, kRows = kH + 2 * kGuard;
    constexpr uint8_t kSentinel = 0xA5;
    // Sized for 32-bit pixels. The 16-bit formats use the first half.
    std::vector<uint32_t> buffer(size_t(kPitchPixels) * kRows);
    const std::vector<uint32_t> texels = {0x00FF0000u, 0x80FFFFFFu, 0xFF00FF00u, 0x09123456u, 0xF0ABCDEFu, 0xFFFFFFFFu};
    const Kavo::RasterSource texture{texels.data(), 3, 2, true};
    const int32_t formats[] = {0x8888, 0x888, 0x565, 0x555};
    // The fixed seed repeats the same triangles on each run, so a failure can be reproduced.
    std::mt19937 rng(20240611);
    std::uniform_real_distribution<float> anywhere(-60.0f, kPitchPixels + 60.0f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_real_distribution<float> texcoord(-3.0f, 4.0f);

    // Verifies that each byte of the guard band still holds the sentinel. The assertion leaves
    // only this lambda, so the later rounds still run after a failure.
    const auto check = [&](int32_t format, int iteration) {
        const size_t size = (format == 0x565 || format == 0x555) ? 2 : 4;
        const auto* bytes = reinterpret_cast<const uint8_t*>(buffer.data());
        for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < kPitchPixels; ++x) {
                if (x >= kGuard && x < kGuard + kW && y >= kGuard && y < kGuard + kH)
                    continue;
                for (size_t b = 0; b < size; ++b)
                    ASSERT_EQ(bytes[(size_t(y) * kPitchPixels + size_t(x)) * size + b], kSentinel)
                        << "format " << std::hex << format << std::dec << " pixel " << x << "," << y << " after "
                        << iteration;
            }
    };

    constexpr int kTriangles = 100000;
    constexpr int kPerRound = 2500;
    // 40 rounds of 2500 triangles, so each of the four formats gets ten.
    for (int round = 0; round < kTriangles / kPerRound; ++round) {
        const int32_t format = formats[round % 4];
        const uint32_t pitch = uint32_t(kPitchPixels) * ((format == 0x565 || format == 0x555) ? 2u : 4u);
        // Refilled for each round, because the format changes and with it the place of every pixel
        // in memory.
        std::memset(buffer.data(), kSentinel, buffer.size() * 4);
        for (int i = 0; i < kPerRound; ++i) {
            RasterVertex v[3];
            const int kind = int(rng() % 4);
            const float x0 = anywhere(rng), y0 = anywhere(rng);
            for (int k = 0; k < 3; ++k) {
                if (kind == 0) {
                    v[k] = V(anywhere(rng), anywhere(rng));
                } else if (kind == 1) { // nearly horizontal sliver crossing a row boundary
                    // All three heights lie between 0.99 and 1.01 above a whole row, on either
                    // side of the boundary, while x spreads over hundreds of pixels.
                    v[k] = V(x0 + (anywhere(rng) - 40) * 8, std::floor(y0) + 0.99f + unit(rng) * 0.02f);
                } else if (kind == 2) { // nearly vertical sliver
                    v[k] = V(std::floor(x0) + 0.99f + unit(rng) * 0.02f, y0 + (anywhere(rng) - 40) * 8);
                } else { // tiny triangles around pixel corners
                    // All three vertices lie within a hundredth of a pixel of one corner, so most
                    // rounding errors in the edge setup would show here.
                    v[k] = V(std::floor(x0) + unit(rng) * 0.01f, std::floor(y0) + unit(rng) * 0.01f);
                }
                // Coordinates from -3 to 4 reach well outside the texture, so texel reads beyond
                // its borders are exercised too.
                v[k].u = texcoord(rng);
                v[k].v = texcoord(rng);
                v[k].colour = rng();
            }
            // Alpha runs from -20 to 279, past both ends of its range. The other channels stay
            // within 0 to 255.
            const Kavo::RasterColor colour{int(rng() % 300) - 20, int(rng() % 256), int(rng() % 256), int(rng() % 256)};
            // Bit 0 chooses the texture, bit 1 the filter and bit 2 the vertex colours.
            const uint32_t options = rng();
            Kavo::DrawTriangleList(v, 3, (options & 1) ? &texture : nullptr, colour, {kGuard, kGuard, kW, kH},
                                   buffer.data(), pitch, format, (options & 2) != 0, (options & 4) != 0);
        }
        // Checked once per round, since scanning the band after each triangle would be slow. A
        // failure therefore names the round and not the triangle.
        check(format, round);
        // Shows that the round drew something, as an empty round would pass the guard check. In
        // 16-bit formats each word spans two pixels, so this is not a pixel count.
        size_t touched = 0;
        for (int y = kGuard; y < kGuard + kH; ++y)
            for (int x = kGuard; x < kGuard + kW; ++x)
                touched += buffer[size_t(y) * kPitchPixels + size_t(x)] != 0xA5A5A5A5u;
        { EXPECT_GT(touched, 0u) << "round " << round; }
    }
}

} // namespace
