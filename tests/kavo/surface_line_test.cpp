/*
 * Checks the plain line drawing of surface images by reading back which pixels changed and what
 * raw value they hold. Each test opens a headless display of a pixel format first, since the
 * surfaces are built on that display, then draws either through the loops NormalDrawLine and
 * AdditiveDrawLine or through DrawLine, which picks by draw mode. The surfaces are a few pixels
 * wide, so expected pixels are written out in full.
 */
#include "surface_loop_fixture.h"

#include <algorithm>

using namespace Kavo;
using namespace KavoTest;
using platform::PixelFormat;

namespace {

using Pixels = std::vector<std::pair<int, int>>;

// Orders by row, then column, so that a list written along the line, such as one rising from row 3
// to row 1, compares equal to the row by row scan of Changed.
Pixels Sorted(Pixels pixels) {
    std::sort(pixels.begin(), pixels.end(),
              [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
    return pixels;
}

struct LineCase {
    double x1, y1, x2, y2;
    Pixels expected; // (column, row)
};

} // namespace

using SurfaceLineTest = SurfaceLoopTest;

// For 10 across and 3 down, a decision that starts at 2 * 3 - 10 = -4, gains 6 on a level step and
// loses 14 on a diagonal one gives the listed pixels: -4 stays, 2 steps to row 1 at column 2, then
// -12, -6 and 0 stay.
TEST_F(SurfaceLineTest, MidpointRuleRowsAndEarlyStop) {
    Open(PixelFormat::XRGB8888);
    const LineCase cases[] = {
        {0, 0, 10, 3, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 2}, {7, 2}, {8, 2}, {9, 3}, {10, 3}}},
        {10, 3, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 2}, {7, 2}, {8, 2}, {9, 3}, {10, 3}}},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        // The diagonal step at column 8 reaches row 0, above the box's 0.5: the line stops there.
        {0, 3.5, 10, 0.5, {{0, 3}, {1, 3}, {2, 2}, {3, 2}, {4, 2}, {5, 1}, {6, 1}, {7, 1}}},
    };
    // At column 5 of the first line the decision is 0 and the row stays: the rows above say 1, 1, 1, 1.
    for (const LineCase& c : cases) {
        // A fresh surface per case, or pixels of the previous line would count as changed.
        auto image = Surface(16, 8, 0);
        image->NormalDrawLine(c.x1, c.y1, c.x2, c.y2, Color(255, 255, 255));
        EXPECT_EQ(Sorted(Changed(*image, 0)), Sorted(c.expected))
            << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
    }
}

// Opaque white comes out one step short of full: 31 * 255 >> 8 = 30, 63 * 255 >> 8 = 62 and 255 *
// 255 >> 8 = 254.
TEST_F(SurfaceLineTest, OpaqueColourScalesBy256) {
    Open(PixelFormat::RGB565);
    auto image16 = Surface(8, 4, 0);
    image16->NormalDrawLine(0, 0, 5, 2, Color(255, 255, 255));
    EXPECT_EQ(Raw(*image16, 0, 0), (30u << 11) | (62u << 5) | 30u);

    Open(PixelFormat::XRGB8888);
    auto image32 = Surface(8, 4, 0);
    image32->NormalDrawLine(0, 0, 5, 2, Color(255, 255, 255));
    EXPECT_EQ(Raw(*image32, 0, 0), 0x00FEFEFEu);
}

TEST_F(SurfaceLineTest, TranslucentAndAdditiveBlends) {
    Open(PixelFormat::XRGB8888);
    auto image = Surface(8, 4, 0x204060);
    image->NormalDrawLine(0, 0, 5, 2, Color(255, 0, 0, 0));
    EXPECT_EQ(Changed(*image, 0x00204060).size(), 0u) << "alpha 0 leaves the surface unchanged, top byte 0";

    image->NormalDrawLine(0, 0, 5, 2, Color(255, 0, 0, 128));
    // Red: 128 scaled into the mask with the rounding term gives 0x7F; the destination keeps half: 0x10.
    EXPECT_EQ(Raw(*image, 0, 0), 0x008F2030u);

    auto added = Surface(8, 4, 0xF01010);
    added->AdditiveDrawLine(0, 0, 5, 2, Color(64, 32, 255, 255));
    // 0xF0 + 0x40 stops at 0xFF, 0x10 + 0x20 = 0x30, and 0x10 + 0xFF stops at 0xFF.
    EXPECT_EQ(Raw(*added, 0, 0), 0x00FF30FFu) << "saturating add per channel";
}

TEST_F(SurfaceLineTest, EntryTurnsStraightLinesIntoRectanglesAndDropsCopies) {
    Open(PixelFormat::XRGB8888);
    auto image = Surface(8, 8, 0);
    // Both ends belong to the line, and drawing from row 5 up to row 1 covers the same five pixels
    // as drawing down.
    image->DrawLine(2, 5, 2, 1, Color(255, 255, 255), DRAWMODE_NORMAL);
    EXPECT_EQ(Sorted(Changed(*image, 0)), Sorted({{2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}}));

    auto point = Surface(8, 8, 0);
    point->DrawLine(4, 7, 4, 7, Color(255, 255, 255), DRAWMODE_NORMAL);
    EXPECT_EQ(Changed(*point, 0), Pixels({{4, 7}}));

    // Multiply draws nothing on the surface road, yet the bits go.
    auto multiplied = Surface(8, 8, 0);
    // The surface starts without a memory copy, so one is made here; otherwise the later check
    // that it is gone would prove nothing.
    multiplied->GetBits();
    ASSERT_TRUE(multiplied->HasBits());
    multiplied->DrawLine(0, 0, 5, 3, Color(255, 255, 255), DRAWMODE_MULTIPLY);
    EXPECT_FALSE(multiplied->HasBits());
    EXPECT_TRUE(Changed(*multiplied, 0).empty());
}

TEST_F(SurfaceLineTest, VideoOnlyAndOutsideDrawNothing) {
    Open(PixelFormat::XRGB8888);
    auto image = Surface(8, 8, 0);
    image->SetVideoOnly(true);
    image->NormalDrawLine(0, 0, 5, 3, Color(255, 255, 255));
    // Switched off again so that the lines below are refused for their ends alone. An end at
    // column 9 of an 8-wide image drops the whole line, the part inside included.
    image->SetVideoOnly(false);
    image->NormalDrawLine(0, 0, 9, 3, Color(255, 255, 255));
    image->AdditiveDrawLine(-3, 0, 5, 3, Color(255, 255, 255));
    image->NormalDrawLine(1e300, 0, 5, 3, Color(255, 255, 255));
    EXPECT_TRUE(Changed(*image, 0).empty());
}
