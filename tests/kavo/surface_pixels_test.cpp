/*
 * Pins down the integer arithmetic that moves colours between 32-bit ARGB and a display's pixel
 * layout, one worked value at a time. Three constant displays, 5-6-5, 5-5-5 and 8-8-8, get their
 * shifts and widths from their channel masks, and the tests hand those displays or masks to free
 * conversion functions. The expected numbers fix the rounding exactly, so a result that is off by
 * one channel step fails.
 */
#include <gtest/gtest.h>

#include "kavo/graphics/surface_pixels.h"

using namespace Kavo;

namespace {

NativeDisplay Display(int bits, uint32_t red, uint32_t green, uint32_t blue) {
    NativeDisplay d;
    d.SetPixelFormat(bits, red, green, blue);
    return d;
}

const NativeDisplay kDisplay565 = Display(16, 0xF800, 0x07E0, 0x001F);
const NativeDisplay kDisplay555 = Display(16, 0x7C00, 0x03E0, 0x001F);
const NativeDisplay kDisplay888 = Display(32, 0xFF0000, 0x00FF00, 0x0000FF);

} // namespace

TEST(SurfacePixels, ChannelWidthsShiftsAndTables) {
    struct Case {
        const NativeDisplay* d;
        int rs, gs, bs, rb, gb, bb;
    };
    for (const Case& c :
         {Case{&kDisplay565, 11, 5, 0, 5, 6, 5}, Case{&kDisplay555, 10, 5, 0, 5, 5, 5}, Case{&kDisplay888, 16, 8, 0, 8, 8, 8}}) {
        EXPECT_EQ(c.d->mRedShift, c.rs);
        EXPECT_EQ(c.d->mGreenShift, c.gs);
        EXPECT_EQ(c.d->mBlueShift, c.bs);
        EXPECT_EQ(c.d->mRedBits, c.rb);
        EXPECT_EQ(c.d->mGreenBits, c.gb);
        EXPECT_EQ(c.d->mBlueBits, c.bb);
    }
    // The table has one entry for each sum of two channel values: 2 * 31 + 1 = 63 for five bits, 2
    // * 63 + 1 = 127 for six. Sums past the channel maximum clamp, so 40 gives 31.
    const std::vector<int> red565 = BuildSaturationTable(kDisplay565.mRedBits);
    ASSERT_EQ(red565.size(), 63u);
    EXPECT_EQ(red565[40], 31);
    EXPECT_EQ(red565[17], 17);
    EXPECT_EQ(BuildSaturationTable(kDisplay565.mGreenBits).size(), 127u);
    EXPECT_EQ(BuildSaturationTable(kDisplay555.mGreenBits).size(), 63u);

    int red[256], green[256], green555[256];
    BuildFrom8BitTable(kDisplay565.mRedMask, red);
    BuildFrom8BitTable(kDisplay565.mGreenMask, green);
    BuildFrom8BitTable(kDisplay555.mGreenMask, green555);
    // Entries round down to a whole channel step: 128 * 31 / 255 is 15.6 and gives 15 << 11 =
    // 0x7800; 8 * 63 / 255 is 1.98 and gives one green step, 0x20.
    EXPECT_EQ(red[128], 0x7800);
    EXPECT_EQ(red[255], 0xF800);
    EXPECT_EQ(green[8], 0x20);
    EXPECT_EQ(green555[255], 0x03E0);
}

TEST(SurfacePixels, ChannelOrderFlag) {
    EXPECT_TRUE(IsStandardChannelOrder(0xFF0000, 0xFF00, 0xFF));
    EXPECT_TRUE(IsStandardChannelOrder(0xF800, 0x07E0, 0x1F));
    EXPECT_TRUE(IsStandardChannelOrder(0x7C00, 0x03E0, 0x1F));
    EXPECT_FALSE(IsStandardChannelOrder(0xFF, 0xFF00, 0xFF0000));
}

