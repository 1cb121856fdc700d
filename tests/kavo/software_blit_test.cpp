#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "kavo/graphics/blend_rows.h"
#include "kavo/graphics/blit_clip.h"
#include "kavo/graphics/pixel_blend.h"
#include "support/image_fixture.h"

using namespace Kavo;
using KavoTest::ImageTest;

using SoftwareBlitTest = ImageTest;

TEST_F(SoftwareBlitTest, NormalBlitPaths) {
    const uint32_t sprite[] = {0xFFFF0000, 0x80FFFFFF, 0x00FFFFFF, 0xFF00FF00};
    struct Case {
        const char* name;
        uint32_t background;
        Color color;
        std::vector<uint32_t> expected; // the four destination pixels under the sprite
    };
    const Case cases[] = {
        // Run path: opaque copied, partial blended by its alpha (blue truncated twice), transparent skipped.
        {"run", 0xFF000000, Color::White, {0xFFFF0000, 0xFF7F7F7F, 0xFF000000, 0xFF00FF00}},
        // Untinted over a transparent destination: the over rule.
        {"untinted", 0x00000000, Color::White, {0xFFFE0000, 0x80FEFEFE, 0x00000000, 0xFF00FE00}},
        // Grey tint 128: red and blue scaled first, green within the weight's product.
        {"grey", 0xFF000000, Color(128, 128, 128), {0xFF7E0000, 0xFF3F3F3F, 0xFF000000, 0xFF007F00}},
        // Colour tint: each channel scaled by the colour.
        {"tint", 0xFF000000, Color(255, 0, 0), {0xFFFD0000, 0xFF7F0000, 0xFF000000, 0xFF000000}},
    };
    for (const Case& c : cases) {
        MemoryImage src;
        src.SetBits(sprite, 4, 1);
        MemoryImage dest;
        Fill(dest, 6, 2, c.background);
        dest.Blt(&src, 1, 1, Rect(0, 0, 4, 1), c.color, 0);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Pixel(dest, 1 + i, 1), c.expected[i]) << c.name << " " << i;
        EXPECT_EQ(Pixel(dest, 0, 1), c.background) << c.name;
        EXPECT_EQ(Pixel(dest, 5, 1), c.background) << c.name;
        EXPECT_TRUE(src.mDrawn);

        // A source forced opaque draws the same: the flags it was given say nothing of its pixels, whose
        // transparent ones stay out and partial ones blend.
        MemoryImage forced;
        forced.SetBits(sprite, 4, 1);
        forced.SetImageMode(false, false);
        MemoryImage underForced;
        Fill(underForced, 6, 2, c.background);
        underForced.Blt(&forced, 1, 1, Rect(0, 0, 4, 1), c.color, 0);
        EXPECT_EQ(std::vector<uint32_t>(underForced.GetBits(), underForced.GetBits() + 12),
                  std::vector<uint32_t>(dest.GetBits(), dest.GetBits() + 12))
            << c.name;

        // The palettised source draws the same.
        ASSERT_TRUE(src.Palletize());
        MemoryImage again;
        Fill(again, 6, 2, c.background);
        again.Blt(&src, 1, 1, Rect(0, 0, 4, 1), c.color, 0);
        EXPECT_EQ(std::vector<uint32_t>(again.GetBits(), again.GetBits() + 12),
                  std::vector<uint32_t>(dest.GetBits(), dest.GetBits() + 12))
            << c.name;
    }
}

