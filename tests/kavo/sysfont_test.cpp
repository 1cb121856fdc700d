#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "display_fixture.h"
#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/sys_font.h"

using namespace Kavo;
using namespace KavoTest;

namespace {

constexpr uint32_t kWhitePixel = 0xFFFFFFFF;

struct InkBox {
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN; // inclusive
    bool Empty() const { return left > right; }
};

// System-font text goes on surface images, so the tests open a headless display.
class SysFontTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(mFixture.Open(), DDInterface::RESULT_OK); }

    // A white surface image of the given size, its surface made.
    std::unique_ptr<DDImage> SurfaceImage(int width, int height) {
        auto image = std::make_unique<DDImage>(&mFixture.Display());
        std::vector<uint32_t> bits(static_cast<size_t>(width) * height, kWhitePixel);
        image->SetBits(bits.data(), width, height);
        EXPECT_NE(image->GetSurface(), nullptr);
        return image;
    }

    static uint32_t Pixel(MemoryImage& image, int x, int y) {
        return image.GetBits()[static_cast<size_t>(y) * image.mWidth + x];
    }

    static InkBox Ink(MemoryImage& image) {
        InkBox box;
        for (int y = 0; y < image.mHeight; ++y)
            for (int x = 0; x < image.mWidth; ++x)
                if (Pixel(image, x, y) != kWhitePixel) {
                    box.left = std::min(box.left, x);
                    box.right = std::max(box.right, x);
                    box.top = std::min(box.top, y);
                    box.bottom = std::max(box.bottom, y);
                }
        return box;
    }

    DisplayFixture mFixture{Desktop(platform::PixelFormat::XRGB8888)};
};

} // namespace

TEST_F(SysFontTest, HeightComesFromThePointSizeAt96PixelsPerInch) {
    EXPECT_EQ(SysFont::PixelHeight(12, 96), 16);
    EXPECT_EQ(SysFont::PixelHeight(9, 96), 12);
    EXPECT_EQ(SysFont::PixelHeight(10, 96), 13); // 13.33 rounds down
    EXPECT_EQ(SysFont::PixelHeight(11, 96), 15); // 14.67 rounds up

    SysFont font("DejaVu Sans", 12);
    EXPECT_EQ(font.GetAscent(), 15);
    EXPECT_EQ(font.GetHeight(), 19);
    EXPECT_EQ(font.GetDescent(), 4);
    EXPECT_EQ(font.GetAscentPadding(), 0);
    EXPECT_EQ(font.GetLineSpacing(), 19);
    EXPECT_EQ(font.mApp, &mFixture.mApp);

    std::unique_ptr<Font> copy(font.Duplicate());
    EXPECT_EQ(copy->GetAscent(), 15);
    EXPECT_EQ(static_cast<SysFont*>(copy.get())->StringWidth("Hello"), font.StringWidth("Hello"));
}

TEST_F(SysFontTest, WidthIsTheWidestLine) {
    SysFont font("Tahoma", 12);
    EXPECT_EQ(font.StringWidth(""), 0);
    const int wide = font.StringWidth("Hello, world");
    EXPECT_GT(wide, font.StringWidth("Hello"));
    EXPECT_EQ(font.StringWidth("Hi\nHello, world\r\nab"), wide);
    EXPECT_EQ(font.StringWidth("Hello, world\rHi"), wide);
    EXPECT_EQ(font.StringWidth("ab"), font.StringWidth("a") + font.StringWidth("b"));
    EXPECT_EQ(font.StringWidth(std::wstring(L"Hello")), 0); // wide text is not measured
}

