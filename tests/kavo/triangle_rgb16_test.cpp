// Routines for 16-bit 565 and 555 destinations: the worked values of each
// family in both layouts, bit 15 of 555, and agreement with 32-bit drawing.
#include "rasterizer_test_support.h"

#include "kavo/rasterizer/draw_triangle_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using namespace rastertest;

// Draws through the 565 and 555 blocks of the routine table and checks the resulting 16-bit
// pixels. The first tests feed tables of worked values to Check, which runs each row once per
// layout on constant inputs. The later ones draw whole triangles or a rotated quad and compare
// them with the 32-bit result packed down by Pack565 and Pack555. Tests that index the table
// directly fill it first with InitTriangleDrawTable.
const Kavo::RasterColor W = kOpaqueWhite;
constexpr uint32_t kWhiteV = 0xFFFFFFFFu;

// Takes values already at field depth, red and blue 0 to 31 and green 0 to 63. Nothing is masked,
// so a larger value would spill into the neighbouring field.
constexpr uint16_t P565(int r, int g, int b) { return uint16_t(r << 11 | g << 5 | b); }
constexpr uint16_t P555(int r, int g, int b) { return uint16_t(r << 10 | g << 5 | b); }
// Keeps the top bits of each channel without rounding and drops alpha: 0xFFC86432 has channels
// 200, 100, 50 and becomes fields 25, 25, 6.
uint32_t Pack565(uint32_t c) { return ((c >> 8) & 0xF800u) | ((c >> 5) & 0x7E0u) | ((c >> 3) & 0x1Fu); }
// Green loses three bits here, so 100 becomes 12. The red mask stops at bit 14, which keeps the
// lowest alpha bit out of bit 15.
uint32_t Pack555(uint32_t c) { return ((c >> 9) & 0x7C00u) | ((c >> 6) & 0x3E0u) | ((c >> 3) & 0x1Fu); }

constexpr uint16_t kWhite565 = 0xFFFF;
constexpr uint16_t kWhite555 = 0xFFFF; // bit 15 set: every write must clear it

// One worked value in both layouts: `offset` within the 16-bit block.
struct Case16 {
    // Added to 64 for the 565 routine and to 96 for its 555 twin.
    int offset;
    uint16_t dest565, dest555;
    uint32_t texel;
    Kavo::RasterColor colour;
    uint32_t vertexColour;
    uint16_t expect565, expect555;
    const char* what;
};

// Uses EXPECT rather than ASSERT, so one wrong row does not hide the rows after it.
void Check(const std::vector<Case16>& cases) {
    for (const Case16& c : cases) {
        EXPECT_EQ(DrawConstant<uint16_t>(64 + c.offset, c.dest565, c.texel, c.colour, c.vertexColour), c.expect565)
            << "565 offset " << c.offset << ": " << c.what;
        EXPECT_EQ(DrawConstant<uint16_t>(96 + c.offset, c.dest555, c.texel, c.colour, c.vertexColour), c.expect555)
            << "555 offset " << c.offset << ": " << c.what;
    }
}

// Source and old pixel round down separately, so white over white does not stay white. At alpha
// 128 the source gives 15, 31, 15 and the old pixel 15/32 of 31, 63, 31, which is 14, 29, 14; the
// sum is 29, 60, 29. With w = 1 a white pixel under black keeps 63/32 = 1 in 565 green and 31/32 =
// 0 in the five-bit fields.
TEST(TriangleRgb16, FlatAndGouraud) {
    // clang-format off
    Check({
        {4, 0x1234, 0x1234, 0, W, kWhiteV, 0xFFFF, 0x7FFF, "opaque white"},
        {4, 0, 0, 0, W, 0x80FFFFFFu, P565(15, 31, 15), P555(15, 15, 15), "white at 128 over black"},
        {4, kWhite565, kWhite555, 0, W, 0x80FFFFFFu, P565(29, 60, 29), P555(29, 29, 29), "white at 128 over white"},
        {4, kWhite565, kWhite555, 0, W, 0xF0000000u, P565(0, 1, 0), P555(0, 0, 0), "240.0 blends with w = 1"},
        {4, 0x1234, 0x1234, 0, W, 0xF1000000u, 0, 0, "above 240.0 opaque"},
        {4, 0x1234, 0x1234, 0, W, 0x08FFFFFFu, 0x1234, 0x1234, "8.0 untouched"},
        {12, 0, 0, 0, W, 0x80FFFFFFu, P565(15, 31, 15), P555(15, 15, 15), "blend bit selects the same routine"},
        {6, 0x1234, 0x1234, 0, W, kWhiteV, 0xFFFF, 0x7FFF, "tint white keeps the top bits"},
        {6, 0x1234, 0x1234, 0, {0, 255, 255, 255}, kWhiteV, 0x1234, 0x1234, "tint alpha 0 untouched"},
        {0, 0x1234, 0x1234, 0, W, kWhiteV, 0x1234, 0x1234, "flat writes nothing"},
        {10, 0x1234, 0x1234, 0, W, kWhiteV, 0x1234, 0x1234, "flat with colour writes nothing"},
    });
    // clang-format on
}