TEST_F(SoftwareBlitTest, UntintedBlitMatchesTheOverRuleOnRandomPixels) {
    // Destinations mix transparent black (the cleared picture's road) with every other kind of pixel.
    std::mt19937 random(7);
    constexpr int kSide = 32;
    std::vector<uint32_t> source(kSide * kSide), background(kSide * kSide);
    for (size_t i = 0; i < source.size(); ++i) {
        const uint32_t alphas[] = {0, 255, uint32_t(random() & 0xFF)};
        source[i] = alphas[random() % 3] << 24 | (random() & 0xFFFFFF);
        background[i] = random() % 2 ? 0 : uint32_t(random());
    }
    MemoryImage src;
    src.SetBits(source.data(), kSide, kSide);
    MemoryImage dest;
    dest.SetBits(background.data(), kSide, kSide);
    dest.Blt(&src, 0, 0, Rect(0, 0, kSide, kSide), Color::White, 0);
    for (size_t i = 0; i < source.size(); ++i) {
        const uint32_t p = source[i], d = background[i];
        const uint32_t expected = PixelBlend::Alpha(p) == 0
                                      ? d
                                      : PixelBlend::Over<true>(d, PixelBlend::Red(p), PixelBlend::Green(p),
                                                               PixelBlend::Blue(p), PixelBlend::Alpha(p));
        ASSERT_EQ(dest.GetBits()[i], expected) << std::hex << p << " onto " << d;
    }
}

TEST_F(SoftwareBlitTest, PalettisedCellsDrawAlikeFromTheirWordsAndThroughTheTable) {
    // Glyph-sized cells of every width up to a few vector steps onto an opaque picture, from a sheet that keeps
    // its pixels as words and from one too large to, whose left part holds the same pixels.
    constexpr int kSmallW = 40, kH = 24;
    const int largeW = static_cast<int>(MemoryImage::kMaxExpandedPixels / kH) + 1;
    std::mt19937 random(11);
    const uint32_t palette[] = {0x00123456, 0xFF102030, 0x80C08030, 0x01FFFFFF, 0xFEABCDEF, 0x7F00FF00};
    std::vector<uint32_t> large(static_cast<size_t>(largeW) * kH), small(kSmallW * kH), background(kSmallW * kH);
    for (uint32_t& p : large)
        p = palette[random() % 6];
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kSmallW; ++x)
            small[static_cast<size_t>(y * kSmallW + x)] = large[static_cast<size_t>(y) * largeW + x];
    for (uint32_t& p : background)
        p = 0xFF000000u | (random() & 0xFFFFFF);
    MemoryImage words, table;
    words.SetBits(small.data(), kSmallW, kH);
    table.SetBits(large.data(), largeW, kH);
    ASSERT_TRUE(words.Palletize());
    ASSERT_TRUE(table.Palletize());
    ASSERT_NE(words.GetExpandedColors(), nullptr);
    ASSERT_EQ(table.GetExpandedColors(), nullptr);

    for (int w = 1; w <= kSmallW - 3; ++w)
        for (const int h : {1, 5, 14}) {
            const Rect cell(w % 3, (w * 7) % (kH - h + 1), w, h);
            MemoryImage fromWords, throughTable;
            fromWords.SetBits(background.data(), kSmallW, kH);
            throughTable.SetBits(background.data(), kSmallW, kH);
            fromWords.Blt(&words, 1, 2, cell, Color::White, 0);
            throughTable.Blt(&table, 1, 2, cell, Color::White, 0);
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kSmallW; ++x) {
                    const size_t at = static_cast<size_t>(y * kSmallW + x);
                    const bool inside = x >= 1 && x < 1 + w && y >= 2 && y < 2 + h;
                    const uint32_t expected =
                        inside ? BlendRows::OverOpaquePixel(
                                     background[at], small[static_cast<size_t>((cell.mY + y - 2) * kSmallW +
                                                                               cell.mX + x - 1)])
                               : background[at];
                    ASSERT_EQ(Pixel(fromWords, x, y), expected) << "width " << w << " height " << h << " at " << x;
                    ASSERT_EQ(Pixel(throughTable, x, y), expected) << "width " << w << " height " << h << " at " << x;
                }
        }
}