TEST_F(SysFontTest, InkLandsInTheTextBoxAboveTheBaseLine) {
    SysFont font("DejaVu Sans", 12);
    auto surface = SurfaceImage(120, 40);
    DDImage& image = *surface;
    Graphics g(&image);
    g.Translate(3, 2);
    const int width = font.StringWidth("Hello");
    font.DrawString(&g, 10, 20, "Hello", Color(200, 0, 0, 255), g.GetClipRect());

    // The pen starts at x 13 and the last ink row above the base line is y 22.
    InkBox box = Ink(image);
    ASSERT_FALSE(box.Empty());
    EXPECT_GE(box.left, 13);
    EXPECT_LE(box.right, 13 + width - 1);
    EXPECT_EQ(box.bottom, 22);
    EXPECT_GE(box.top, 22 + 1 - font.GetAscent());
    EXPECT_LE(box.top, 22 - 8); // capitals and 'l' stand well above the base line
    // Full coverage is the colour itself, opaque (the surface blend may leave it one step short).
    bool solid = false;
    for (int y = box.top; y <= box.bottom; ++y)
        for (int x = box.left; x <= box.right; ++x) {
            solid |= Pixel(image, x, y) == 0xFFC80000 || Pixel(image, x, y) == 0xFFC70000;
            EXPECT_EQ(Pixel(image, x, y) >> 24, 0xFFu);
        }
    EXPECT_TRUE(solid) << std::hex << Pixel(image, box.left + 1, box.bottom);
}

TEST_F(SysFontTest, DrawingKeepsToTheClipAndToSurfaceImages) {
    SysFont font("DejaVu Sans", 12);
    auto surface = SurfaceImage(120, 40);
    Graphics g(surface.get());
    g.ClipRect(0, 0, 30, 40);
    font.DrawString(&g, 10, 20, "Hello", Color::Black, g.GetClipRect());
    InkBox box = Ink(*surface);
    ASSERT_FALSE(box.Empty());
    EXPECT_LE(box.right, 29);

    // Wide text (which the context passes), text off the image, a measuring context and a plain memory
    // image all draw nothing.
    auto clean = SurfaceImage(120, 40);
    Graphics onClean(clean.get());
    font.DrawString(&onClean, 10, 20, std::wstring(L"Hello"), Color::Black, onClean.GetClipRect());
    onClean.SetFont(&font);
    onClean.DrawString(L"Hello", 10, 20);
    font.DrawString(&onClean, -500, 20, "Hello", Color::Black, Rect(-1000, -1000, 5000, 5000));
    EXPECT_TRUE(Ink(*clean).Empty());

    Graphics measuring;
    font.DrawString(&measuring, 0, 10, "Hello", Color::Black, Rect(0, 0, 100, 100));
    MemoryImage memory;
    std::vector<uint32_t> bits(120 * 40, kWhitePixel);
    memory.SetBits(bits.data(), 120, 40);
    Graphics onMemory(&memory);
    font.DrawString(&onMemory, 10, 20, "Hello", Color::Black, onMemory.GetClipRect());
    EXPECT_TRUE(Ink(memory).Empty());
}

TEST_F(SysFontTest, CodePageTextAndUnderline) {
    SysFont plain("DejaVu Sans", 12);
    SysFont underlined("DejaVu Sans", 12, false, false, true);
    // "\xCF\xF0\xE8" is Cyrillic in Windows-1251.
    EXPECT_GT(plain.StringWidth("\xCF\xF0\xE8"), 0);
    EXPECT_EQ(plain.StringWidth("\xCF\xF0\xE8"), underlined.StringWidth("\xCF\xF0\xE8"));

    auto surface = SurfaceImage(80, 40);
    DDImage& image = *surface;
    Graphics g(&image);
    // Capital A and BE of the code page have no descenders: ink below the base line is the underline.
    underlined.DrawString(&g, 5, 20, "\xC0\xC1", Color::Black, g.GetClipRect());
    InkBox box = Ink(image);
    ASSERT_FALSE(box.Empty());
    EXPECT_GT(box.bottom, 20);
    for (int x = 5; x < 5 + plain.StringWidth("\xC0\xC1"); ++x)
        EXPECT_EQ(Pixel(image, x, box.bottom), 0xFF000000u) << x;
}
