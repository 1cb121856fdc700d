#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "display_fixture.h"
#include "kavo/graphics/dd_image.h"
#include "support/image_fixture.h"

using namespace Kavo;
using KavoTest::ImageTest;

namespace {

using MatrixBlitTest = ImageTest;

constexpr uint32_t kBackground = 0xFF000000;

// Opaque texels that tell their position: red = column, green = row.
std::vector<uint32_t> Labelled(int width, int height) {
    std::vector<uint32_t> bits;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bits.push_back(0xFF000000u | uint32_t(0x10 + x) << 16 | uint32_t(0x10 + y) << 8 | 0x01);
    return bits;
}

uint32_t Texel(int x, int y) { return 0xFF000000u | uint32_t(0x10 + x) << 16 | uint32_t(0x10 + y) << 8 | 0x01; }

// The destination pixels with `drawn` placed over the background at (left, top).
std::vector<uint32_t> Expected(int width, int height, int left, int top, int drawnWidth,
                               const std::vector<uint32_t>& drawn) {
    std::vector<uint32_t> out(size_t(width) * height, kBackground);
    for (size_t i = 0; i < drawn.size(); ++i)
        out[size_t(top + int(i) / drawnWidth) * width + size_t(left + int(i) % drawnWidth)] = drawn[i];
    return out;
}

std::vector<uint32_t> Pixels(MemoryImage& image) {
    return std::vector<uint32_t>(image.GetBits(), image.GetBits() + image.GetPixelCount());
}

} // namespace

// The matrix turns the source about its centre, which lands on the blit position;
// pixel centres on whole numbers make a quarter turn come out exact.
TEST_F(MatrixBlitTest, IdentityAndQuarterTurn) {
    MemoryImage src;
    const std::vector<uint32_t> texels = Labelled(4, 2);
    src.SetBits(texels.data(), 4, 2);

    MemoryImage dest;
    Fill(dest, 16, 16, kBackground);
    dest.BltMatrix(&src, 10, 10, Matrix3(), Rect(0, 0, 16, 16), Color::White, 0, Rect(0, 0, 4, 2), false);
    EXPECT_EQ(Pixels(dest), Expected(16, 16, 8, 9, 4, texels)) << "identity: a plain copy at centre - size / 2";
    EXPECT_TRUE(src.mDrawn);

    // A positive quarter turn is counter-clockwise on screen: the top row becomes the left column, read upwards.
    Matrix3 quarter;
    quarter.RotateRad(std::numbers::pi_v<float> / 2);
    Fill(dest, 16, 16, kBackground);
    dest.BltMatrix(&src, 10, 10, quarter, Rect(0, 0, 16, 16), Color::White, 0, Rect(0, 0, 4, 2), false);
    EXPECT_EQ(Pixels(dest), Expected(16, 16, 9, 8, 2,
                                     {Texel(3, 0), Texel(3, 1), Texel(2, 0), Texel(2, 1), Texel(1, 0), Texel(1, 1),
                                      Texel(0, 0), Texel(0, 1)}));

    // A part of the source: texture coordinates follow the source rectangle.
    Fill(dest, 16, 16, kBackground);
    dest.BltMatrix(&src, 4, 4, Matrix3(), Rect(0, 0, 16, 16), Color::White, 0, Rect(2, 0, 2, 2), false);
    EXPECT_EQ(Pixels(dest), Expected(16, 16, 3, 3, 2, {Texel(2, 0), Texel(3, 0), Texel(2, 1), Texel(3, 1)}));
}

