// Pixel operations of the routines for 32-bit ARGB destinations, each drawn
// through a real triangle whose vertices share u, v and colour, so that every
// pixel sees the same inputs.
#include "rasterizer_test_support.h"

#include "kavo/rasterizer/raster_pixel_formats.h"

#include <gtest/gtest.h>

namespace {

using namespace rastertest;

const Kavo::RasterColor kWhite{255, 255, 255, 255};

// Draws entry `index` over a destination filled with `dest` and returns the
// pixel at (2, 2). The texture holds `texel` at every texel (2 x 2); u, v sit
// on a texel centre.
uint32_t Draw(int index, uint32_t dest, uint32_t texel, Kavo::RasterColor colour = kWhite,
              uint32_t vertexColour = 0xFFFFFFFFu) {
    Kavo::InitTriangleDrawTable();
    const std::vector<uint32_t> texels(4, texel);
    const auto texture = Texture(texels, 2);
    Canvas<uint32_t> canvas(8, 8, dest);
    DrawEntry(index, canvas, Vtx(0, 0, 0.5, 0.5, vertexColour), Vtx(8, 0, 0.5, 0.5, vertexColour),
              Vtx(0, 8, 0.5, 0.5, vertexColour), texture, colour);
    return canvas.at(2, 2);
}

struct Case {
    int index;
    uint32_t dest, texel;
    Kavo::RasterColor colour;
    uint32_t vertexColour;
    uint32_t expected;
    const char* what;
};

TEST(TriangleArgb8888, TexturedPixelOperations) {
    const Case cases[] = {
        {24, 0x11223344u, 0x08FFFFFFu, kWhite, 0, 0x11223344u, "alpha 8 leaves the pixel"},
        {24, 0xFF000000u, 0x09FFFFFFu, kWhite, 0, 0xFF080808u, "alpha 9 blends"},
        {24, 0xFF000000u, 0xEFFFFFFFu, kWhite, 0, 0xFFEEEEEEu, "alpha 239 blends"},
        {24, 0x11223344u, 0xF0102030u, kWhite, 0, 0xFF102030u, "alpha 240 writes opaquely"},
        {24, 0xFF640000u, 0x80C80000u, kWhite, 0, 0xFF950000u, "alpha 128 over opaque"},
        {24, 0x00000000u, 0x80C80000u, kWhite, 0, 0x7FC80000u, "alpha 128 over transparent black"},
        {24, 0x11223344u, 0x00000000u, kWhite, 0, 0x11223344u, "blended texture skips texel 0"},
        {16, 0x11223344u, 0x00000000u, kWhite, 0, 0xFF000000u, "textured copy paints texel 0 black"},
        {16, 0x11223344u, 0x80C86432u, kWhite, 0, 0xFFC86432u, "textured copy ignores texel alpha"},
        {18, 0x11223344u, 0xFFC86432u, {255, 128, 255, 255}, 0, 0xFF646331u, "textured x colour"},
        {18, 0xFF000000u, 0xFFFFFFFFu, {128, 255, 255, 255}, 0, 0xFF7E7E7Eu, "colour alpha 128 blends"},
        {20, 0x11223344u, 0xFFC86432u, kWhite, 0xFF80FFFFu, 0xFF646331u, "textured x vertex colour"},
        {22, 0x11223344u, 0xFFFFFFFFu, kWhite, 0xFFFFFFFFu, 0xFFFDFDFDu, "vertex x colour factors 254"},
        {26, 0x00000000u, 0xC8FFFFFFu, {0, 255, 255, 255}, 0, 0x00000000u, "out alpha 0 keeps the pixel"},
        {17, 0x11223344u, 0xFFC86432u, kWhite, 0, 0xFFC66331u, "filtered copy"},
        {25, 0x11223344u, 0xFFC86432u, kWhite, 0, 0xFFC66331u, "filtered blend of an opaque texel"},
        {25, 0xFFFFFFFFu, 0x80FFFFFFu, kWhite, 0, 0xFFFDFDFDu, "filtered alpha 127 over white"},
        {27, 0xFF000000u, 0xFFFFFFFFu, {128, 255, 255, 255}, 0, 0xFF7E7E7Eu, "filtered x colour alpha 128"},
        {31, 0x11223344u, 0xFFFFFFFFu, kWhite, 0xFFFFFFFFu, 0xFFF9F9F9u, "reference member"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Draw(c.index, c.dest, c.texel, c.colour, c.vertexColour), c.expected) << c.what;
}

TEST(TriangleArgb8888, GouraudThresholds) {
    const Case cases[] = {
        {4, 0x11223344u, 0, kWhite, 0x08FFFFFFu, 0x11223344u, "alpha 8.0 untouched"},
        {4, 0xFF000000u, 0, kWhite, 0xF0FFFFFFu, 0xFFEFEFEFu, "alpha 240.0 blends"},
        {4, 0x11223344u, 0, kWhite, 0xF1102030u, 0xFF102030u, "alpha 241 opaque"},
        {4, 0xFF000000u, 0, kWhite, 0x80FFFFFFu, 0xFF7F7F7Fu, "alpha 128 over opaque black"},
        {6, 0x11223344u, 0, {255, 255, 255, 255}, 0xFFFFFFFFu, 0xFFFEFEFEu, "tint white gives 254"},
        {6, 0x11223344u, 0, {0, 255, 255, 255}, 0xFFFFFFFFu, 0x11223344u, "tint alpha 0 untouched"},
        {0, 0x11223344u, 0, kWhite, 0xFFFFFFFFu, 0x11223344u, "flat writes nothing"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Draw(c.index, c.dest, c.texel, c.colour, c.vertexColour), c.expected) << c.what;
        EXPECT_EQ(Draw(c.index + 8, c.dest, c.texel, c.colour, c.vertexColour), c.expected) << c.what << " (+8)";
    }
}

TEST(TriangleArgb8888, OutAlphaDivisionIsExact) {
    // Every numerator a blend can form: up to 255 * 256 + 256 * 255.
    for (uint32_t d = 1; d <= 256; ++d)
        for (uint32_t n = 0; n <= 255 * 256 + 256 * 255; n += (d < 8 ? 1 : 7))
            ASSERT_EQ(Kavo::raster::DivideByOutAlpha(n, d), n / d) << n << " / " << d;
}

TEST(TriangleArgb8888, TexelAddressing) {
    // A 2 x 2 texture; u past the last column reads the next row, past the last row 0.
    // Entry 56 is the blended point routine of 32-bit RGB: a texel 0 leaves the pixel.
    Kavo::InitTriangleDrawTable();
    const std::vector<uint32_t> texels = {0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u};
    const auto texture = Texture(texels, 2);
    for (const int index : {16, 56}) {
        const auto at = [&](double u, double v) {
            Canvas<uint32_t> canvas(8, 8, 0x11223344u);
            DrawEntry(index, canvas, Vtx(0, 0, u, v), Vtx(8, 0, u, v), Vtx(0, 8, u, v), texture, kWhite);
            return canvas.at(1, 1);
        };
        const uint32_t outside = index == 16 ? 0xFF000000u : 0x11223344u;
        EXPECT_EQ(at(0.5, 0.5), 0xFF000001u) << index;
        EXPECT_EQ(at(2.5, 0.5), 0xFF000003u) << index;
        EXPECT_EQ(at(2.5, 1.5), outside) << index;
        EXPECT_EQ(at(-0.5, 1.5), outside) << index; // column 65535 of row 1
    }
}

} // namespace