TEST_F(SoftwareBlitTest, NormalBlitTrimsAtTheRightAndBottomEdges) {
    MemoryImage src;
    Fill(src, 4, 4, 0xFF0000FF);
    MemoryImage dest;
    Fill(dest, 5, 5, 0xFF000000);
    dest.Blt(&src, 3, 3, Rect(0, 0, 4, 4), Color::White, 0);
    EXPECT_EQ(Pixel(dest, 4, 4), 0xFF0000FFu);
    EXPECT_EQ(Pixel(dest, 2, 2), 0xFF000000u);
    EXPECT_EQ(dest.GetBits()[25], MemoryImage::kBitsMarker);
}

TEST_F(SoftwareBlitTest, TransparentSourceAndMultiplyChangeNothing) {
    MemoryImage src;
    Fill(src, 3, 3, 0x00FFFFFF);
    MemoryImage dest;
    Fill(dest, 3, 3, 0xFF102030);
    dest.Blt(&src, 0, 0, Rect(0, 0, 3, 3), Color::White, 0);
    EXPECT_EQ(Pixel(dest, 1, 1), 0xFF102030u);
    EXPECT_TRUE(src.HasRLAlphaData()); // the run path was taken

    MemoryImage opaque;
    Fill(opaque, 3, 3, 0xFFFFFFFF);
    const int before = dest.GetBitsChangedCount();
    dest.Blt(&opaque, 0, 0, Rect(0, 0, 3, 3), Color::White, 2);
    EXPECT_TRUE(opaque.mDrawn);
    EXPECT_EQ(Pixel(dest, 1, 1), 0xFF102030u);
    EXPECT_EQ(dest.GetBitsChangedCount(), before);
}

TEST_F(SoftwareBlitTest, AdditiveBlitSaturatesAndKeepsAlpha) {
    struct Case {
        uint32_t source;
        Color color;
        uint32_t expected;
    };
    const Case cases[] = {
        {0xFFC8C8C8, Color::White, 0x80FFFFFF},              // 200 + 100 saturates
        {0x00143C00, Color::White, 0x8078A064},              // without partial alpha the source alpha is ignored
        {0xFF804000, Color(255, 255, 255, 128), 0x80A48464}, // tinted: (source * T) >> 8, T = 128
    };
    for (const Case& c : cases) {
        MemoryImage src;
        Fill(src, 2, 2, c.source);
        MemoryImage dest;
        Fill(dest, 2, 2, 0x80646464);
        dest.Blt(&src, 0, 0, Rect(0, 0, 2, 2), c.color, 1);
        EXPECT_EQ(Pixel(dest, 1, 1), c.expected) << std::hex << c.source;
    }
    MemoryImage half; // with partial alpha: source * alpha / 256
    Fill(half, 1, 1, 0x80C80000);
    MemoryImage dest;
    Fill(dest, 1, 1, 0xFF000000);
    dest.Blt(&half, 0, 0, Rect(0, 0, 1, 1), Color::White, 1);
    EXPECT_EQ(Pixel(dest, 0, 0), 0xFF640000u);
}