TEST_F(MatrixBlitTest, ClipRectangleIsRespected) {
    MemoryImage src;
    const std::vector<uint32_t> texels = Labelled(4, 4);
    src.SetBits(texels.data(), 4, 4);
    MemoryImage dest;
    Fill(dest, 16, 16, kBackground);
    // Every pixel of the clip rectangle is drawn, its last column and row too, and none outside it.
    dest.BltMatrix(&src, 10, 10, Matrix3(), Rect(9, 9, 2, 3), Color::White, 0, Rect(0, 0, 4, 4), false);
    EXPECT_EQ(Pixels(dest), Expected(16, 16, 9, 9, 2,
                                     {Texel(1, 1), Texel(2, 1), Texel(1, 2), Texel(2, 2), Texel(1, 3), Texel(2, 3)}));

    // A clip rectangle reaching outside the destination is cut to it: a blit over the corner stays inside.
    Matrix3 turned;
    turned.RotateRad(0.3f);
    Fill(dest, 16, 16, kBackground);
    dest.BltMatrix(&src, 0, 15, turned, Rect(-50, -50, 200, 200), Color::White, 0, Rect(0, 0, 4, 4), true);
    EXPECT_NE(Pixel(dest, 0, 14), kBackground);
    EXPECT_EQ(dest.GetBits()[dest.GetPixelCount()], MemoryImage::kBitsMarker);
}

// A picture drawn through a matrix onto a picture of its own size, its centre on the centre, covers every
// pixel: turned by a half or a quarter either way too, and through a clip of one column or one row.
TEST_F(MatrixBlitTest, ATurnOntoAPictureOfItsSizeDrawsEveryPixel) {
    const std::vector<uint32_t> texels = Labelled(8, 8);
    MemoryImage src;
    src.SetBits(texels.data(), 8, 8);
    struct Case {
        float angle;
        Rect clip;
    };
    const float pi = std::numbers::pi_v<float>;
    const Case cases[] = {{0, Rect(0, 0, 8, 8)},       {pi / 2, Rect(0, 0, 8, 8)}, {-pi / 2, Rect(0, 0, 8, 8)},
                          {pi, Rect(0, 0, 8, 8)},      {-pi, Rect(0, 0, 8, 8)},    {0, Rect(7, 0, 1, 8)},
                          {-pi / 2, Rect(0, 7, 8, 1)}, {0, Rect(3, 4, 1, 1)}};
    for (const Case& c : cases) {
        Matrix3 turn;
        turn.RotateRad(c.angle);
        MemoryImage dest;
        Fill(dest, 8, 8, kBackground);
        dest.BltMatrix(&src, 4, 4, turn, c.clip, Color::White, 0, Rect(0, 0, 8, 8), false);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool inside =
                    x >= c.clip.mX && x < c.clip.mX + c.clip.mWidth && y >= c.clip.mY && y < c.clip.mY + c.clip.mHeight;
                EXPECT_EQ(Pixel(dest, x, y) != kBackground, inside) << "angle " << c.angle << " at " << x << "," << y;
            }
    }
    // Unturned, each pixel is its texel.
    MemoryImage dest;
    Fill(dest, 8, 8, kBackground);
    dest.BltMatrix(&src, 4, 4, Matrix3(), Rect(0, 0, 8, 8), Color::White, 0, Rect(0, 0, 8, 8), false);
    EXPECT_EQ(Pixels(dest), texels);
}

// A destination forced opaque gets the RGB routines, which write the top byte as 0xFF.
TEST_F(MatrixBlitTest, ForcedOpaqueDestinationTakesTheRgbRoutines) {
    MemoryImage src;
    Fill(src, 2, 2, 0xFF336699);
    MemoryImage dest;
    Fill(dest, 4, 4, 0x00000000);
    dest.SetImageMode(false, false);
    dest.BltMatrix(&src, 2, 2, Matrix3(), Rect(0, 0, 4, 4), Color::White, 0, Rect(0, 0, 2, 2), false);
    EXPECT_EQ(Pixel(dest, 1, 1), 0xFF336699u);
}

