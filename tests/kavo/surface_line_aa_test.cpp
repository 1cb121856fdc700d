#include "surface_loop_fixture.h"

#include <cmath>
#include <map>

using namespace Kavo;
using namespace KavoTest;
using platform::PixelFormat;

namespace {

using Weights = std::map<std::pair<int, int>, int>; // (column, row) -> weight

// On white, an opaque black line leaves 255 - weight in every channel of the 32-bit blend.
Weights DrawnWeights(SurfaceLoopTest& test, DDImage& image) {
    Weights weights;
    for (const auto& [x, y] : test.Changed(image, 0x00FFFFFF))
        weights[{x, y}] = 255 - int(SurfaceLoopTest::Raw(image, x, y) & 0xFF);
    return weights;
}

} // namespace

using SurfaceLineAATest = SurfaceLoopTest;

TEST_F(SurfaceLineAATest, WeightsAndLastPixel) {
    Open(PixelFormat::XRGB8888);
    const Weights shallow = {{{0, 0}, 255}, {{1, 0}, 179}, {{1, 1}, 76},  {{2, 0}, 102}, {{2, 1}, 153},
                             {{3, 0}, 25},  {{3, 1}, 230}, {{4, 1}, 204}, {{4, 2}, 51},  {{5, 1}, 128},
                             {{5, 2}, 127}, {{6, 1}, 51},  {{6, 2}, 204}, {{7, 2}, 230}, {{7, 3}, 25},
                             {{8, 2}, 153}, {{8, 3}, 102}, {{9, 2}, 76},  {{9, 3}, 179}, {{10, 3}, 76}};
    for (const auto& [from, to] :
         {std::pair{std::pair{0.0, 0.0}, std::pair{10.0, 3.0}}, std::pair{std::pair{10.0, 3.0}, std::pair{0.0, 0.0}}}) {
        auto image = Surface(16, 8, 0xFFFFFF);
        image->NormalDrawLineAA(from.first, from.second, to.first, to.second, Color(0, 0, 0));
        EXPECT_EQ(DrawnWeights(*this, *image), shallow);
    }

    // The y-major mirror: neighbours one column to the right.
    Weights steep;
    for (const auto& [at, weight] : shallow)
        steep[{at.second, at.first}] = weight;
    auto image = Surface(8, 16, 0xFFFFFF);
    image->NormalDrawLineAA(0, 0, 3, 10, Color(0, 0, 0));
    EXPECT_EQ(DrawnWeights(*this, *image), steep);

    auto half = Surface(8, 8, 0xFFFFFF);
    half->NormalDrawLineAA(0.5, 0.5, 4.5, 2.5, Color(0, 0, 0));
    const Weights halfWeights = {{{0, 0}, 191}, {{1, 0}, 63}, {{1, 1}, 192}, {{2, 1}, 191},
                                 {{2, 2}, 64},  {{3, 1}, 63}, {{3, 2}, 192}, {{4, 2}, 63}};
    EXPECT_EQ(DrawnWeights(*this, *half), halfWeights);
}

TEST_F(SurfaceLineAATest, SixteenBitBlends) {
    for (PixelFormat format : {PixelFormat::RGB565, PixelFormat::XRGB1555}) {
        Open(format);
        auto image = Surface(16, 8, 0);
        image->NormalDrawLineAA(0, 0, 10, 3, Color(255, 255, 255));
        // White packs without rounding to 30, 62 (or 30), 30; the full weight 255 cut to 5 bits scales
        // that by 31 / 32: 29, 60 (or 29), 29, and nothing of the destination is left.
        const uint32_t first = Raw(*image, 0, 0);
        const uint32_t expected =
            format == PixelFormat::RGB565 ? (29u << 11 | 60u << 5 | 29u) : (29u << 10 | 29u << 5 | 29u);
        EXPECT_EQ(first, expected);
        EXPECT_NE(Raw(*image, 1, 1), 0u);
    }
}