// A factor of 255 acts as 255/256, so 8 becomes 7, which is 1 in six-bit green and 0 in five bits.
// The same loss moves the opaque limit: a tint alone is opaque from alpha 241, but multiplied by a
// white shade it needs 242.
TEST(TriangleRgb16, PointSampled) {
    // clang-format off
    Check({
        {16, 0x1234, 0x1234, 0x80C86432u, W, 0, P565(25, 25, 6), P555(25, 12, 6), "texel packed, alpha ignored"},
        {18, kWhite565, kWhite555, 0xFFFFFFFFu, {0, 255, 255, 255}, 0, P565(30, 61, 30), P555(30, 30, 30),
         "tint alpha 0 scales by 31/32"},
        {18, 0x1234, 0x1234, 0xFFFFFFFFu, {241, 255, 255, 255}, 0, P565(31, 63, 31), P555(31, 31, 31),
         "tint alpha 241 opaque"},
        {18, 0, 0, 0xFFFFFFFFu, {240, 255, 255, 255}, 0, P565(29, 59, 29), P555(29, 29, 29), "tint alpha 240 blends"},
        {22, 0x1234, 0x1234, 0xFFFFFFFFu, {242, 255, 255, 255}, kWhiteV, P565(31, 63, 31), P555(31, 31, 31),
         "shade x tint 242 opaque"},
        {22, 0, 0, 0xFFFFFFFFu, {241, 255, 255, 255}, kWhiteV, P565(29, 59, 29), P555(29, 29, 29),
         "shade x tint 241 blends"},
        {20, 0x1234, 0x1234, 0xFF080808u, W, kWhiteV, P565(0, 1, 0), 0, "factor 255 turns 8 into 7"},
        {20, 0x1234, 0x1234, 0x00FF0000u, W, kWhiteV, P565(31, 0, 0), P555(31, 0, 0), "texel alpha 0 still drawn"},
    });
    // clang-format on
}

// Black at alpha 239 leaves 2/32 of a white pixel: 62/32 = 1 and 126/32 = 3. A tint alpha of 0
// does not skip the pixel here, unlike untextured entry 6; the old value is still scaled by 31/32,
// which turns 31, 63, 31 into 30, 61, 30.
TEST(TriangleRgb16, BlendedPointSampled) {
    // clang-format off
    Check({
        {24, 0x1234, 0x1234, 0x08FFFFFFu, W, 0, 0x1234, 0x1234, "alpha 8 untouched"},
        {24, 0, 0, 0x09FFFFFFu, W, 0, P565(1, 2, 1), P555(1, 1, 1), "alpha 9 blends"},
        {24, 0x1234, 0x1234, 0xF0102030u, W, 0, P565(2, 8, 6), P555(2, 4, 6), "alpha 240 writes the packed colour"},
        {24, 0, 0, 0x80FFFFFFu, W, 0, P565(15, 31, 15), P555(15, 15, 15), "half white over black"},
        {24, kWhite565, kWhite555, 0x80FFFFFFu, W, 0, P565(29, 60, 29), P555(29, 29, 29), "half white over white"},
        {24, kWhite565, kWhite555, 0xEF000000u, W, 0, P565(1, 3, 1), P555(1, 1, 1), "black 239 over white"},
        {26, kWhite565, kWhite555, 0xFFFFFFFFu, {0, 255, 255, 255}, 0, P565(30, 61, 30), P555(30, 30, 30),
         "tint alpha 0 still blends"},
        {30, 0x1234, 0x1234, 0xFFFFFFFFu, W, kWhiteV, 0xFFFF, 0x7FFF, "shade x tint 253, opaque"},
    });
    // clang-format on
}

