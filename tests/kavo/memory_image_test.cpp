/*
 * Checks the pixel image MemoryImage and the forms it makes from its 32-bit pixels: a
 * premultiplied native copy, two run-length tables and a palettised form. Pixels go in through
 * SetBits, TakeBits, Create or a write through GetBits; a getter then builds a form when it is
 * asked for. BitsChanged must follow a direct write, since the derived forms and the transparency
 * flags are refreshed from that mark. Bits, palette and native copy can stand in for each other,
 * so several tests drop one and rebuild it from another. The last two tests call QuantizeColors
 * without an image.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <tuple>
#include <vector>

#include "kavo/graphics/quantize_colors.h"
#include "support/image_fixture.h"

using namespace Kavo;
using KavoTest::ImageTest;

using MemoryImageTest = ImageTest;

// The buffer is one word longer than the picture. The marker sits at index width * height: 1 for
// the single pixel, 12 for the 4 by 3 image.
TEST_F(MemoryImageTest, BitsEndWithTheMarkerWord) {
    MemoryImage one;
    const uint32_t pixel = 0xFF102030;
    one.SetBits(&pixel, 1, 1);
    EXPECT_EQ(one.GetBits()[0], pixel);
    EXPECT_EQ(one.GetBits()[1], MemoryImage::kBitsMarker);

    MemoryImage created;
    created.Create(4, 3);
    const uint32_t* bits = created.GetBits();
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(bits[i], 0u);
    EXPECT_EQ(bits[12], MemoryImage::kBitsMarker);
    // Both flags are set straight after Create, although a CommitBits scan of pixels with alpha 0
    // would set just HasTrans.
    EXPECT_TRUE(created.HasTrans());
    EXPECT_TRUE(created.HasAlpha());
}

// TakeBits takes over the caller's buffer without copying it. The buffer must have room for width
// * height + 1 words, here 7, because the marker is written into the last one; make_unique had
// left that word 0.
TEST_F(MemoryImageTest, TakenBitsAreKeptAsTheyAreAndEndWithTheMarker) {
    const uint32_t pixels[6] = {0xFF000000, 0x80102030, 0x00000000, 0xFFFFFFFF, 0x7F7F7F7F, 0xFF405060};
    MemoryImage copied;
    copied.SetBits(pixels, 3, 2);
    auto buffer = std::make_unique<uint32_t[]>(7);
    std::copy(pixels, pixels + 6, buffer.get());
    // Kept before the move, which leaves buffer null. Equal addresses later show that the pixels
    // were not copied.
    const uint32_t* const taken_memory = buffer.get();
    MemoryImage taken;
    taken.Create(5, 5);
    // Starting from a palettised image of another size shows that TakeBits also drops the old
    // colour table and replaces the dimensions.
    ASSERT_TRUE(taken.Palletize());
    taken.TakeBits(std::move(buffer), 3, 2);
    EXPECT_EQ(taken.GetBits(), taken_memory);
    EXPECT_EQ(taken.GetColorTable(), nullptr);
    EXPECT_EQ(taken.GetWidth(), 3);
    EXPECT_EQ(taken.GetHeight(), 2);
    EXPECT_EQ(std::vector<uint32_t>(taken_memory, taken_memory + 7),
              std::vector<uint32_t>(copied.GetBits(), copied.GetBits() + 7));
    EXPECT_EQ(taken.HasTrans(), copied.HasTrans());
    EXPECT_EQ(taken.HasAlpha(), copied.HasAlpha());
}

// A second call with the same size must hand back the same memory, cleared and with its flags
// reset. A caller may therefore keep its pointer only while the size stays the same.
TEST_F(MemoryImageTest, CreateClearedKeepsTheMemoryOfItsSizeOnly) {
    MemoryImage image;
    image.CreateCleared(4, 3);
    uint32_t* const first = image.GetBits();
    // Alpha 0x80 is neither 0 nor 255, so the commit that follows leaves HasTrans off. The check
    // after the second CreateCleared then proves that the flag was set again.
    std::fill_n(first, 12, 0x80FFFFFFu);
    image.CommitBits(); // no longer transparent anywhere
    image.CreateCleared(4, 3);
    EXPECT_EQ(image.GetBits(), first);
    std::vector<uint32_t> cleared(12, 0u);
    cleared.push_back(MemoryImage::kBitsMarker);
    EXPECT_EQ(std::vector<uint32_t>(first, first + 13), cleared);
    EXPECT_TRUE(image.HasTrans());
    EXPECT_TRUE(image.HasAlpha());
    image.CreateCleared(2, 2);
    EXPECT_EQ(image.GetWidth(), 2);
    EXPECT_EQ(image.GetBits()[0], 0u);
    EXPECT_EQ(image.GetBits()[4], MemoryImage::kBitsMarker);
}

// The count of an application rises with each image constructed for it, copies included, and falls
// again in the destructor.
TEST_F(MemoryImageTest, RegistersWithItsApplication) {
    EXPECT_EQ(mApp.GetMemoryImageCount(), 0u);
    {
        MemoryImage a;
        MemoryImage b(a);
        // An image constructed without an argument belongs to the fixture's application.
        EXPECT_EQ(a.GetApp(), &mApp);
        EXPECT_EQ(mApp.GetMemoryImageCount(), 2u);
        KavoAppBase other;
        // Declared after its application, so it is destroyed first and can still sign off from it.
        MemoryImage c(&other);
        EXPECT_EQ(other.GetMemoryImageCount(), 1u);
        EXPECT_EQ(mApp.GetMemoryImageCount(), 2u);
    }
    EXPECT_EQ(mApp.GetMemoryImageCount(), 0u);
}

TEST_F(MemoryImageTest, CommitBitsScansTransparencyUnlessForced) {
    MemoryImage image;
    const uint32_t pixels[] = {0x00FFFFFF, 0xFF000000, 0xFF000000};
    // The false keeps SetBits from committing, so the change mark is still set and the scan is
    // left to the CommitBits call below.
    image.SetBits(pixels, 3, 1, false);
    EXPECT_TRUE(image.HasBitsChanged());
    // One pixel of alpha 0 is enough for HasTrans; HasAlpha needs an alpha from 1 to 254. Here the
    // alphas are 0, 255 and 255.
    image.CommitBits();
    EXPECT_TRUE(image.HasTrans());
    EXPECT_FALSE(image.HasAlpha());
    EXPECT_FALSE(image.HasBitsChanged());

    // A write through the pointer goes unnoticed by the image. Without the BitsChanged call the
    // next CommitBits would have no reason to scan again.
    image.GetBits()[2] = 0x80FFFFFF;
    image.BitsChanged();
    image.CommitBits();
    EXPECT_TRUE(image.HasAlpha());

    // Pixels in whole blocks and in the rest after them count alike.
    for (const auto& [at, colour, trans, alpha] :
         {std::tuple{150, 0x00FFFFFFu, true, false}, {199, 0x80FFFFFFu, false, true}, {-1, 0u, false, false}}) {
        // An opaque row with at most one odd pixel: inside the row at 150, at its very end at 199,
        // or absent for -1, where both flags must come out false.
        std::vector<uint32_t> many(200, 0xFF000000u);
        if (at >= 0)
            many[size_t(at)] = colour;
        MemoryImage wide;
        wide.SetBits(many.data(), 200, 1, false);
        wide.CommitBits();
        EXPECT_EQ(wide.HasTrans(), trans) << at;
        EXPECT_EQ(wide.HasAlpha(), alpha) << at;
    }

    // Forced mode: the flags stay as set and drawing does not recompute them.
    image.SetImageMode(false, false);
    // A scan would set HasTrans for this pixel, so a flag that stays false proves that no scan
    // took place.
    image.GetBits()[0] = 0x00000000;
    image.BitsChanged();
    image.CommitBits();
    EXPECT_FALSE(image.HasTrans());
    EXPECT_FALSE(image.HasAlpha());
    // The forced commit leaves the change mark alone, unlike the scanning commit above, which
    // clears it.
    EXPECT_TRUE(image.HasBitsChanged());
}

// Each byte tells how many pixels, counted from its own, stay in the same alpha class before the
// row ends. The classes are alpha 0, alpha 255 and everything between; the colour does not matter.
TEST_F(MemoryImageTest, RunLengthAlphaTable) {
    MemoryImage image;
    // Three pixels of alpha 0 in different colours give 3, 2, 1; the lone opaque one gives 1; the
    // two of alpha 0x80 give 2, 1.
    const uint32_t row[] = {0x00000000, 0x00FFFFFF, 0x00123456, 0xFF000000, 0x80000000, 0x80FFFFFF};
    image.SetBits(row, 6, 1);
    const uint8_t* rl = image.GetRLAlphaData();
    EXPECT_EQ(std::vector<uint8_t>(rl, rl + 6), (std::vector<uint8_t>{3, 2, 1, 1, 2, 1}));

    MemoryImage wide;
    // A count is held in one byte and stops at 255. In a row of 300, pixel 45 has exactly 255 left
    // and pixel 46 has 254, so the first 46 entries all read 255.
    Fill(wide, 300, 2, 0xFF00FF00);
    rl = wide.GetRLAlphaData();
    for (int row2 = 0; row2 < 2; ++row2) {
        // The table has one byte per pixel and no padding, so a row starts at y * width.
        const uint8_t* r = rl + row2 * 300;
        for (int i = 0; i < 46; ++i)
            EXPECT_EQ(r[i], 255) << i;
        for (int i = 46; i < 300; ++i)
            EXPECT_EQ(r[i], 300 - i) << i; // runs stop at the row end
    }

    MemoryImage column;
    // With a width of 1 the next pixel in memory belongs to the next row, and equal neighbours
    // must still not join into a run.
    Fill(column, 1, 4, 0xFF000000);
    rl = column.GetRLAlphaData();
    EXPECT_EQ(std::vector<uint8_t>(rl, rl + 4), (std::vector<uint8_t>{1, 1, 1, 1}));

    // The palettised form classifies through its colour table.
    ASSERT_TRUE(image.Palletize());
    rl = image.GetRLAlphaData();
    EXPECT_EQ(std::vector<uint8_t>(rl, rl + 6), (std::vector<uint8_t>{3, 2, 1, 1, 2, 1}));
}

// Rows of one end class (all transparent, all opaque) are counted whole; every other row pixel by pixel.
TEST_F(MemoryImageTest, RunLengthsOfWholeRowsMatchThePixelByPixelCount) {
    // Wider than 255, so that the limit of a byte is reached inside a row whichever way it is
    // counted.
    constexpr int width = 300;
    std::vector<uint32_t> pixels;
    // Appends a whole row, so the single-pixel edits below always touch the row added just before
    // them.
    const auto row = [&](uint32_t colour) { pixels.insert(pixels.end(), width, colour); };
    row(0xFF102030);
    row(0x00FFFFFF);
    row(0x80FFFFFF); // one class, but not an end one
    row(0xFF000000);
    // Alpha 0xFE falls in the middle class. The row becomes a run of 299 and a run of 1, and
    // taking it for wholly opaque would give wrong counts.
    pixels.back() = 0xFE000000; // opaque up to its last pixel
    row(0x00000000);
    // The mirror case: size minus width is the first pixel of the newest row, so a test of the
    // row's end alone would not notice it.
    pixels[pixels.size() - width] = 0xFF000000; // transparent after its first pixel
    const int height = int(pixels.size()) / width;
    MemoryImage image;
    image.SetBits(pixels.data(), width, height);
    const uint8_t* rl = image.GetRLAlphaData();
    const auto alphaClass = [](uint32_t p) { return p >> 24 == 0 ? 0 : p >> 24 == 255 ? 2 : 1; };
    for (int y = 0; y < height; ++y) {
        int run = 0;
        for (int x = width - 1; x >= 0; --x) {
            const size_t i = size_t(y) * width + size_t(x);
            // Walks from right to left: a pixel extends the run of its right neighbour if both
            // have one class, otherwise it starts again at 1. The count itself has no limit here
            // and is cut to 255 only for the comparison.
            run = x + 1 < width && alphaClass(pixels[i]) == alphaClass(pixels[i + 1]) ? run + 1 : 1;
            ASSERT_EQ(rl[i], std::min(run, 255)) << x << "," << y;
        }
    }
}

// This table separates black from non-black pixels after premultiplication, instead of sorting by
// alpha.
TEST_F(MemoryImageTest, RunLengthAdditiveTable) {
    MemoryImage image;
    // The first three end up black and give 3, 2, 1. 0xFF010000 keeps a red of 1 and 0x80FFFFFF
    // becomes mid grey, so these two form one run, 2, 1, despite their different alphas.
    const uint32_t row[] = {0xFF000000, 0xFF000000, 0x00FFFFFF, 0xFF010000, 0x80FFFFFF};
    image.SetBits(row, 5, 1);
    const uint8_t* rl = image.GetRLAdditiveData(GlobalNativeDisplay());
    // Black after premultiplication: the opaque blacks and the transparent white.
    EXPECT_EQ(std::vector<uint8_t>(rl, rl + 5), (std::vector<uint8_t>{3, 2, 1, 2, 1}));
}

TEST_F(MemoryImageTest, NativeCopyIsPremultiplied) {
    MemoryImage image;
    // Alpha 255 multiplies by 256 and shifts by 8, which changes nothing; alpha 0 multiplies by 1
    // and yields 0 for any channel. For 0x7F the factor is 128, so 0x10, 0x20, 0x30 become 8,
    // 0x10, 0x18.
    const uint32_t pixels[] = {0xFFFF8040, 0x80FF8040, 0x00FFFFFF, 0x7F102030};
    image.SetBits(pixels, 4, 1);
    const uint32_t* native = image.GetNativeAlphaData(GlobalNativeDisplay());
    EXPECT_EQ(native[0], 0xFFFF8040u);
    EXPECT_EQ(native[1], 0x80804020u); // (c * 129) >> 8 per channel
    EXPECT_EQ(native[2], 0x00000000u);
    EXPECT_EQ(native[3], 0x7F081018u);

    // A 16-bit 565 layout drops the low bits and moves the channels.
    NativeDisplay rgb565{0xF800, 5, 11, 0x07E0, 6, 5, 0x001F, 5, 0};
    MemoryImage opaque;
    const uint32_t white = 0xFFFFFFFF;
    opaque.SetBits(&white, 1, 1);
    // Five, six and five set bits fill the low 16 bits to 0xFFFF. The alpha stays in the top byte
    // even though the 565 layout has no place for it.
    EXPECT_EQ(opaque.GetNativeAlphaData(rgb565)[0], 0xFF00FFFFu);
}

// Every alpha with every channel value, in vector steps and a tail: (c * (alpha + 1)) >> 8 in place.
TEST_F(MemoryImageTest, NativeCopyOfThe8888LayoutPremultipliesEveryPair) {
    // The loops add 65536 pixels, and each of the three channels runs through all 256 values for
    // each alpha.
    std::vector<uint32_t> pixels;
    for (uint32_t a = 0; a < 256; ++a)
        for (uint32_t c = 0; c < 256; ++c)
            pixels.push_back(a << 24 | c << 16 | (255 - c) << 8 | (c ^ 0x5A));
    // 65536 divides evenly by any power of two, so three more pixels are needed to leave a
    // remainder after the vector steps.
    pixels.insert(pixels.end(), {0x80FFFFFFu, 0x01010101u, 0xFE7F3F1Fu});
    MemoryImage image;
    image.SetBits(pixels.data(), int(pixels.size()), 1);
    const uint32_t* native = image.GetNativeAlphaData(NativeDisplay::Argb8888());
    // Mismatches are counted and checked once, as one faulty step could otherwise print thousands
    // of failures.
    int wrong = 0;
    for (size_t i = 0; i < pixels.size(); ++i) {
        const uint32_t p = pixels[i], a1 = (p >> 24) + 1;
        const uint32_t expected = (p & 0xFF000000u) | (((p >> 16 & 0xFF) * a1) >> 8) << 16 |
                                  (((p >> 8 & 0xFF) * a1) >> 8) << 8 | (((p & 0xFF) * a1) >> 8);
        wrong += native[i] != expected;
    }
    EXPECT_EQ(wrong, 0);
}

// BitsChanged makes the derived forms count as absent while the pixels stay, so the next getter
// has to build from the new pixels.
TEST_F(MemoryImageTest, BitsChangedDropsDerivedForms) {
    MemoryImage image;
    Fill(image, 2, 2, 0x80FFFFFF);
    image.GetNativeAlphaData(GlobalNativeDisplay());
    image.GetRLAlphaData();
    image.GetRLAdditiveData(GlobalNativeDisplay());
    // Compared as a difference, because filling the image may already have raised the count.
    const int before = image.GetBitsChangedCount();
    image.BitsChanged();
    EXPECT_EQ(image.GetBitsChangedCount(), before + 1);
    EXPECT_FALSE(image.HasNativeAlphaData());
    EXPECT_FALSE(image.HasRLAlphaData());
    EXPECT_FALSE(image.HasRLAdditiveData());
    EXPECT_TRUE(image.HasBits());

    image.GetRLAlphaData();
    image.DeleteNativeData(); // the run-length alpha table stays
    EXPECT_TRUE(image.HasRLAlphaData());
    // Unlike DeleteNativeData just above, this call also drops the run-length alpha table.
    image.DeleteSWBuffers();
    EXPECT_FALSE(image.HasRLAlphaData());
}

TEST_F(MemoryImageTest, ChangedPixelsRefreshTheDerivedFormsInTheirBuffers) {
    // Each form equals the one a fresh image of the same pixels makes.
    const auto expectFormsOf = [](MemoryImage& image, const std::vector<uint32_t>& pixels, int width) {
        // A new image has no earlier buffers, so its forms serve as the reference for refreshed
        // ones.
        MemoryImage fresh;
        fresh.SetBits(pixels.data(), width, int(pixels.size()) / width);
        const uint32_t* native = image.GetNativeAlphaData(GlobalNativeDisplay());
        const uint8_t* runs = image.GetRLAlphaData();
        for (size_t i = 0; i < pixels.size(); ++i) {
            EXPECT_EQ(native[i], fresh.GetNativeAlphaData(GlobalNativeDisplay())[i]) << i;
            EXPECT_EQ(runs[i], fresh.GetRLAlphaData()[i]) << i;
        }
    };
    MemoryImage image;
    std::vector<uint32_t> pixels(8, 0x80FFFFFF);
    image.SetBits(pixels.data(), 4, 2);
    // Both addresses are kept to show later that an image of unchanged size refills its buffers
    // instead of allocating new ones.
    const uint32_t* native = image.GetNativeAlphaData(GlobalNativeDisplay());
    const uint8_t* runs = image.GetRLAlphaData();

    pixels = {0xFF102030, 0x00000000, 0x40FF8000, 0x40FF8000, 0xFFFFFFFF, 0xFFFFFFFF, 0x00FFFFFF, 0x80000000};
    // Written in place, so the image learns of the new pixels through the BitsChanged call alone.
    std::copy(pixels.begin(), pixels.end(), image.GetBits());
    image.BitsChanged();
    EXPECT_EQ(image.GetNativeAlphaData(GlobalNativeDisplay()), native) << "the same buffer, refreshed";
    EXPECT_EQ(image.GetRLAlphaData(), runs);
    expectFormsOf(image, pixels, 4);

    // Another size takes buffers of its own length.
    pixels.assign(15, 0xC0405060);
    // Index 7 is column 2 of the middle row. It splits that row into runs of 2, 1 and 2, while the
    // rows around it stay whole.
    pixels[7] = 0;
    image.SetBits(pixels.data(), 5, 3);
    image.BitsChanged();
    expectFormsOf(image, pixels, 5);
    // With the buffers gone, the same comparison now covers a build from nothing.
    image.DeleteSWBuffers();
    expectFormsOf(image, pixels, 5);
}

// PurgeBits gives up the pixels but first makes sure of a native copy, which is then the source
// for rebuilding them.
TEST_F(MemoryImageTest, PurgeKeepsTheNativeCopyAndBitsComeBackFromIt) {
    MemoryImage image;
    const uint32_t pixels[] = {0xFF336699, 0x00000000, 0x80FF0000, 0xFFFFFFFF};
    image.SetBits(pixels, 2, 2);
    image.PurgeBits();
    EXPECT_TRUE(image.GetPurgeBits());
    EXPECT_FALSE(image.HasBits());
    ASSERT_TRUE(image.HasNativeAlphaData());

    // The copy borrows rebuilt bits and leaves the original purged.
    MemoryImage copy(image);
    // Copying reads the pixels of a purged image, yet must not bring them back in the source.
    EXPECT_FALSE(image.HasBits());
    ASSERT_TRUE(copy.HasBits());
    EXPECT_EQ(copy.GetBits()[0], 0xFF336699u);

    // GetBits undoes the premultiplication. Opaque pixels return exactly and alpha 0 returns as 0;
    // alphas between may lose low bits, so a purge is not lossless.
    const uint32_t* bits = image.GetBits();
    EXPECT_EQ(bits[0], 0xFF336699u);
    EXPECT_EQ(bits[1], 0x00000000u);
    EXPECT_EQ(bits[2], 0x80FE0000u); // premultiplying to 0x80 and back loses the lowest step
    EXPECT_EQ(bits[3], 0xFFFFFFFFu);
    EXPECT_EQ(bits[4], MemoryImage::kBitsMarker);

    // Nothing to purge from: no bits and no indices.
    MemoryImage empty;
    empty.PurgeBits();
    EXPECT_FALSE(empty.HasNativeAlphaData());
}

TEST_F(MemoryImageTest, PalletizeRoundTripsAndFailsPast256Colours) {
    MemoryImage image;
    std::vector<uint32_t> colors(256 * 2);
    // 7919 is odd, so i * 7919 modulo 256 takes each value once in every 256 steps. The 512 pixels
    // thus hold exactly 256 colours, each twice: the largest palette allowed.
    for (size_t i = 0; i < colors.size(); ++i)
        colors[i] = 0xFF000000u | static_cast<uint32_t>((i * 7919) % 256) << 8;
    image.SetBits(colors.data(), 32, 16);
    ASSERT_TRUE(image.Palletize());
    EXPECT_TRUE(image.GetWantPal());
    EXPECT_FALSE(image.HasBits());
    EXPECT_TRUE(image.Palletize()); // already palettised
    // GetBits expands the indices through the colour table and then drops the palettised form, so
    // the table is gone afterwards.
    const uint32_t* back = image.GetBits();
    EXPECT_EQ(std::vector<uint32_t>(back, back + colors.size()), colors);
    EXPECT_FALSE(image.GetColorTable());

    // The other colours have no red or blue, so this one cannot match any of them.
    colors[300] = 0xFF123457; // a 257th colour
    MemoryImage tooMany;
    tooMany.SetBits(colors.data(), 32, 16);
    // A failed attempt must leave no trace: no wish for a palette, no table, and the pixels as
    // they were.
    EXPECT_FALSE(tooMany.Palletize());
    EXPECT_FALSE(tooMany.GetWantPal());
    EXPECT_FALSE(tooMany.GetColorTable());
    EXPECT_EQ(std::vector<uint32_t>(tooMany.GetBits(), tooMany.GetBits() + colors.size()), colors);
}

TEST_F(MemoryImageTest, CreateDropsAnOldPalettisedForm) {
    MemoryImage image;
    Fill(image, 2, 2, 0xFF0000FF);
    ASSERT_TRUE(image.Palletize());
    image.Create(8, 8); // larger: the old indices would not cover it
    // Blue pixels here would mean that GetBits had expanded the old indices instead of returning
    // the cleared memory.
    const uint32_t* bits = image.GetBits();
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(bits[i], 0u);
    EXPECT_EQ(bits[64], MemoryImage::kBitsMarker);
}

// GetExpandedColors gives one full colour word per pixel, but only while the image is palettised
// and no larger than kMaxExpandedPixels. Callers must be ready for null.
TEST_F(MemoryImageTest, ExpandedColorsFollowThePalettisedFormWithinTheirBound) {
    MemoryImage image;
    const uint32_t first[] = {0xFF000001, 0x40000002, 0x00000003, 0xFF000001};
    image.SetBits(first, 2, 2);
    EXPECT_EQ(image.GetExpandedColors(), nullptr); // not palettised
    ASSERT_TRUE(image.Palletize());
    const uint32_t* words = image.GetExpandedColors();
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(std::vector<uint32_t>(words, words + 4), std::vector<uint32_t>(first, first + 4));

    // New pixels palettised again give their own words, never the old ones.
    const uint32_t second[] = {0xFF0000FF, 0xFF0000FF, 0x80FF0000, 0x00000000};
    // New pixels drop the palettised form, and the expanded words must go with it or they would
    // show the first picture.
    image.SetBits(second, 2, 2);
    EXPECT_EQ(image.GetExpandedColors(), nullptr);
    ASSERT_TRUE(image.Palletize());
    words = image.GetExpandedColors();
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(std::vector<uint32_t>(words, words + 4), std::vector<uint32_t>(second, second + 4));
    image.GetBits(); // back to bits: the palettised form and its words go
    EXPECT_EQ(image.GetExpandedColors(), nullptr);

    // A palettised image past the bound keeps only its indices.
    MemoryImage large;
    // Rounding down and adding one column makes width * 256 exceed the bound whatever its value. A
    // single colour keeps Palletize from failing, so the null below comes from the size.
    Fill(large, static_cast<int>(MemoryImage::kMaxExpandedPixels / 256) + 1, 256, 0xFF102030);
    ASSERT_TRUE(large.Palletize());
    EXPECT_EQ(large.GetExpandedColors(), nullptr);
}

TEST_F(MemoryImageTest, CopyTakesEveryBufferAndFlag) {
    MemoryImage image;
    const uint32_t pixels[] = {0xFF000001, 0x40000002, 0xFF000001};
    image.SetBits(pixels, 3, 1);
    // The pixels are turned into indices first, so the native copy and the image copy below both
    // start from the palettised form.
    image.Palletize();
    image.GetNativeAlphaData(GlobalNativeDisplay());
    image.SetVolatile(true);
    image.SetD3DFlags(MemoryImage::TEXTURE_PREFER_A8R8G8B8);
    MemoryImage copy(image);
    EXPECT_TRUE(copy.IsVolatile());
    EXPECT_TRUE(copy.GetWantPal());
    EXPECT_EQ(copy.GetD3DFlags(), MemoryImage::TEXTURE_PREFER_A8R8G8B8);
    EXPECT_EQ(copy.GetBitsChangedCount(), image.GetBitsChangedCount());
    ASSERT_TRUE(copy.GetColorTable());
    ASSERT_TRUE(copy.HasNativeAlphaData());
    EXPECT_EQ(copy.GetNativeAlphaData(GlobalNativeDisplay())[1], image.GetNativeAlphaData(GlobalNativeDisplay())[1]);
    // The copy brings back the exact colour from its own table. Premultiplied, the blue of 2
    // becomes (2 * 65) >> 8 = 0, so the native copy could not have supplied it.
    EXPECT_EQ(copy.GetBits()[1], 0x40000002u);
}

TEST_F(MemoryImageTest, ReInitReappliesWishes) {
    MemoryImage image;
    Fill(image, 2, 2, 0xFF00FF00);
    image.SetWantPal(true);
    image.SetPurgeBits(true);
    // Both wishes are carried out together: the pixels become indices with a colour table, a
    // native copy is made, and the bits are released.
    image.ReInit();
    EXPECT_TRUE(image.GetColorTable());
    EXPECT_FALSE(image.HasBits());
    EXPECT_TRUE(image.HasNativeAlphaData());
}

TEST_F(MemoryImageTest, ImagesOutlivingTheApplicationDetach) {
    auto app = std::make_unique<KavoAppBase>();
    MemoryImage image(app.get());
    // The application goes first and the image lives on. Its pointer must be cleared here, or the
    // image would later refer to a destroyed application.
    app.reset();
    EXPECT_EQ(image.GetApp(), nullptr);
}

TEST(QuantizeColors, PaletteInOrderOfFirstOccurrence) {
    // 5 takes entry 0, 3 entry 1 and 9 entry 2; the repeats reuse their entries. The words are
    // compared whole, with no regard to channels.
    const uint32_t pixels[] = {5, 3, 5, 9, 3};
    uint8_t indices[5];
    uint32_t table[256];
    ASSERT_TRUE(QuantizeColors(pixels, 5, 1, indices, table));
    EXPECT_EQ(std::vector<uint32_t>(table, table + 3), (std::vector<uint32_t>{5, 3, 9}));
    EXPECT_EQ(std::vector<uint8_t>(indices, indices + 5), (std::vector<uint8_t>{0, 1, 0, 2, 1}));
    // An empty picture counts as a success, with nothing to index.
    EXPECT_TRUE(QuantizeColors(pixels, 0, 0, indices, table));
}

TEST(QuantizeColors, The257thColourFailsWhereverItOccurs) {
    for (size_t where : {size_t{0}, size_t{128}, size_t{256}}) {
        // 256 greys, all with alpha 0, so the extra 0xFFFFFFFF differs from the grey 0x00FFFFFF by
        // its alpha.
        std::vector<uint32_t> pixels;
        for (uint32_t i = 0; i < 256; ++i)
            pixels.push_back(i * 0x010101u);
        // The extra colour comes first, in the middle or last, so the overflow is met by a grey in
        // the first two cases and by the extra colour in the last.
        pixels.insert(pixels.begin() + static_cast<long>(where), 0xFFFFFFFFu);
        std::vector<uint8_t> indices(pixels.size());
        uint32_t table[256];
        EXPECT_FALSE(QuantizeColors(pixels.data(), 257, 1, indices.data(), table)) << where;
        // One pixel fewer leaves exactly 256 colours in each case, which still fits.
        EXPECT_TRUE(QuantizeColors(pixels.data(), 256, 1, indices.data(), table)) << where;
    }
}