TEST(SurfacePixels, ConversionsInAndOutOfEachFormat) {
    struct Case {
        const NativeDisplay* d;
        uint32_t argb, surface, back;
    };
    for (const Case& c : {
             Case{&kDisplay565, 0xFFFFFFFF, 0xFFFF, 0xFFF8FCF8}, // white reads back as (248, 252, 248)
             Case{&kDisplay555, 0xFFFFFFFF, 0x7FFF, 0xFFF8F8F8},
             Case{&kDisplay888, 0xFFFFFFFF, 0xFFFFFF, 0xFFFFFFFF},
             Case{&kDisplay565, 0x00123456, 0x11AA, 0xFF103450}, // alpha dropped, low bits lost
             Case{&kDisplay555, 0x80123456, 0x08CA, 0xFF103050},
             Case{&kDisplay888, 0x40123456, 0x123456, 0xFF123456},
         }) {
        // For 0x123456 in 5-6-5 the channels shrink to 2, 13 and 10, which pack to 0x11AA and
        // widen back to 0x10, 0x34 and 0x50.
        const uint32_t s = ArgbToSurface(c.argb, *c.d, c.d->mRedMask, c.d->mGreenMask, c.d->mBlueMask);
        EXPECT_EQ(s, c.surface) << std::hex << c.argb;
        EXPECT_EQ(SurfaceToArgb(s, *c.d), c.back) << std::hex << c.argb;
    }
}

TEST(SurfacePixels, NativeValuesPremultiply) {
    EXPECT_EQ(NativeValue(0xFFFFFFFF, kDisplay565), 0xFF00FFFFu);
    // Alpha stays in the top byte and scales the colour: white at 0x80 becomes 128 per channel,
    // then 16, 32, 16, packed as 0x8410.
    EXPECT_EQ(NativeValue(0x80FFFFFF, kDisplay565), 0x80008410u);
    EXPECT_EQ(NativeValue(0x00FFFFFF, kDisplay565) & 0xFFFFFFu, 0u);
    EXPECT_EQ(NativeValue(0xFF123456, kDisplay888), 0xFF123456u);
}

TEST(SurfacePixels, PackingAndSpreadForms) {
    EXPECT_EQ(PackFillChannel(0xFF0000, 255), 0xFF0000u);
    EXPECT_EQ(PackFillChannelTruncated(0xFF0000, 255), 0xFE0000u);
    EXPECT_EQ(PackFillChannel(0xF800, 255), 0xF800u);
    EXPECT_EQ(PackFillChannel(0x07E0, 128), 0x03E0u);
    EXPECT_EQ(AdditiveChannel(255, 255, 5), 31);
    EXPECT_EQ(AdditiveChannel(200, 128, 6), 25);
    EXPECT_EQ(TintFactor(255, 128), 128);

    // Spread, scale by half (weight 16 of 32) and fold back, without carries between channels.
    const uint32_t white = Spread16(0xFFFF, kSpread565);
    EXPECT_EQ(white, kSpread565);
    // Halving 31, 63, 31 and dropping the fractions gives 15, 31, 15, which is 0x7BEF.
    EXPECT_EQ(Fold16((white * 16) >> 5, kSpread565), 0x7BEF);
    EXPECT_EQ(SpreadArgb565(0xFFFFFFFF), kSpread565);
    EXPECT_EQ(SpreadArgb555(0xFFFFFFFF), kSpread555);
    EXPECT_EQ(Fold16(SpreadArgb565(0xFF123456), kSpread565), 0x11AA);

    EXPECT_EQ(Surface16PathFor(0x07E0), Surface16Path::Rgb565);
    EXPECT_EQ(Surface16PathFor(0x03E0), Surface16Path::Rgb555);
    EXPECT_EQ(Surface16PathFor(0x0F00), Surface16Path::Masks);
    // The reversed channel order is accepted at 32 bits but has no code at 16 bits, and 24-bit
    // pixels have none either.
    EXPECT_EQ(RasterFormatCode(32, 0xFF, 0xFF00, 0xFF0000), 0x888);
    EXPECT_EQ(RasterFormatCode(16, 0xF800, 0x07E0, 0x1F), 0x565);
    EXPECT_EQ(RasterFormatCode(16, 0x7C00, 0x03E0, 0x1F), 0x555);
    EXPECT_EQ(RasterFormatCode(16, 0x001F, 0x07E0, 0xF800), 0);
    EXPECT_EQ(RasterFormatCode(24, 0xFF0000, 0xFF00, 0xFF), 0);
}