// Filtering and tinting lose a little more than point sampling: a white texel under a white tint
// ends at 251, which is 62 in six-bit green but still 31 in five bits. At tint alpha 128 a white
// destination contributes 16/32, or 15, 31, 15, so the sum is 30, 62, 30.
TEST(TriangleRgb16, Bilinear) {
    // clang-format off
    Check({
        {17, 0x1234, 0x1234, 0xFFFFFFFFu, W, 0, 0xFFFF, 0x7FFF, "plain: every field at its maximum"},
        {17, 0x1234, 0x1234, 0x00FFFFFFu, W, 0, 0, 0, "plain: transparent texture is black"},
        {19, 0x1234, 0x1234, 0xFFFFFFFFu, W, 0, P565(31, 62, 31), P555(31, 31, 31), "tint white: 251"},
        {19, 0x1234, 0x1234, 0xFFFFFFFFu, {255, 255, 0, 0}, 0, P565(31, 0, 0), P555(31, 0, 0), "tint red"},
        {19, 0x1234, 0x1234, 0xFFFFFFFFu, {241, 255, 255, 255}, 0, P565(29, 59, 29), P555(29, 29, 29), "alpha 241"},
        {19, 0, 0, 0xFFFFFFFFu, {240, 255, 255, 255}, 0, P565(29, 59, 29), P555(29, 29, 29), "alpha 240 over black"},
        {19, kWhite565, kWhite555, 0xFFFFFFFFu, {240, 255, 255, 255}, 0, P565(30, 62, 30), P555(30, 30, 30),
         "alpha 240 over white"},
        {19, 0, 0, 0xFFFFFFFFu, {128, 255, 255, 255}, 0, P565(15, 31, 15), P555(15, 15, 15), "alpha 128 over black"},
        {19, kWhite565, kWhite555, 0xFFFFFFFFu, {128, 255, 255, 255}, 0, P565(30, 62, 30), P555(30, 30, 30),
         "alpha 128 over white"},
        {19, kWhite565, kWhite555, 0xFFFFFFFFu, {0, 255, 255, 255}, 0, P565(30, 61, 30), P555(30, 30, 30),
         "alpha 0 over white"},
        {23, 0x1234, 0x1234, 0xFFFFFFFFu, W, kWhiteV, P565(31, 62, 31), P555(31, 31, 31), "shade x tint: 249"},
        {21, 0x1234, 0x1234, 0xFFFFFFFFu, W, kWhiteV, P565(31, 62, 31), P555(31, 31, 31), "shade white"},
    });
    // clang-format on
}

// Filtering lowers alpha by one, so both limits sit one step higher in the texel than for point
// sampling: 0x09 arrives as 8 and is skipped, 0xF0 arrives as 239 and blends, and 0xF1 arrives as
// 240 and replaces.
TEST(TriangleRgb16, BlendedBilinear) {
    // clang-format off
    Check({
        {25, 0x1234, 0x1234, 0x09FFFFFFu, W, 0, 0x1234, 0x1234, "filtered alpha 8 untouched"},
        {25, 0, 0, 0x0AFFFFFFu, W, 0, P565(1, 2, 1), P555(1, 1, 1), "filtered alpha 9 blends"},
        {25, kWhite565, kWhite555, 0xF0000000u, W, 0, P565(1, 3, 1), P555(1, 1, 1), "alpha 239 blends with k = 2"},
        {25, 0x1234, 0x1234, 0xF1000000u, W, 0, 0, 0, "alpha 240 replaces"},
        {25, 0x1234, 0x1234, 0xFFFFFFFFu, W, 0, 0xFFFF, 0x7FFF, "opaque white centre"},
        {27, 0, 0, 0xFFFFFFFFu, {128, 255, 255, 255}, 0, P565(15, 31, 15), P555(15, 15, 15), "tint 128 over black"},
        {27, kWhite565, kWhite555, 0xFFFFFFFFu, {128, 255, 255, 255}, 0, P565(30, 62, 30), P555(30, 30, 30),
         "tint 128 over white"},
        {27, kWhite565, kWhite555, 0xFFFFFFFFu, {0, 255, 255, 255}, 0, P565(30, 61, 30), P555(30, 30, 30),
         "tint alpha 0"},
        {31, 0x1234, 0x1234, 0xFFFFFFFFu, W, kWhiteV, P565(31, 62, 31), P555(31, 31, 31), "shade x tint"},
        {29, kWhite565, kWhite555, 0xFFFFFFFFu, W, 0x00FFFFFFu, P565(30, 61, 30), P555(30, 30, 30), "vertex alpha 0"},
    });
    // clang-format on
}

