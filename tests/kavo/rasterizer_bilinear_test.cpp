// The bilinear texel filter and the fixed-point floor.
#include "rasterizer_test_support.h"

#include "kavo/rasterizer/texel_sampling.h"

#include <gtest/gtest.h>

namespace {

using namespace rastertest;
using Kavo::SampleBilinear;

TEST(RasterizerBilinear, FixedFloor) {
    EXPECT_EQ(Kavo::FixedFloor(Fix(1.75)), Fix(1.0));
    EXPECT_EQ(Kavo::FixedFloor(0), 0);
    EXPECT_EQ(Kavo::FixedFloor(Fix(-0.25)), Fix(-1.0));
    EXPECT_EQ(Kavo::FixedFloor(Fix(-1.0)), Fix(-1.0));
}

TEST(RasterizerBilinear, WorkedValues) {
    struct Case {
        std::vector<uint32_t> texels;
        int width;
        double u, v;
        uint32_t expected;
        const char* what;
    };
    const uint32_t white = 0xFFFFFFFFu;
    const Case cases[] = {
        {{white}, 1, 0.5, 0.5, 0xFEFDFDFDu, "opaque white at its centre"},
        {{0xFFC86432u}, 1, 0.5, 0.5, 0xFEC66331u, "opaque 200,100,50 at its centre"},
        {{white}, 1, 0.75, 0.75, 0x8F8E8E8Eu, "1x1 at 0.75,0.75"},
        {{white}, 1, 0.25, 0.5, 0xBFBEBEBEu, "1x1 at 0.25,0.5"},
        {{white}, 1, 0.0, 0.0, 0x3F3E3E3Eu, "1x1 at 0,0"},
        {{white}, 1, 1.0, 1.0, 0x3F3E3E3Eu, "1x1 at 1,1"},
        {{white, 0x00FFFFFFu}, 2, 1.0, 0.5, 0x7F7E7E7Eu, "between opaque and transparent white"},
        {{0xFFFF0000u, 0xFF0000FFu}, 2, 1.0, 0.5, 0xFE7E007Eu, "between opaque red and blue"},
        {{0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0x00FFFFFFu}, 2, 1.0, 1.0, 0u, "four transparent texels"},
        // Right border of row 0: the right neighbour is the first texel of row 1.
        {{white, 0x00FFFFFFu, 0xFF000000u, white}, 2, 2.0, 0.5, 0x7F000000u, "right border reads the next row"},
        // U = 0.5 on row 1 takes texel (0, 1) alone.
        {{white, white, 0xFFC86432u, white}, 2, 0.5, 1.5, 0xFEC66331u, "first texel of a row"},
        // Left of row 1's first centre: the base texel is the last of row 0.
        {{white, 0xFF0000FFu, 0xFFFF0000u, white}, 2, 0.0, 1.5, 0xFE7E007Eu, "left border reads the row above"},
        // Below the last row's centres the lower neighbours read 0.
        {{white}, 1, 0.5, 1.0, 0x7F7E7E7Eu, "bottom border fades"},
        // Far outside the texel block everything reads 0.
        {{white}, 1, -40.0, 0.5, 0u, "far left"},
        {{white}, 1, 0.5, 90.0, 0u, "far below"},
    };
    for (const Case& c : cases) {
        const auto texture = Texture(c.texels, c.width);
        EXPECT_EQ(SampleBilinear(Fix(c.u), Fix(c.v), texture), c.expected) << c.what;
    }
}

TEST(RasterizerBilinear, AlphaNeverReaches255) {
    const std::vector<uint32_t> texels(9, 0xFFFFFFFFu);
    const auto texture = Texture(texels, 3);
    for (int32_t u = Fix(0.5); u <= Fix(2.5); u += 997)
        for (int32_t v = Fix(0.5); v <= Fix(2.5); v += 1009)
            EXPECT_LE(SampleBilinear(u, v, texture) >> 24, 254u);
}

} // namespace