TEST_F(SurfaceLineAATest, NeighboursStayInsideTheImage) {
    Open(PixelFormat::XRGB8888);
    // On the last row an x-major line has no neighbours.
    auto bottom = Surface(16, 4, 0xFFFFFF);
    bottom->NormalDrawLineAA(0, 3, 10, 3.5, Color(0, 0, 0));
    for (const auto& at : Changed(*bottom, 0x00FFFFFF))
        EXPECT_EQ(at.second, 3);

    // A y-major line running left reaches column 0; its neighbour would be column -1, the end of the
    // row above on a surface whose rows are not padded (16 pixels of 4 bytes fill the 64-byte pitch).
    auto left = Surface(16, 12, 0xFFFFFF);
    left->NormalDrawLineAA(1.99, 0.99, 0, 9, Color(0, 0, 0));
    for (int y = 0; y < 12; ++y)
        EXPECT_EQ(Raw(*left, 15, y), 0x00FFFFFFu) << "row " << y;

    // Going right along the last column the neighbour would be past the row's end.
    auto right = Surface(16, 12, 0xFFFFFF);
    right->NormalDrawLineAA(14.2, 0, 15.5, 9, Color(0, 0, 0));
    for (int y = 1; y < 12; ++y)
        EXPECT_EQ(Raw(*right, 0, y), 0x00FFFFFFu) << "row " << y;
}

TEST_F(SurfaceLineAATest, DegenerateLines) {
    Open(PixelFormat::XRGB8888);
    auto image = Surface(16, 8, 0xFFFFFF);
    // Both ends in one pixel: that pixel once.
    image->NormalDrawLineAA(3.2, 4.1, 3.7, 4.6, Color(0, 0, 0));
    EXPECT_EQ(Changed(*image, 0x00FFFFFF), (std::vector<std::pair<int, int>>{{3, 4}}));

    // One whole-pixel row with y falling: the step is negative and taken as 0, so the error keeps
    // its start value trunc(0.5 * 0.9 * 65536) = 29491, fraction 115: the line stays in its row
    // with weight 140, its neighbours below get 115, and the ends have none.
    auto flat = Surface(16, 8, 0xFFFFFF);
    flat->NormalDrawLineAA(0.5, 2.9, 12.5, 2.1, Color(0, 0, 0));
    Weights expected = {{{0, 2}, 140}, {{12, 2}, 140}};
    for (int x = 1; x < 12; ++x) {
        expected[{x, 2}] = 140;
        expected[{x, 3}] = 115;
    }
    EXPECT_EQ(DrawnWeights(*this, *flat), expected);

    // Far and non-numeric ends draw nothing and return.
    auto far = Surface(16, 8, 0xFFFFFF);
    far->NormalDrawLineAA(1e300, 0, 5, 5, Color(0, 0, 0));
    far->NormalDrawLineAA(2, 1, -4e9, 5, Color(0, 0, 0));
    far->NormalDrawLineAA(std::nan(""), 1, 5, 5, Color(0, 0, 0));
    EXPECT_TRUE(Changed(*far, 0x00FFFFFF).empty());
}

TEST_F(SurfaceLineAATest, EntryDrawModes) {
    Open(PixelFormat::XRGB8888);
    auto image = Surface(16, 8, 0xFFFFFF);
    image->GetBits();
    image->DrawLineAA(0, 0, 10, 3, Color(0, 0, 0), DRAWMODE_ADDITIVE);
    EXPECT_FALSE(image->HasBits()) << "the additive line draws nothing but the copies go";
    EXPECT_TRUE(Changed(*image, 0x00FFFFFF).empty());
    image->DrawLineAA(0, 0, 10, 3, Color(0, 0, 0), DRAWMODE_NORMAL);
    EXPECT_EQ(Changed(*image, 0x00FFFFFF).size(), 20u);
}