// Triangles in the caller's coordinates plus the offsets; colours of zero leave the texture alone,
// any non-zero colour turns vertex colours on.
TEST_F(MatrixBlitTest, TexturedTriangles) {
    MemoryImage texture;
    const std::vector<uint32_t> texels = Labelled(4, 4);
    texture.SetBits(texels.data(), 4, 4);
    const TriVertex quad[2][3] = {
        {{-0.5f, -0.5f, 0, 0, 0}, {3.5f, -0.5f, 1, 0, 0}, {-0.5f, 3.5f, 0, 1, 0}},
        {{3.5f, -0.5f, 1, 0, 0}, {3.5f, 3.5f, 1, 1, 0}, {-0.5f, 3.5f, 0, 1, 0}},
    };
    MemoryImage dest;
    Fill(dest, 10, 10, kBackground);
    const int32_t before = dest.GetBitsChangedCount();
    dest.BltTrianglesTex(&texture, quad, 2, Rect(0, 0, 10, 10), Color::White, 0, 2, 3, false);
    EXPECT_EQ(Pixels(dest), Expected(10, 10, 2, 3, 4, texels));
    EXPECT_TRUE(texture.mDrawn);
    EXPECT_NE(dest.GetBitsChangedCount(), before);

    // Without a texture only the vertex colours paint.
    const TriVertex green[1][3] = {
        {{-0.5f, -0.5f, 0, 0, 0xFF00FF00}, {9.5f, -0.5f, 0, 0, 0xFF00FF00}, {-0.5f, 9.5f, 0, 0, 0xFF00FF00}}};
    Fill(dest, 10, 10, kBackground);
    dest.BltTrianglesTex(nullptr, green, 1, Rect(0, 0, 10, 10), Color::White, 0, 0, 0, false);
    EXPECT_EQ(Pixel(dest, 1, 1), 0xFF00FF00u);
    EXPECT_EQ(Pixel(dest, 9, 9), kBackground);

    // A source that is not a memory image cannot be read: nothing is drawn.
    struct Foreign : Kavo::Image {
    } foreign;
    Fill(dest, 10, 10, kBackground);
    dest.BltTrianglesTex(&foreign, quad, 2, Rect(0, 0, 10, 10), Color::White, 0, 2, 3, false);
    EXPECT_EQ(Pixels(dest), std::vector<uint32_t>(100, kBackground));
}

// A surface image draws matrix blits on its locked surface with the same result as in memory.
TEST(SurfaceMatrixBlit, DrawsOnTheSurfaceLikeTheMemoryImage) {
    struct Case {
        platform::PixelFormat format;
        uint32_t red, green, blue, white; // as read back from the surface
    };
    const Case cases[] = {
        {platform::PixelFormat::XRGB8888, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF},
        {platform::PixelFormat::RGB565, 0xFFF80000, 0xFF00FC00, 0xFF0000F8, 0xFFF8FCF8},
    };
    for (const Case& c : cases) {
        KavoTest::DisplayFixture fixture(KavoTest::Desktop(c.format));
        ASSERT_EQ(fixture.Open(), DDInterface::RESULT_OK);
        MemoryImage src;
        const std::vector<uint32_t> texels = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
        src.SetBits(texels.data(), 2, 2);
        DDImage dest(&fixture.Display());
        const std::vector<uint32_t> black(64, kBackground);
        dest.SetBits(black.data(), 8, 8);
        ASSERT_TRUE(dest.GenerateDDSurface());
        Matrix3 quarter;
        quarter.RotateRad(std::numbers::pi_v<float> / 2);
        dest.BltMatrix(&src, 4, 4, quarter, Rect(0, 0, 8, 8), Color::White, 0, Rect(0, 0, 2, 2), false);
        EXPECT_TRUE(dest.HasSurface());
        EXPECT_FALSE(dest.HasBits()) << "the memory copies are stale and dropped";
        EXPECT_EQ(Pixels(dest), Expected(8, 8, 3, 3, 2, {c.green, c.white, c.red, c.blue}));
    }
}