TEST(BltClamp, ClampsPositionAndSourceRectangle) {
    struct Case {
        int x, y;
        Rect src;
        bool drawn;
        int outX, outY;
        Rect outSrc;
    };
    // 10x10 source into a 20x20 destination.
    const Case cases[] = {
        {2, 3, {1, 1, 4, 4}, true, 2, 3, {1, 1, 4, 4}},   // inside: unchanged
        {-2, -1, {0, 0, 4, 4}, true, 0, 0, {2, 1, 2, 3}}, // negative position drops left and top
        {18, 0, {0, 0, 4, 4}, true, 18, 0, {0, 0, 2, 4}}, // trimmed at the right edge
        {0, 0, {-3, 8, 5, 5}, true, 3, 0, {0, 8, 2, 2}},  // source rectangle outside the source
        {25, 0, {0, 0, 4, 4}, false, 0, 0, {}},
        {-4, 0, {0, 0, 4, 4}, false, 0, 0, {}},
        {16, 16, {6, 6, 4, 4}, true, 16, 16, {6, 6, 4, 4}}, // flush with both far edges: unchanged
        {17, 16, {6, 7, 4, 3}, true, 17, 16, {6, 7, 3, 3}}, // one column past the right edge
        {16, 17, {7, 6, 4, 4}, true, 16, 17, {7, 6, 3, 3}}, // past the source's right and the bottom edge
        {2, 3, {1, 1, 0, 4}, false, 0, 0, {}},              // empty source rectangle
    };
    for (const Case& c : cases) {
        BltClip clip{};
        EXPECT_EQ(ClampBlt(c.x, c.y, c.src, 10, 10, 20, 20, clip), c.drawn);
        if (!c.drawn)
            continue;
        EXPECT_EQ(clip.mX, c.outX);
        EXPECT_EQ(clip.mY, c.outY);
        EXPECT_EQ(clip.mSrc, c.outSrc);
    }
}

TEST_F(SoftwareBlitTest, UnclippedCallsStopTheTestBuild) {
    MemoryImage src;
    Fill(src, 4, 4, 0xFFFFFFFF);
    MemoryImage dest;
    Fill(dest, 4, 4, 0xFF000000);
    EXPECT_DEATH(dest.Blt(&src, -1, 0, Rect(0, 0, 4, 4), Color::White, 0), "outside the image");
    EXPECT_DEATH(dest.Blt(&src, 2, 0, Rect(0, 0, 4, 4), Color::White, 1), "outside the image");
    EXPECT_DEATH(dest.FillRect(Rect(-1, 0, 2, 2), Color::White, 0), "outside the image");
}

TEST_F(SoftwareBlitTest, FloatBlitDrawsInsideTheBilinearMargin) {
    MemoryImage src;
    std::vector<uint32_t> pixels(16);
    for (int i = 0; i < 16; ++i)
        pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 16) << 16 | 0xFFFF;
    src.SetBits(pixels.data(), 4, 4);
    MemoryImage dest;
    dest.Create(20, 30);
    dest.BltF(&src, 10, 20, Rect(0, 0, 4, 4), Rect(0, 0, 20, 30), Color::White, 0);
    EXPECT_TRUE(src.mDrawn);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 20; ++x) {
            const bool drawn = x >= 11 && x <= 12 && y >= 20 && y <= 22;
            if (!drawn) {
                EXPECT_EQ(Pixel(dest, x, y), 0u) << x << "," << y;
                continue;
            }
            // Weight 254 on the top-left pixel alone: (c * 254) >> 8, alpha 255; white becomes 253.
            const uint32_t s = pixels[(y - 20) * 4 + (x - 10)];
            const uint32_t r = (((s >> 16) & 0xFF) * 254) >> 8;
            EXPECT_EQ(Pixel(dest, x, y), 0xFF00FDFDu | r << 16) << x << "," << y;
        }
    }
}

TEST_F(SoftwareBlitTest, RotatedOpaqueSamplesReplaceTheDestination) {
    MemoryImage src;
    Fill(src, 16, 16, 0xFF3366CC);
    MemoryImage dest;
    dest.Create(40, 40);
    dest.BltRotated(&src, 10, 10, Rect(0, 0, 16, 16), Rect(0, 0, 40, 40), Color::White, 0, 0.7, 8, 8);
    int drawn = 0;
    for (int i = 0; i < 1600; ++i) {
        const uint32_t p = dest.GetBits()[i];
        if (p == 0)
            continue;
        ++drawn;
        EXPECT_EQ(p >> 24, 255u);
    }
    EXPECT_GT(drawn, 150);
    EXPECT_EQ(dest.GetBits()[1600], MemoryImage::kBitsMarker);

    // Additive mode (and multiply, drawn the same) keeps the destination alpha.
    MemoryImage additive;
    Fill(additive, 40, 40, 0x10000000);
    additive.BltRotated(&src, 10, 10, Rect(0, 0, 16, 16), Rect(0, 0, 40, 40), Color::White, 2, 0.7, 8, 8);
    EXPECT_EQ(Pixel(additive, 18, 18) >> 24, 0x10u);
    EXPECT_NE(Pixel(additive, 18, 18) & 0xFFFFFF, 0u);
}

