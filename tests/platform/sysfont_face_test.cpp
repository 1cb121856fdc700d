/*
 * Opens real fonts through FontFace and checks their metrics, fallback, glyph bitmaps and styles.
 * The numbers hold only where DejaVu Sans is installed, since a missing family is replaced by
 * another face instead of failing.
 */
#include <gtest/gtest.h>

#include "platform/fonts/font_face.h"

using platform::fonts::FaceRequest;
using platform::fonts::FontFace;

namespace {

// Adds up the coverage bytes, so a heavier shape gives a larger sum. A glyph without pixels gives
// 0.
int Ink(const platform::fonts::Glyph& glyph) {
    int sum = 0;
    for (int i = 0; i < glyph.width * glyph.height; ++i)
        sum += glyph.coverage[i];
    return sum;
}

} // namespace

TEST(SysFontFace, MetricsFollowTheWindowsAscentAndDescent) {
    // DejaVu Sans: 2048 units an em, Windows ascent 1901 and descent 483, rounded up at 16 pixels.
    auto face = FontFace::open({"DejaVu Sans", 16});
    ASSERT_NE(face, nullptr);
    // 1901 * 16 / 2048 = 14.85 becomes 15, and 483 * 16 / 2048 = 3.77 becomes 4; the height is
    // their sum, 19.
    EXPECT_EQ(face->ascent(), 15);
    EXPECT_EQ(face->height(), 19);
}

TEST(SysFontFace, MissingFamiliesFallBackToAnInstalledFace) {
    auto face = FontFace::open({"No Such Face 7f3a", 16});
    ASSERT_NE(face, nullptr);
    EXPECT_GT(face->glyph('A').advance, 0);
    EXPECT_GT(face->ascent(), 0);
}

TEST(SysFontFace, GlyphsAreAntiAliasedAndCachedByCodePageByte) {
    auto face = FontFace::open({"DejaVu Sans", 20});
    ASSERT_NE(face, nullptr);
    const platform::fonts::Glyph& a = face->glyph('A');
    EXPECT_GT(a.width, 0);
    EXPECT_GT(a.top, 0);
    bool partial = false;
    for (int i = 0; i < a.width * a.height; ++i)
        partial |= a.coverage[i] > 0 && a.coverage[i] < 255;
    EXPECT_TRUE(partial);
    // The same address on a second call shows that the glyph was kept, not drawn again.
    EXPECT_EQ(&face->glyph('A'), &a);
    EXPECT_EQ(face->glyph('A').coverage, a.coverage);

    // 0xC0 is the Cyrillic capital A in Windows-1251, which the face draws.
    EXPECT_GT(Ink(face->glyph(0xC0)), 0);
    // A space has no bitmap but must still move the pen.
    EXPECT_EQ(face->glyph(' ').width * face->glyph(' ').height, 0);
    EXPECT_GT(face->glyph(' ').advance, 0);
}

TEST(SysFontFace, BoldAndItalicChangeTheShapes) {
    auto regular = FontFace::open({"DejaVu Sans", 20});
    auto bold = FontFace::open({"DejaVu Sans", 20, true});
    auto italic = FontFace::open({"DejaVu Sans", 20, false, true});
    ASSERT_TRUE(regular && bold && italic);
    EXPECT_GT(Ink(bold->glyph('l')), Ink(regular->glyph('l')));
    EXPECT_GT(italic->glyph('l').width, regular->glyph('l').width);
}
