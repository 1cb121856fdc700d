/*
 * Checks the drawing primitives of a memory image (lines, anti-aliased lines, rectangle and
 * coverage fills, clearing) by exact pixel values. A test makes a small image of known content,
 * makes the draw call, then reads pixels back as packed alpha, red, green and blue. Line tests
 * also gather the coordinates that changed, so a stray pixel fails as surely as a missing one. The
 * expected values rest on truncating integer arithmetic, (c * weight) >> 8, so a change of
 * rounding in the blending shows up here.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "kavo/graphics/blit_clip.h"
#include "support/image_fixture.h"

using namespace Kavo;
using KavoTest::ImageTest;

namespace {

class SoftwareDrawTest : public ImageTest {
protected:
    // The set of pixels that differ from `background`.
    static std::set<std::pair<int, int>> Changed(MemoryImage& image, uint32_t background) {
        // Coordinates are (x, y), and being a set, drawing order does not matter. A pixel drawn
        // with exactly the background value is not counted, so a test needs a colour whose result
        // differs from it.
        std::set<std::pair<int, int>> changed;
        for (int y = 0; y < image.mHeight; ++y)
            for (int x = 0; x < image.mWidth; ++x)
                if (Pixel(image, x, y) != background)
                    changed.insert({x, y});
        return changed;
    }
};

} // namespace

TEST_F(SoftwareDrawTest, LinesPutTheirEndPointsAndReduceColour) {
    struct Case {
        double x1, y1, x2, y2;
        Color color;
        int mode;
        std::set<std::pair<int, int>> pixels;
        uint32_t value;
    };
    // A sloped line takes one pixel per column at the rounded height: from (0, 0) to (6, 2),
    // column 2 lies at 0.67 and goes to row 1, column 4 at 1.33 stays there, and column 5 at 1.67
    // goes to row 2.
    const Case cases[] = {
        // Horizontal lines are rectangle fills: full 255, in every draw mode.
        {2, 5, 9, 5, Color::White, 0, {{2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}, {8, 5}, {9, 5}}, 0xFFFFFFFF},
        {9, 1, 2, 1, Color::White, 2, {{2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}}, 0xFFFFFFFF},
        {3, 6, 3, 2, Color(0, 0, 255), 1, {{3, 2}, {3, 3}, {3, 4}, {3, 5}, {3, 6}}, 0xFF0000FF},
        // The walked line reduces 255 to 254.
        {4, 4, 0, 0, Color::White, 0, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}, 0xFFFEFEFE},
        {0, 0, 6, 2, Color::White, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}}, 0xFFFEFEFE},
        // Half alpha over transparent black: premultiplied 128, reduced to 127, alpha 255.
        {0, 0, 2, 2, Color(255, 0, 0, 128), 0, {{0, 0}, {1, 1}, {2, 2}}, 0xFF7F0000},
        // Additive onto transparent black: the contribution, alpha 255.
        {0, 0, 2, 2, Color(100, 50, 0, 255), 1, {{0, 0}, {1, 1}, {2, 2}}, 0xFF643200},
        // Multiply is not drawn on memory images.
        {0, 0, 2, 2, Color::White, 2, {}, 0},
    };
    for (const Case& c : cases) {
        // A fresh image per case, because blending depends on what is already there; Create leaves
        // it transparent black, hence the comparison with 0.
        MemoryImage image;
        image.Create(12, 8);
        image.DrawLine(c.x1, c.y1, c.x2, c.y2, c.color, c.mode);
        EXPECT_EQ(Changed(image, 0), c.pixels) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        for (const auto& [x, y] : c.pixels)
            EXPECT_EQ(Pixel(image, x, y), c.value);
    }
}

TEST_F(SoftwareDrawTest, AdditiveLineSaturates) {
    MemoryImage image;
    Fill(image, 4, 4, 0x80C86400);
    // Red is 200 + 100 and green 100 + 200, both held at 255; blue stays 0. The alpha rises from
    // 0x80 to 0xFF, whereas an additive Blt keeps it.
    image.DrawLine(0, 0, 3, 3, Color(100, 200, 0), 1);
    EXPECT_EQ(Pixel(image, 1, 1), 0xFFFFFF00u);
}

TEST_F(SoftwareDrawTest, AntiAliasedDiagonalDrawsFullWeight) {
    MemoryImage image;
    image.Create(6, 6);
    image.DrawLineAA(0, 0, 4, 4, Color::White, 0);
    // Weight 255 over transparent: alpha 255, channels (255 * 255) >> 8; neighbours get weight 0.
    EXPECT_EQ(Changed(image, 0), (std::set<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}));
    EXPECT_EQ(Pixel(image, 2, 2), 0xFFFEFEFEu);

    MemoryImage additive;
    additive.Create(6, 6);
    const int before = additive.GetBitsChangedCount();
    // An additive anti-aliased line changes no pixel, yet the change count still goes up by one.
    additive.DrawLineAA(0, 0, 4, 3, Color::White, 1);
    EXPECT_TRUE(Changed(additive, 0).empty());
    EXPECT_EQ(additive.GetBitsChangedCount(), before + 1);
}

TEST_F(SoftwareDrawTest, FillsFollowTheOverRule) {
    struct Case {
        uint32_t background;
        Color color;
        uint32_t expected;
    };
    // The two half-alpha results: (255 * 128) >> 8 = 127 over opaque, and (255 * 255) >> 8 = 254
    // over transparent, where the fill's own 128 becomes the alpha.
    const Case cases[] = {
        {0xFF000000, Color(255, 255, 255, 0), 0xFF000000},   // alpha 0 changes nothing
        {0x00000000, Color(255, 255, 255, 0), 0x00000000},   // also on a transparent image
        {0xFF000000, Color(10, 20, 30, 255), 0xFF0A141E},    // opaque: the packed colour
        {0xFF000000, Color(255, 255, 255, 128), 0xFF7F7F7F}, // weight 128 over opaque
        {0x00000000, Color(255, 255, 255, 128), 0x80FEFEFE}, // weight 255 over transparent
    };
    for (const Case& c : cases) {
        MemoryImage image;
        Fill(image, 3, 3, c.background);
        image.FillRect(Rect(1, 1, 2, 2), c.color, 0);
        EXPECT_EQ(Pixel(image, 2, 2), c.expected);
        EXPECT_EQ(Pixel(image, 0, 0), c.background);
    }
}

TEST_F(SoftwareDrawTest, CoverageFillWeighsEachPixel) {
    MemoryImage image;
    Fill(image, 4, 2, 0xFF000000);
    const uint8_t coverage[] = {255, 127, 0, 9, 9, 9};
    const Span spans[] = {{0, 0, 3}, {1, 0, 3}};
    // The table is 3 wide and 2 high with its origin at (0, 0), so each span reads its own row of
    // it. Coverage 127 gives alpha (255 * 128) >> 8 = 127, then channel (255 * 127) >> 8 = 126, or
    // 0x7E.
    image.FillScanLinesWithCoverage(spans, 2, Color::White, 0, coverage, 0, 0, 3, 2);
    // Coverage 255, 127 and 0: effective alpha 255, 127 and 0 (unchanged).
    EXPECT_EQ(Pixel(image, 0, 0), 0xFFFEFEFEu);
    EXPECT_EQ(Pixel(image, 1, 0), 0xFF7E7E7Eu);
    EXPECT_EQ(Pixel(image, 2, 0), 0xFF000000u);
    EXPECT_EQ(Pixel(image, 3, 0), 0xFF000000u);
    // Coverage row 1 is {9, 9, 9}: effective alpha (255 * 10) >> 8 = 9.
    EXPECT_EQ(Pixel(image, 0, 1), 0xFF080808u);
}

TEST_F(SoftwareDrawTest, ClearRectZeroesOnlyTheRectangle) {
    MemoryImage image;
    Fill(image, 3, 3, 0xFF112233);
    // Covers columns 1 to 2 and rows 0 to 1; alpha is zeroed with the colour.
    image.ClearRect(Rect(1, 0, 2, 2));
    EXPECT_EQ(Pixel(image, 1, 0), 0u);
    EXPECT_EQ(Pixel(image, 2, 1), 0u);
    EXPECT_EQ(Pixel(image, 0, 0), 0xFF112233u);
    EXPECT_EQ(Pixel(image, 1, 2), 0xFF112233u);
}