TEST_F(SoftwareBlitTest, StretchClipsAndFilters) {
    MemoryImage white;
    Fill(white, 1, 1, 0xFFFFFFFF);
    MemoryImage dest;
    Fill(dest, 6, 6, 0xFF000000);
    dest.StretchBlt(&white, Rect(1, 1, 4, 4), Rect(0, 0, 1, 1), Rect(0, 0, 6, 6), Color::White, 0, false);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(Pixel(dest, x, y), (x >= 1 && x <= 4 && y >= 1 && y <= 4) ? 0xFFFEFEFEu : 0xFF000000u);

    // Fully outside the clip: nothing, not even a change.
    const int before = dest.GetBitsChangedCount();
    dest.StretchBlt(&white, Rect(10, 10, 4, 4), Rect(0, 0, 1, 1), Rect(0, 0, 6, 6), Color::White, 0, false);
    EXPECT_EQ(dest.GetBitsChangedCount(), before);
    // A tinted fast stretch draws nothing.
    dest.StretchBlt(&white, Rect(0, 0, 6, 6), Rect(0, 0, 1, 1), Rect(0, 0, 6, 6), Color(1, 2, 3), 0, true);
    EXPECT_EQ(Pixel(dest, 0, 0), 0xFF000000u);
}

TEST_F(SoftwareBlitTest, FastStretchRepeatsSourcePixels) {
    MemoryImage src;
    const uint32_t pixels[] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF};
    src.SetBits(pixels, 2, 2);
    MemoryImage dest;
    Fill(dest, 4, 4, 0xFF000000);
    dest.StretchBlt(&src, Rect(0, 0, 4, 4), Rect(0, 0, 2, 2), Rect(0, 0, 4, 4), Color::White, 0, true);
    // Column j reads trunc((j + 1) / 2), kept inside the source rectangle; rows trunc(i / 2).
    const int columns[] = {0, 1, 1, 1};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const uint32_t s = pixels[(y / 2) * 2 + columns[x]];
            // Opaque over opaque: weight 255, (c * 255) >> 8.
            const uint32_t expected = 0xFF000000u | ((((s >> 16) & 0xFF) * 255) >> 8) << 16 |
                                      ((((s >> 8) & 0xFF) * 255) >> 8) << 8 | (((s & 0xFF) * 255) >> 8);
            EXPECT_EQ(Pixel(dest, x, y), expected) << x << "," << y;
        }
}

TEST_F(SoftwareBlitTest, SlowStretchShrinksToTheAverage) {
    MemoryImage src;
    const uint32_t pixels[] = {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000};
    src.SetBits(pixels, 4, 1);
    MemoryImage dest;
    Fill(dest, 2, 1, 0xFF000000);
    dest.StretchBlt(&src, Rect(0, 0, 2, 1), Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), Color::White, 0, false);
    // Each output pixel takes two source pixels at 128/257 each: grey, fully covered.
    for (int x = 0; x < 2; ++x) {
        const uint32_t p = Pixel(dest, x, 0);
        EXPECT_EQ(p >> 24, 255u);
        EXPECT_NEAR(static_cast<int>(p & 0xFF), 127, 2);
    }
}