TEST(TriangleRgb16, Bit15Of555StaysClear) {
    Kavo::InitTriangleDrawTable();
    std::mt19937 rng(555);
    // Positions overshoot the 32-pixel canvas by four on each side, so clipping is exercised.
    // Divided by 8 they give texture coordinates from -0.5 to 4.5, just outside the 4 x 4 texture.
    std::uniform_real_distribution<double> pos(-4, 36);
    std::vector<uint32_t> texels(16);
    for (uint32_t& t : texels)
        t = rng();
    const auto texture = Texture(texels, 4);
    for (int round = 0; round < 400; ++round) {
        Canvas<uint16_t> canvas(32, 32, 0xFFFF);
        const Kavo::RasterColor colour{int(rng() % 256), int(rng() % 256), int(rng() % 256), int(rng() % 256)};
        const Kavo::FixedVertex v[3] = {Vtx(pos(rng), pos(rng), pos(rng) / 8, pos(rng) / 8, rng()),
                                        Vtx(pos(rng), pos(rng), pos(rng) / 8, pos(rng) / 8, rng()),
                                        Vtx(pos(rng), pos(rng), pos(rng) / 8, pos(rng) / 8, rng())};
        const Kavo::RasterClip clip = canvas.clip();
        // 400 rounds take each of the 32 routines of the 555 block at least 12 times.
        Kavo::TriangleDrawTable[96 + round % 32](v, canvas.bits(), canvas.pitch(), &texture, &colour, &clip);
        for (uint16_t p : canvas.pixels)
            ASSERT_TRUE(p == 0xFFFF || !(p & 0x8000)) << std::hex << p;
    }
}

TEST(TriangleRgb16, OpaqueOutputEqualsThePacked32BitOutput) {
    Kavo::InitTriangleDrawTable();
    std::mt19937 rng(565);
    std::vector<uint32_t> texels(64);
    for (uint32_t& t : texels)
        t = rng() | 0xFF000000u;
    const auto texture = Texture(texels, 8);
    const Kavo::RasterColor colour{255, int(rng() % 256), int(rng() % 256), int(rng() % 256)};
    // Textured without blend, colour and vertex alpha 255: every pixel is written opaquely.
    for (int offset = 16; offset < 24; ++offset) {
        const Kavo::FixedVertex v[3] = {Vtx(1.3, 2.1, 0.2, 0.4, 0xFF3080FFu), Vtx(30.2, 5.7, 7.9, 1.1, 0xFFFF8020u),
                                        Vtx(9.6, 29.4, 2.2, 7.7, 0xFF10FF40u)};
        Canvas<uint32_t> wide(32, 32, 0);
        Canvas<uint16_t> p565(32, 32, 0), p555(32, 32, 0);
        const Kavo::RasterClip clip = wide.clip();
        // The 32-bit RGB routine with the same flags serves as the reference, and all three calls
        // share its clip because the canvases have equal size.
        Kavo::TriangleDrawTable[32 + offset](v, wide.bits(), wide.pitch(), &texture, &colour, &clip);
        Kavo::TriangleDrawTable[64 + offset](v, p565.bits(), p565.pitch(), &texture, &colour, &clip);
        Kavo::TriangleDrawTable[96 + offset](v, p555.bits(), p555.pitch(), &texture, &colour, &clip);
        int drawn = 0;
        for (size_t i = 0; i < wide.pixels.size(); ++i) {
            // Zero is the fill value, so such a pixel counts as not drawn. The minimum of 200
            // below keeps the test from passing on an empty picture.
            if (!wide.pixels[i])
                continue;
            ++drawn;
            ASSERT_EQ(p565.pixels[i], Pack565(wide.pixels[i])) << "offset " << offset << " pixel " << i;
            ASSERT_EQ(p555.pixels[i], Pack555(wide.pixels[i])) << "offset " << offset << " pixel " << i;
        }
        EXPECT_GT(drawn, 200) << offset;
    }
}

