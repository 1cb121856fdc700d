/*
 * Checks how Graphics turns drawing calls into calls on its destination image. A RecordingImage
 * logs each blit or fill as a string and a FixedFont logs each run of text, so a test compares
 * exact coordinates, clips and colours instead of pixels. Translation and clip are set first and
 * then shape what the image receives; the later tests follow the saved state stack, colour escapes
 * in text, and word wrapping.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kavo/graphics/graphics.h"
#include "support/recording_image.h"

using namespace Kavo;
using KavoTest::FixedFont;
using KavoTest::RecordingImage;

namespace {

using Calls = std::vector<std::string>;

} // namespace

TEST(GraphicsContext, FillRectIsTranslatedAndCutByTheClip) {
    struct Case {
        Rect rect;
        Calls calls;
    };
    // The clip is set after the translation, so it covers x 10 to 60 and y 20 to 70 on the image.
    // The second rectangle lands on (5,15) to (15,25) and loses five pixels at the left and top;
    // the third lands on (55,20) to (65,80) and is cut at 60 and 70.
    const Case cases[] = {
        {Rect(5, 5, 10, 10), {"FillRect (15,25,10,10)"}},
        {Rect(-5, -5, 10, 10), {"FillRect (10,20,5,5)"}},
        {Rect(45, 0, 10, 60), {"FillRect (55,20,5,50)"}},
    };
    for (const Case& c : cases) {
        RecordingImage dest(100, 100);
        Graphics g(&dest);
        g.Translate(10, 20);
        g.ClipRect(0, 0, 50, 50);
        g.FillRect(c.rect);
        EXPECT_EQ(dest.mCalls, c.calls) << KavoTest::Str(c.rect);
    }

    RecordingImage dest(100, 100);
    Graphics g(&dest);
    // With an alpha of 0 neither call reaches the image.
    g.SetColor(Color(255, 255, 255, 0));
    g.FillRect(0, 0, 10, 10);
    g.DrawRect(0, 0, 10, 10);
    EXPECT_TRUE(dest.mCalls.empty());
}

TEST(GraphicsContext, DrawRectIsOneOutlineInsideTheClipAndFourFillsAcrossIt) {
    RecordingImage dest(10, 10);
    Graphics g(&dest);
    // An outline of width 9 touches columns 0 to 9, so it just fits the 10 x 10 image and can go
    // out as a single call.
    g.DrawRect(0, 0, 9, 9);
    EXPECT_EQ(dest.mCalls, Calls({"DrawRect (0,0,9,9)"}));

    dest.mCalls.clear();
    // Now the outline crosses the clip and is split into its sides. The bottom and right sides at
    // 9 lie outside and still arrive as zero-sized fills; the left side starts at y 1, below the
    // corner the top side has already painted.
    g.ClipRect(0, 0, 5, 5);
    g.DrawRect(0, 0, 9, 9);
    EXPECT_EQ(dest.mCalls,
              Calls({"FillRect (0,0,5,1)", "FillRect (0,0,0,0)", "FillRect (0,1,1,4)", "FillRect (0,0,0,0)"}));
}

TEST(GraphicsContext, IntegerPositionsTruncateTowardZero) {
    RecordingImage dest(10, 10);
    Graphics g(&dest);
    // Both sums, 0 - 0.5 and -1 + 0.5, give -0.5, which becomes 0 rather than -1. The height stays
    // 3 because the position is truncated before the clip is applied.
    g.mTransX = -0.5f;
    g.mTransY = 0.5f;
    g.FillRect(0, -1, 3, 3);
    EXPECT_EQ(dest.mCalls, Calls({"FillRect (0,0,3,3)"}));
}

TEST(GraphicsContext, EveryImageCallGetsTheTranslationAndTheClip) {
    RecordingImage src(20, 10);
    const TriVertex triangles[2][3] = {};
    struct Case {
        const char* name;
        // The lambdas capture nothing, so even those with auto parameters convert to this plain
        // function pointer.
        void (*draw)(Graphics& g, Image* src, const TriVertex (*triangles)[3]);
        Calls calls;
    };
    // On the image the clip is (10,5,40,30), so x ends at 50 and y at 35. Plain blits are cut
    // beforehand: an image at 30 lands on 40 and keeps 10 of its 20 columns. A mirrored one loses
    // columns from the opposite end of the source: cut by 5 at the left, it keeps source columns 0
    // to 14. Stretched, float, rotated, matrix and triangle calls pass the clip along instead. A
    // part reaching past the source, 15 + 10 against 20, draws nothing at all.
    const Case cases[] = {
        {"image clipped right",
         [](Graphics& g, Image* s, auto) { g.DrawImage(s, 30, 0); },
         {"Blt 40,5 (0,0,10,10) #ffffffff"}},
        {"image clipped top left",
         [](Graphics& g, Image* s, auto) { g.DrawImage(s, -5, -2); },
         {"Blt 10,5 (5,2,15,8) #ffffffff"}},
        {"image outside", [](Graphics& g, Image* s, auto) { g.DrawImage(s, 100, 100); }, {}},
        {"part past the source",
         [](Graphics& g, Image* s, auto) { g.DrawImagePart(s, 0, 0, Rect(15, 0, 10, 10)); },
         {}},
        {"part",
         [](Graphics& g, Image* s, auto) { g.DrawImagePart(s, 1, 2, Rect(4, 3, 5, 6)); },
         {"Blt 11,7 (4,3,5,6) #ffffffff"}},
        {"mirror clipped left",
         [](Graphics& g, Image* s, auto) { g.DrawImagePartMirror(s, -5, 0, Rect(0, 0, 20, 10), true); },
         {"BltMirror 10,5 (0,0,15,10) #ffffffff"}},
        {"mirror clipped right",
         [](Graphics& g, Image* s, auto) { g.DrawImagePartMirror(s, 35, 0, Rect(0, 0, 20, 10), true); },
         {"BltMirror 45,5 (15,0,5,10) #ffffffff"}},
        {"stretched",
         [](Graphics& g, Image* s, auto) { g.DrawImageStretched(s, 0, 0, 40, 20); },
         {"StretchBlt (10,5,40,20) (0,0,20,10) clip(10,5,40,30) #ffffffff"}},
        {"stretched mirror",
         [](Graphics& g, Image* s, auto) {
             g.DrawImageStretchedPartMirror(s, Rect(1, 1, 4, 4), Rect(0, 0, 2, 2), true);
         },
         {"StretchBltMirror (11,6,4,4) (0,0,2,2) clip(10,5,40,30) #ffffffff"}},
        {"float",
         [](Graphics& g, Image* s, auto) { g.DrawImageF(s, 1.5f, 2.25f); },
         {"BltF 11.5,7.25 (0,0,20,10) clip(10,5,40,30) #ffffffff"}},
        {"rotated",
         [](Graphics& g, Image* s, auto) { g.DrawImageRotated(s, 3, 4, 0.5); },
         {"BltRotated 13,9 (0,0,20,10) clip(10,5,40,30) #ffffffff a0.5 c10,5"}},
        {"matrix",
         [](Graphics& g, Image* s, auto) { g.DrawImageMatrix(s, Matrix3(), Rect(0, 0, 20, 10), 1, 2); },
         {"BltMatrix 11,7 (0,0,20,10) clip(10,5,40,30) #ffffffff m1,0,0,0,1,0"}},
        {"triangles",
         [](Graphics& g, Image* s, const TriVertex(*t)[3]) { g.DrawTrianglesTex(s, t, 2); },
         {"BltTrianglesTex 10,5 clip(10,5,40,30) #ffffffff n2"}},
        {"colourised additive",
         [](Graphics& g, Image* s, auto) {
             // Only with colourising on does the current colour (1,2,3) reach the image; the other
             // image cases expect white.
             g.SetColorizeImages(true);
             g.SetDrawMode(1);
             g.SetLinearBlend(true);
             g.DrawImageMatrix(s, Matrix3(), Rect(0, 0, 20, 10), 0, 0);
         },
         {"BltMatrix 10,5 (0,0,20,10) clip(10,5,40,30) #ff010203 mode1 m1,0,0,0,1,0 blend"}},
        {"line", [](Graphics& g, Image*, auto) { g.DrawLine(-20, 10, 60, 10); }, {"DrawLine 10,15,49,15"}},
        {"line outside", [](Graphics& g, Image*, auto) { g.DrawLine(0, 40, 10, 40); }, {}},
    };
    for (const Case& c : cases) {
        // Each case gets its own image and Graphics, so the modes set by the colourised case
        // cannot leak into the next.
        RecordingImage dest(100, 100);
        Graphics g(&dest);
        g.SetColor(Color(1, 2, 3));
        g.Translate(10, 5);
        g.ClipRect(0, 0, 40, 30);
        c.draw(g, &src, triangles);
        EXPECT_EQ(dest.mCalls, c.calls) << c.name;
    }
}

TEST(GraphicsContext, ScaledImagesStretchAboutTheOrigin) {
    RecordingImage src(20, 10);
    RecordingImage dest(100, 100);
    Graphics g(&dest);
    // Positions scale about (10, 10): x is 10 + (20 - 10) * 2 = 30 and y is 10 + (15 - 10) * 2 =
    // 20, with the size doubled to 40 x 20.
    g.SetScale(2, 2, 10, 10);
    g.SetFastStretch(true);
    g.DrawImage(&src, 20, 15);
    EXPECT_EQ(dest.mCalls, Calls({"StretchBlt (30,20,40,20) (0,0,20,10) clip(0,0,100,100) #ffffffff fast"}));
}

TEST(GraphicsContext, TransformsPickTheSimplestBlitAboutTheImageCentre) {
    RecordingImage src(20, 10);
    struct Case {
        const char* name;
        void (*build)(Transform2D& t);
        bool floatPosition;
        std::string call;
    };
    // The 20 x 10 image is centred on (50, 50), so its corner starts at (40, 45). The translation
    // moves it to (43, 49), and the float form adds another half pixel on each axis. Scaling to 40
    // x 30 puts the corner at (30, 35). In the rotated case the corner moves to 42 and the centre
    // of rotation back to 8, so the pivot stays at 42 + 8 = 50.
    const Case cases[] = {
        {"translated", [](Transform2D& t) { t.Translate(3, 4); }, false, "Blt 43,49 (0,0,20,10) #ffffffff"},
        {"translated float", [](Transform2D& t) { t.Translate(3, 4); }, true,
         "BltF 43.5,49.5 (0,0,20,10) clip(0,0,100,100) #ffffffff"},
        {"mirrored", [](Transform2D& t) { t.Scale(-1, 1); }, false, "BltMirror 40,45 (0,0,20,10) #ffffffff"},
        {"scaled", [](Transform2D& t) { t.Scale(2, 3); }, false,
         "StretchBlt (30,35,40,30) (0,0,20,10) clip(0,0,100,100) #ffffffff"},
        {"rotated",
         [](Transform2D& t) {
             t.Translate(2, 0);
             t.RotateRad(1);
         },
         false, "BltRotated 42,45 (0,0,20,10) clip(0,0,100,100) #ffffffff a1 c8,5"},
        {"full matrix",
         [](Transform2D& t) {
             // A rotation after a scale makes the transform complex, which is what selects the
             // matrix blit.
             t.Scale(2, 2);
             t.RotateRad(1);
         },
         false, "BltMatrix 50,50 (0,0,20,10) clip(0,0,100,100) #ffffffff m"},
    };
    for (const Case& c : cases) {
        RecordingImage dest(100, 100);
        Graphics g(&dest);
        Transform2D t;
        c.build(t);
        if (c.floatPosition)
            g.DrawImageTransformF(&src, t, 50, 50);
        else
            g.DrawImageTransform(&src, t, 50, 50);
        // Stops the test here if the count is wrong, since the next check indexes the first call.
        ASSERT_EQ(dest.mCalls.size(), 1u) << c.name;
        // Compares only the beginning, so the full matrix case can end at "m" without spelling out
        // the matrix values.
        EXPECT_EQ(dest.mCalls[0].substr(0, c.call.size()), c.call) << c.name;
    }
}

TEST(GraphicsContext, LinesAreClippedToTheLastPixel) {
    struct Case {
        double x1, y1, x2, y2;
        bool inside;
        double cx1, cy1, cx2, cy2;
    };
    // The last pixel of the 10 x 10 image is 9, not 10. The second line is the first one reversed
    // and gives the same result, so callers cannot rely on the ends keeping their order.
    const Case cases[] = {
        {-5, -5, 15, 15, true, 0, 0, 9, 9}, {15, 15, -5, -5, true, 0, 0, 9, 9}, {5, -10, 5, 20, true, 5, 0, 5, 9},
        {-5, 2, -1, 8, false, 0, 0, 0, 0},  {0, 12, 9, 30, false, 0, 0, 0, 0},
    };
    RecordingImage dest(10, 10);
    Graphics g(&dest);
    for (const Case& c : cases) {
        // ClipLine writes the clipped ends back into its arguments, so it works on copies.
        double x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
        ASSERT_EQ(g.ClipLine(x1, y1, x2, y2), c.inside) << c.x1 << "," << c.y1;
        if (c.inside) {
            EXPECT_DOUBLE_EQ(x1, c.cx1);
            EXPECT_DOUBLE_EQ(y1, c.cy1);
            EXPECT_DOUBLE_EQ(x2, c.cx2);
            EXPECT_DOUBLE_EQ(y2, c.cy2);
        }
    }
}

TEST(GraphicsContext, StatesPushPopAndCopiesLeaveTheStackBehind) {
    RecordingImage dest(50, 50);
    FixedFont font;
    Graphics g(&dest);
    g.PopState(); // nothing saved: unchanged
    EXPECT_EQ(g.GetClipRect(), Rect(0, 0, 50, 50));
    EXPECT_EQ(g.GetColor(), Color(0, 0, 0, 255));

    g.PushState();
    g.SetColor(Color(1, 2, 3));
    g.SetFont(&font);
    g.Translate(4, 5);
    g.ClipRect(0, 0, 10, 10);
    // The caller owns what Create returns. The copy takes over the clip and font, but not the
    // state pushed above, so the pop on it changes nothing.
    std::unique_ptr<Graphics> copy(g.Create());
    copy->PopState(); // the copy has no saved state
    EXPECT_EQ(copy->GetClipRect(), Rect(4, 5, 10, 10));
    EXPECT_EQ(copy->GetFont(), &font);

    // One pop brings back colour, font, translation and clip together.
    g.PopState();
    EXPECT_EQ(g.GetColor(), Color(0, 0, 0, 255));
    EXPECT_EQ(g.GetFont(), nullptr);
    EXPECT_EQ(g.mTransX, 0);
    EXPECT_EQ(g.GetClipRect(), Rect(0, 0, 50, 50));

    Graphics measuring;
    EXPECT_EQ(measuring.GetClipRect(), Rect(0, 0, 0, 0));
    measuring.FillRect(0, 0, 5, 5); // the placeholder draws nothing and does not crash
}

TEST(GraphicsContext, ColourEscapesSwitchColourBetweenRuns) {
    struct Case {
        std::wstring text;
        int result;
        Calls drawn;
    };
    // Each character is 10 pixels wide and escapes take no width: "red" ends at 5 + 30 = 35, where
    // "back" starts, and the result is 70. An escape that is neither a colour nor "oldclr" gives
    // black, a doubled caret draws one caret, and an escape that is never closed ends the text.
    const Case cases[] = {
        {L"^FF0000^red^oldclr^back", 70, {"5,20 red #ffff0000", "35,20 back #ff0a141e"}},
        {L"^00ff00^g^zz0000^b", 20, {"5,20 g #ff00ff00", "15,20 b #ff000000"}},
        {L"^onion!^x", 10, {"5,20 x #ff000000"}},
        {L"a^^b", 30, {"5,20 a^b #ff0a141e"}},
        {L"ab^FF00", 20, {"5,20 ab #ff0a141e"}},
    };
    for (const Case& c : cases) {
        RecordingImage dest(200, 100);
        FixedFont font;
        Graphics g(&dest);
        g.SetFont(&font);
        g.SetColor(Color(10, 20, 30));
        EXPECT_EQ(g.WriteString(c.text, 5, 20), c.result) << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(font.mDrawn, c.drawn) << std::string(c.text.begin(), c.text.end());
    }
}

TEST(GraphicsContext, WriteStringMeasuresJustifiesAndKeepsAlpha) {
    RecordingImage dest(200, 100);
    FixedFont font;
    Graphics g(&dest);
    g.SetFont(&font);
    g.SetColor(Color(10, 20, 30, 128));

    // The last argument turns drawing off, leaving only the width of the three visible characters.
    EXPECT_EQ(g.WriteString(L"^FF0000^abc", 0, 0, -1, -1, false), 30);
    EXPECT_TRUE(font.mDrawn.empty());
    EXPECT_EQ(g.GetColor(), Color(10, 20, 30, 128)); // measuring changes no colour

    g.WriteString(L"^FF0000^abc", 0, 0);
    EXPECT_EQ(g.GetColor(), Color(255, 0, 0, 128)); // the escape's colour stays, with the alpha kept
    g.SetColor(Color(10, 20, 30));

    font.mDrawn.clear();
    // Within a width of 100, justification 0 centres the 30 pixel text at (100 - 30) / 2 = 35 and
    // 1 puts it at the right, at 70.
    g.WriteString(L"abc", 0, 10, 100, 0);
    g.WriteString(L"abc", 0, 10, 100, 1);
    g.WriteString(L"abcdef", 0, 10, -1, -1, true, 2, 3);
    // The clamp cuts the range at index 4: from offset 2 only "cd" is left of the three characters
    // asked for. With a clamp of 2 nothing remains, so the result is -1 and no run is drawn.
    EXPECT_EQ(g.WriteStringClamped(L"abcdef", 0, 10, -1, -1, true, 2, 3, 4), 20);
    EXPECT_EQ(g.WriteStringClamped(L"abcdef", 0, 10, -1, -1, true, 2, 3, 2), -1);
    // With escapes off, all nine characters are drawn and measured as they stand.
    g.mWriteColoredString = false;
    EXPECT_EQ(g.WriteString(L"^FF0000^x", 0, 0), 90);
    EXPECT_EQ(font.mDrawn, Calls({"35,10 abc #ff0a141e", "70,10 abc #ff0a141e", "0,10 cde #ff0a141e",
                                  "0,10 cd #ff0a141e", "0,0 ^FF0000^x #ff0a141e"}));
}

TEST(GraphicsContext, WordWrapBreaksAtBlanksNewlinesAndOverlongWords) {
    struct Case {
        std::wstring text;
        int width;
        int height;
        Calls drawn;
    };
    // Fixed font: 10 pixels a character, ascent 8, descent 4, line spacing 14.
    const Case cases[] = {
        {L"aa bb cc dd", 35, 54, {"0,8 aa #ff000000", "0,22 bb #ff000000", "0,36 cc #ff000000", "0,50 dd #ff000000"}},
        {L"abcdefg", 25, 54, {"0,8 ab #ff000000", "0,22 cd #ff000000", "0,36 ef #ff000000", "0,50 g #ff000000"}},
        {L"abc", 5, 40, {"0,8 a #ff000000", "0,22 b #ff000000", "0,36 c #ff000000"}},
        {L"ab\ncd", 100, 26, {"0,8 ab #ff000000", "0,22 cd #ff000000"}},
        {L"ab\n", 100, 26, {"0,8 ab #ff000000"}},
        {L"^FF0000^aaaa bb", 45, 26, {"0,8 aaaa #ffff0000", "0,22 bb #ffff0000"}},
    };
    for (const Case& c : cases) {
        RecordingImage dest(200, 100);
        FixedFont font;
        Graphics g(&dest);
        g.SetFont(&font);
        std::string name(c.text.begin(), c.text.end());
        EXPECT_EQ(g.WriteWordWrapped(Rect(0, 0, c.width, 100), c.text), c.height) << name;
        EXPECT_EQ(font.mDrawn, c.drawn) << name;
        // Unlike WriteString, wrapping puts the caller's colour back when it is done.
        EXPECT_EQ(g.GetColor(), Color(0, 0, 0, 255)) << name;
        EXPECT_EQ(g.GetWordWrappedHeight(c.width, c.text), c.height) << name;
    }
}

TEST(GraphicsContext, WordWrapSkipsBrokenLinesOutsideTheClip) {
    RecordingImage dest(200, 100);
    FixedFont font;
    Graphics g(&dest);
    g.SetFont(&font);
    g.ClipRect(0, 30, 200, 20); // lines drawn from y 30 up to 30 + 20 + one line spacing
    // Baselines fall at 8, 22, 36, 50, 64 and 78. Those below 30 or from 64 on are skipped, except
    // the last line, which is drawn without this test. The height still counts all six lines: 12 +
    // 5 * 14 = 82.
    EXPECT_EQ(g.WriteWordWrapped(Rect(0, 0, 35, 100), L"aa bb cc dd ee ff"), 82);
    EXPECT_EQ(font.mDrawn, Calls({"0,36 cc #ff000000", "0,50 dd #ff000000", "0,78 ff #ff000000"}));
}

TEST(GraphicsContext, WordWrapRestoresOpaqueWhiteOnOldColourEscapes) {
    // Opaque white packs to -1, "no old colour": the wrap passes it without its alpha byte so that a
    // later line's "^oldclr^" goes back to white rather than staying at the escape's colour.
    RecordingImage dest(200, 100);
    FixedFont font;
    Graphics g(&dest);
    g.SetFont(&font);
    g.SetColor(Color::White);
    // Without its escape "bbcc" is one word of 40 pixels, too wide for 25, so it is split and the
    // return to the old colour falls at the break.
    EXPECT_EQ(g.WriteWordWrapped(Rect(0, 0, 25, 100), L"^FF0000^aa bb^oldclr^cc"), 40);
    EXPECT_EQ(font.mDrawn, Calls({"0,8 aa #ffff0000", "0,22 bb #ffff0000", "0,36 cc #ffffffff"}));
    EXPECT_EQ(g.GetColor(), Color::White);
}