TEST_F(SoftwareBlitTest, LongPartialRunsBlendLikeSinglePixels) {
    // A run of partial-alpha pixels, wider than one vector step, over an opaque destination.
    std::vector<uint32_t> sprite(11), background(11);
    for (uint32_t i = 0; i < 11; ++i) {
        sprite[i] = (1 + i * 23) << 24 | (i * 40 % 256) << 16 | (255 - i * 17) << 8 | (i * 91 % 256);
        background[i] = 0xFF000000u | (i * 77 % 256) << 16 | (i * 13 % 256) << 8 | (200 - i * 9);
    }
    MemoryImage src;
    src.SetBits(sprite.data(), 11, 1);
    MemoryImage dest;
    dest.SetBits(background.data(), 11, 1);
    dest.Blt(&src, 0, 0, Rect(0, 0, 11, 1), Color::White, 0);
    for (int i = 0; i < 11; ++i) {
        const uint32_t s = sprite[i] >> 24, n = 256 - s;
        auto ch = [&](int shift) {
            return ((((sprite[i] >> shift) & 0xFF) * s + ((background[i] >> shift) & 0xFF) * n) >> 8);
        };
        const uint32_t blue = (((background[i] & 0xFF) * n) >> 8) + (((sprite[i] & 0xFF) * s) >> 8);
        EXPECT_EQ(Pixel(dest, i, 0), 0xFF000000u | ch(16) << 16 | ch(8) << 8 | blue) << i;
    }
}

TEST_F(SoftwareBlitTest, ZeroRunByteCountsItsOwnPixel) {
    // A damaged run table with a 0 byte: the walk steps over that pixel as a run of one and goes on.
    const uint32_t sprite[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    MemoryImage src;
    src.SetBits(sprite, 3, 1);
    src.GetRLAlphaData()[0] = 0;
    MemoryImage dest;
    Fill(dest, 3, 1, 0xFF000000);
    dest.Blt(&src, 0, 0, Rect(0, 0, 3, 1), Color::White, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Pixel(dest, i, 0), sprite[i]) << i;
}

TEST_F(SoftwareBlitTest, PartialRunsMatchTheScalarFormulaOverRandomPixels) {
    // Random colours over a random opaque destination. Alphas come in stretches of one class, mostly partial,
    // so that runs of every length meet the vector steps and their tails; every partial alpha occurs.
    constexpr int kW = 67, kH = 245;
    std::mt19937 random(20240611);
    std::vector<uint32_t> sprite(kW * kH), background(kW * kH);
    uint32_t alpha = 1;
    for (size_t i = 0; i < sprite.size(); ++i) {
        if (random() % 9 == 0)
            alpha = random() % 8 == 0 ? (random() % 2) * 255 : 1 + random() % 254;
        else if (alpha != 0 && alpha != 255)
            alpha = 1 + (alpha + 1) % 254;
        sprite[i] = alpha << 24 | (random() & 0xFFFFFF);
        background[i] = 0xFF000000u | (random() & 0xFFFFFF);
    }
    for (uint32_t a = 1; a < 255; ++a)
        sprite[a] = a << 24 | (sprite[a] & 0xFFFFFF);
    MemoryImage src;
    src.SetBits(sprite.data(), kW, kH);
    MemoryImage dest;
    dest.SetBits(background.data(), kW, kH);
    dest.Blt(&src, 0, 0, Rect(0, 0, kW, kH), Color::White, 0);

    for (size_t i = 0; i < sprite.size(); ++i) {
        const uint32_t p = sprite[i], d = background[i], s = p >> 24, n = 256 - s;
        auto ch = [&](int shift) { return (((p >> shift) & 0xFF) * s + ((d >> shift) & 0xFF) * n) >> 8; };
        const uint32_t blue = (((d & 0xFF) * n) >> 8) + (((p & 0xFF) * s) >> 8);
        const uint32_t blended = 0xFF000000u | ch(16) << 16 | ch(8) << 8 | blue;
        const uint32_t expected = s == 0 ? d : s == 255 ? p : blended;
        ASSERT_EQ(dest.GetBits()[i], expected) << "pixel " << i << " source " << std::hex << p << " over " << d;
    }
}
