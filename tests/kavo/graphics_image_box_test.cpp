#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kavo/graphics/graphics.h"
#include "support/image_fixture.h"

using namespace Kavo;
using KavoTest::ImageTest;

namespace {

class GraphicsImageBoxTest : public ImageTest {
protected:
    // A size x size opaque source whose pixel (x, y) holds green 16 y and blue 16 x.
    static void MakeSource(MemoryImage& image, int size) {
        std::vector<uint32_t> bits;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                bits.push_back(0xFF000000u | static_cast<uint32_t>(16 * y) << 8 | static_cast<uint32_t>(16 * x));
        image.SetBits(bits.data(), size, size);
    }

    // The source pixel a drawn pixel came from, as "x,y" (the blit may round a channel down by one).
    static std::string SourceOf(uint32_t pixel) {
        if (pixel >> 24 != 0xFF)
            return "none";
        return std::to_string(((pixel & 0xFF) + 8) / 16) + "," + std::to_string((((pixel >> 8) & 0xFF) + 8) / 16);
    }

    // The source column (or row) that box position `rel` of `length` shows, with corners of `corner`.
    static int SourceIndex(int rel, int length, int corner, int middle) {
        if (rel < corner)
            return rel;
        if (rel >= length - corner)
            return rel - (length - corner) + corner + middle;
        return corner + (rel - corner) % middle;
    }
};

} // namespace

TEST_F(GraphicsImageBoxTest, OnePixelMiddlesRepeatAcrossTheBox) {
    MemoryImage src;
    MakeSource(src, 3);
    MemoryImage dest;
    Fill(dest, 7, 5, 0);
    Graphics g(&dest);
    g.DrawImageBox(Rect(0, 0, 7, 5), &src);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            const std::string expected =
                std::to_string(SourceIndex(x, 7, 1, 1)) + "," + std::to_string(SourceIndex(y, 5, 1, 1));
            EXPECT_EQ(SourceOf(Pixel(dest, x, y)), expected) << x << "," << y;
        }
}

TEST_F(GraphicsImageBoxTest, TilesStopAtTheBoxEdgesUnderATranslation) {
    // 6 x 6 source: corners 2 x 2, middles 2 wide; the 9 x 8 box needs partial tiles.
    MemoryImage src;
    MakeSource(src, 6);
    MemoryImage dest;
    Fill(dest, 12, 10, 0);
    Graphics g(&dest);
    g.Translate(1, 1);
    g.DrawImageBox(Rect(0, 0, 9, 8), &src);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) {
            std::string expected = "none";
            if (x >= 1 && x < 10 && y >= 1 && y < 9)
                expected =
                    std::to_string(SourceIndex(x - 1, 9, 2, 2)) + "," + std::to_string(SourceIndex(y - 1, 8, 2, 2));
            EXPECT_EQ(SourceOf(Pixel(dest, x, y)), expected) << x << "," << y;
        }
}

TEST_F(GraphicsImageBoxTest, EmptySourceDrawsNothing) {
    MemoryImage src;
    MakeSource(src, 3);
    MemoryImage dest;
    Fill(dest, 4, 4, 0);
    Graphics g(&dest);
    g.DrawImageBoxPart(Rect(0, 0, 0, 3), Rect(0, 0, 4, 4), &src);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Pixel(dest, x, y), 0u);
}