// A rotated texture with alpha, through the entry into all four formats, over
// opaque black: every format shows the same picture at its own depth.
TEST(TriangleRgb16, RotatedAlphaTextureInEveryFormat) {
    Kavo::InitTriangleDrawTable();
    constexpr int kTex = 16, kDest = 48;
    std::vector<uint32_t> texels(kTex * kTex);
    // Alpha climbs by 17 per column, from 0 to 255 across the 16 columns, so one picture holds
    // skipped, blended and opaque texels. Red follows the row, blue the column, and green stays at
    // 128.
    for (int y = 0; y < kTex; ++y)
        for (int x = 0; x < kTex; ++x)
            texels[size_t(y * kTex + x)] =
                uint32_t((x * 17) & 0xFF) << 24 | uint32_t(y * 16) << 16 | 0x8000u | uint32_t(x * 16);
    const Kavo::RasterSource source{texels.data(), kTex, kTex, true};
    Kavo::RasterVertex quad[4];
    const double angle = 0.6;
    const double corners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        // The quad is 30 pixels wide and turned about (24, 24). Its corners lie about 21.2 pixels
        // from the centre, so it fits inside the 48-pixel canvas at any angle.
        const double dx = (corners[i][0] - 0.5) * 30, dy = (corners[i][1] - 0.5) * 30;
        quad[i] = Kavo::RasterVertex{float(24 + dx * std::cos(angle) + dy * std::sin(angle)),
                                     float(24 - dx * std::sin(angle) + dy * std::cos(angle)), float(corners[i][0]),
                                     float(corners[i][1]), 0xFFFFFFFFu};
    }
    for (const bool filtered : {false, true}) {
        // Black matters here: it adds nothing to a blend, so the separate rounding of the old
        // pixel cannot make the depths disagree. 0xFF000000 packs to 0, so undrawn pixels match as
        // well.
        Canvas<uint32_t> argb(kDest, kDest, 0xFF000000u), rgb(kDest, kDest, 0xFF000000u);
        Canvas<uint16_t> p565(kDest, kDest, 0), p555(kDest, kDest, 0);
        const Kavo::RasterClipRect clip{0, 0, kDest, kDest};
        Kavo::DrawTriangleList(quad, 4, &source, W, clip, argb.bits(), argb.pitch(), 0x8888, filtered, false);
        Kavo::DrawTriangleList(quad, 4, &source, W, clip, rgb.bits(), rgb.pitch(), 0x888, filtered, false);
        Kavo::DrawTriangleList(quad, 4, &source, W, clip, p565.bits(), p565.pitch(), 0x565, filtered, false);
        Kavo::DrawTriangleList(quad, 4, &source, W, clip, p555.bits(), p555.pitch(), 0x555, filtered, false);
        int drawn = 0;
        for (size_t i = 0; i < argb.pixels.size(); ++i) {
            ASSERT_EQ(argb.pixels[i], rgb.pixels[i]) << "pixel " << i << " filtered " << filtered;
            ASSERT_EQ(p565.pixels[i], Pack565(rgb.pixels[i])) << "pixel " << i << " filtered " << filtered;
            ASSERT_EQ(p555.pixels[i], Pack555(rgb.pixels[i])) << "pixel " << i << " filtered " << filtered;
            drawn += rgb.pixels[i] != 0xFF000000u;
        }
        // The quad covers about 900 pixels, and those whose alpha is too low to draw stay black
        // and are not counted.
        EXPECT_GT(drawn, 400) << filtered;
        // Corners of the destination lie outside the rotated quad.
        EXPECT_EQ(rgb.at(0, 0), 0xFF000000u);
        EXPECT_EQ(p565.at(kDest - 2, kDest - 2), 0);
    }
}

} // namespace
