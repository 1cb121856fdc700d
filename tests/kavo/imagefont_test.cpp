/*
 * Builds fonts from short descriptor texts and compares their draw calls, widths and prepared
 * layers with figures worked out by hand. WriteDescriptor stores the text in a temporary folder,
 * the ImageFont constructor reads it, and DrawStringEx draws through a Graphics onto a
 * RecordingImage that notes each blit as text: position, source rectangle, colour and mode. After
 * a change of scale, size or tags, Prepare has to run before mPreparedLayers is looked at.
 * Measuring and drawing must agree, so widths are checked both ways.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/image_font.h"
#include "kavo/graphics/memory_image.h"
#include "support/font_fixture.h"
#include "support/recording_image.h"

using namespace Kavo;
using KavoTest::FontApp;
using KavoTest::RecordingImage;
using KavoTest::WriteDescriptor;

namespace {

// Glyphs A, V, a, b side by side in a 64 x 16 image; A and V kern by -2, spacing 1.
const std::wstring kMainLayer =
    L"CreateLayer Main; LayerSetImage Main 'sheet.png'; LayerSetAscent Main 8;"
    L"LayerSetImageMap Main ('A', 'V', 'a', 'b') ((0, 0, 8, 10), (8, 0, 8, 10), (16, 0, 6, 10), (22, 0, 6, 10));"
    L"LayerSetCharWidths Main ('A', 'V', 'a', 'b') (9, 8, 7, 6);"
    L"LayerSetKerningPairs Main ('AV') (-2); LayerSetSpacing Main 1;";

// Member order matters: g points at canvas and the font is given the address of app, so both are
// declared earlier and destroyed later than their users, and the folder with the descriptor goes
// last.
struct TestFont {
    pak_test::TempFolder folder;
    FontApp app;
    platform::MessageBoxRecorder boxes;
    std::unique_ptr<ImageFont> font;
    RecordingImage canvas{40000, 100}; // wide enough for the longest line drawn
    Graphics g{&canvas};

    explicit TestFont(const std::wstring& extra = L"", const std::wstring& main = kMainLayer) {
        // The image size is set before the font is made, because the constructor already reads the
        // descriptor that names sheet.png. Text in extra runs after main, so it can change or copy
        // the Main layer.
        app.mImageSizes = {{"sheet.png", {64, 16}}};
        font = std::make_unique<ImageFont>(&app, WriteDescriptor(folder, main + extra));
    }

    // The glyph blits of one draw, as the recording image saw them.
    std::vector<std::string> Draw(const std::wstring& text, int x = 10, int y = 20, int* width = nullptr,
                                  const Color& color = Color::White) {
        // Calls pile up on the canvas, so without this a second Draw would return the first one's
        // blits as well.
        canvas.mCalls.clear();
        font->DrawStringEx(&g, x, y, text, color, Rect(), nullptr, width);
        return canvas.mCalls;
    }
};

} // namespace

TEST(ImageFont, WidthsCountKerningAndSpacingAsDrawingDoes) {
    TestFont f;
    ASSERT_TRUE(f.font->mFontData->mInitialized);
    ImageFont& font = *f.font;
    EXPECT_EQ(font.CharWidth(L'A'), 9);
    // The second argument is the preceding character: V is 8 wide, and following A it adds the
    // pair's -2 and the spacing of 1.
    EXPECT_EQ(font.CharWidthKern(L'V', L'A'), 8 - 2 + 1);
    // Kerning and spacing are added between characters, not after the last one, so two glyphs get
    // one spacing.
    EXPECT_EQ(font.StringWidth(L"AV"), 9 + 8 - 2 + 1);
    EXPECT_EQ(font.StringWidthNarrow("AV"), 16);
    EXPECT_EQ(font.CharWidthKernNarrow('V', 'A'), 7);
    EXPECT_EQ(font.StringWidth(L"ab"), 7 + 6 + 1);

    int drawn = 0;
    // The y passed in is the baseline: 20 less the ascent of 8 gives 12. V starts at 10 + 9 - 2 +
    // 1 = 18.
    EXPECT_EQ(f.Draw(L"AV", 10, 20, &drawn),
              (std::vector<std::string>{"Blt 10,12 (0,0,8,10) #ffffffff", "Blt 18,12 (8,0,8,10) #ffffffff"}));
    EXPECT_EQ(drawn, 16);
    EXPECT_EQ(font.GetAscent(), 8);
    EXPECT_EQ(font.GetHeight(), 10);

    // A character whose block has no page is the one with the same low byte in page 0.
    EXPECT_EQ(font.CharWidth(L'\u0141'), 9);
    // 0x0141 has the low byte 0x41, which is A.
    EXPECT_EQ(f.Draw(L"\u0141"), std::vector<std::string>{"Blt 10,12 (0,0,8,10) #ffffffff"});
}

TEST(ImageFont, LayerColourIsTheColourTimesMultiplyPlusAdd) {
    TestFont f(L"LayerSetColorMult Main (1, 1, 1, 0.502); LayerSetColorAdd Main (0.04, 0.04, 0.04, 0);"
               L"LayerSetDrawMode Main 1;");
    f.g.SetColor(Color(1, 2, 3, 4));
    // Red is 255 + 10 held at 255, green 128 + 10 = 0x8a, blue 0 + 10 = 0x0a, since 0.04 * 255 is
    // about 10. Alpha is 255 * 0.502 = 128, or 0x80.
    EXPECT_EQ(f.Draw(L"a", 0, 8, nullptr, Color(255, 128, 0, 255)),
              std::vector<std::string>{"Blt 0,0 (16,0,6,10) #80ff8a0a mode1"});
    EXPECT_EQ(f.g.GetColor(), Color(1, 2, 3, 4)) << "the context's colour, mode and colourise flag come back";
    EXPECT_EQ(f.g.GetDrawMode(), 0);
    EXPECT_FALSE(f.g.GetColorizeImages());
}

// Glyphs are sorted by base order plus character order; equal orders keep the string's order.
TEST(ImageFont, LowerDrawOrdersAreDrawnFirst) {
    // Orders are compared across layers: at -1 both shadow glyphs come before both main glyphs,
    // though the shadow layer was created later.
    TestFont f(L"CreateLayerFrom Shadow Main; LayerSetOffset Shadow (1, 1); LayerSetBaseOrder Shadow -1;");
    EXPECT_EQ(f.Draw(L"ab", 0, 8), (std::vector<std::string>{
                                       "Blt 1,1 (16,0,6,10) #ffffffff", // shadow a
                                       "Blt 9,1 (22,0,6,10) #ffffffff", // shadow b
                                       "Blt 0,0 (16,0,6,10) #ffffffff", // main a
                                       "Blt 8,0 (22,0,6,10) #ffffffff", // main b
                                   }));

    // Raising the order of a changes when it is drawn, not where: b comes first but stays at x 8.
    TestFont orders(L"LayerSetCharOrders Main ('a') (1);");
    EXPECT_EQ(orders.Draw(L"ab", 0, 8),
              (std::vector<std::string>{"Blt 8,0 (22,0,6,10) #ffffffff", "Blt 0,0 (16,0,6,10) #ffffffff"}));
}

TEST(ImageFont, LayersAreChosenByPointSizeAndTags) {
    // Ranged covers sizes 10 to 20, and Open starts at 15 with -1 meaning no upper end. Bold needs
    // the tag that shuts Plain out, so one of those two is in use at a time.
    TestFont f(L"SetDefaultPointSize 12; CreateLayerFrom Ranged Main; LayerPointRange Ranged 10 20;"
               L"CreateLayerFrom Open Main; LayerPointRange Open 15 -1;"
               L"CreateLayerFrom Bold Main; LayerRequireTags Bold ('bold');"
               L"CreateLayerFrom Plain Main; LayerExcludeTags Plain ('Bold');");
    ImageFont& font = *f.font;
    auto used = [&] {
        // Prepare brings mPreparedLayers up to date with the current size and tags. The names are
        // then found by matching layer pointers in the map, whose keys are in capitals.
        font.Prepare();
        std::vector<std::wstring> names;
        for (const ActiveFontLayer& active : font.mPreparedLayers)
            for (const auto& [name, layer] : font.mFontData->mFontLayerMap)
                if (layer == active.mBaseFontLayer)
                    names.push_back(name);
        return names;
    };
    EXPECT_EQ(font.GetPointSize(), 12);
    EXPECT_EQ(used(), (std::vector<std::wstring>{L"MAIN", L"RANGED", L"PLAIN"}));
    // The sizes sit on both sides of each end of the closed range, and 40 shows that Open has no
    // upper limit.
    for (int size : {9, 10, 20, 21, 40}) {
        SCOPED_TRACE(size);
        font.SetPointSize(size);
        const auto names = used();
        const bool ranged = std::find(names.begin(), names.end(), L"RANGED") != names.end();
        const bool open = std::find(names.begin(), names.end(), L"OPEN") != names.end();
        EXPECT_EQ(ranged, size >= 10 && size <= 20);
        EXPECT_EQ(open, size >= 15);
    }
    font.SetPointSize(12);
    EXPECT_TRUE(font.AddTag("bOlD"));
    // Tags compare without regard to case, so this is a duplicate, and the result tells whether
    // the set changed. RemoveTag answers in the same way.
    EXPECT_FALSE(font.AddTag("BOLD"));
    EXPECT_TRUE(font.HasTag("bold"));
    EXPECT_EQ(used(), (std::vector<std::wstring>{L"MAIN", L"RANGED", L"BOLD"}));
    EXPECT_TRUE(font.RemoveTag("Bold"));
    EXPECT_FALSE(font.RemoveTag("bold"));
    EXPECT_EQ(used(), (std::vector<std::wstring>{L"MAIN", L"RANGED", L"PLAIN"}));
}

TEST(ImageFont, ScaledLayersGetTheirOwnGlyphImage) {
    TestFont f(L"LayerSetAscentPadding Main 3;");
    ImageFont& font = *f.font;
    EXPECT_FALSE(font.mPreparedLayers.front().mOwnsGlyphImage) << "scale 1 draws from the layer's image";

    font.SetScale(2);
    font.Prepare();
    const ActiveFontLayer& scaled = font.mPreparedLayers.front();
    ASSERT_TRUE(scaled.mOwnsGlyphImage);
    // Scaled glyphs are packed side by side in one strip: widths 16, 16, 12 and 12 put b at 44 and
    // make the image 56 wide.
    EXPECT_EQ(*scaled.FindRect('A'), Rect(0, 0, 16, 20));
    EXPECT_EQ(*scaled.FindRect('V'), Rect(16, 0, 16, 20));
    EXPECT_EQ(*scaled.FindRect('b'), Rect(44, 0, 12, 20));
    EXPECT_EQ(scaled.mGlyphImage->GetWidth(), 56);
    EXPECT_EQ(scaled.mGlyphImage->GetHeight(), 20);
    EXPECT_NE(scaled.mGlyphImage->GetColorTable(), nullptr) << "palettised";
    EXPECT_EQ(font.GetAscent(), 16);
    EXPECT_EQ(font.GetHeight(), 20);
    EXPECT_EQ(font.GetAscentPadding(), 6);
    // The spacing and kerning scale too: 18 + 16 - 2 = 32, and V is drawn at 18 - 2 = 16.
    EXPECT_EQ(font.StringWidth(L"AV"), 18 + 16 + 2 * (-2 + 1));
    int drawn = 0;
    EXPECT_EQ(f.Draw(L"AV", 0, 16, &drawn),
              (std::vector<std::string>{"Blt 0,0 (0,0,16,20) #ffffffff", "Blt 16,0 (16,0,16,20) #ffffffff"}));
    EXPECT_EQ(drawn, 32);

    // A copy owns a copy of the scaled image; the font data is shared.
    std::unique_ptr<Kavo::Font> copy(font.Duplicate());
    auto& copied = static_cast<ImageFont&>(*copy);
    EXPECT_EQ(copied.mFontData, font.mFontData);
    // The shared font data is counted once per font, while each font has its own glyph image, so
    // rescaling one leaves the other's glyphs alone.
    EXPECT_EQ(font.mFontData->mRefCount, 2);
    ASSERT_EQ(copied.mPreparedLayers.size(), 1u);
    EXPECT_NE(copied.mPreparedLayers.front().mGlyphImage, scaled.mGlyphImage);
    EXPECT_EQ(copied.mPreparedLayers.front().mGlyphImage->GetWidth(), 56);
    EXPECT_EQ(copied.StringWidth(L"AV"), 32);

    // A layer designed for point size 10 drawn at 15 scales by 1.5.
    TestFont sized(L"SetDefaultPointSize 15; LayerSetPointSize Main 10;");
    EXPECT_TRUE(sized.font->mPreparedLayers.front().mOwnsGlyphImage);
    // Glyph a follows two glyphs of 8 * 1.5 = 12 pixels, hence x 24. Its advance of 7 * 1.5 = 10.5
    // is cut down to 10.
    EXPECT_EQ(*sized.font->mPreparedLayers.front().FindRect('a'), Rect(24, 0, 9, 15));
    EXPECT_EQ(sized.font->CharWidth(L'a'), 10);
}

// A text of more glyphs than the queue's first block is drawn whole and measured whole, the second
// time as the first.
TEST(ImageFont, ALongTextIsDrawnWhole) {
    TestFont f;
    // Each a advances 7 + 1 = 8 pixels. The last glyph starts at 4899 * 8 = 39192, inside the
    // 40000 wide canvas, and the width is one less than 4900 * 8 as no spacing follows the last
    // glyph.
    const std::wstring text(4900, L'a');
    for (int pass = 0; pass < 2; ++pass) {
        int drawn = 0;
        std::vector<Rect> areas;
        f.canvas.mCalls.clear();
        f.font->DrawStringEx(&f.g, 0, 8, text, Color::White, Rect(), &areas, &drawn);
        EXPECT_EQ(f.canvas.mCalls.size(), 4900u);
        ASSERT_EQ(areas.size(), 4900u);
        EXPECT_EQ(areas[1], Rect(8, 0, 6, 10)) << "each queued glyph's area";
        EXPECT_EQ(areas[4899], Rect(4899 * 8, 0, 6, 10));
        EXPECT_EQ(drawn, 4900 * 8 - 1);
        EXPECT_EQ(f.font->StringWidth(text), drawn);
    }
}

TEST(ImageFont, AFontWhoseDescriptorFailedMeasuresAndDrawsNothing) {
    // One unknown command fails the whole descriptor, even though the Main layer before it was
    // complete.
    TestFont f(L"Bogus;");
    EXPECT_FALSE(f.font->mFontData->mInitialized);
    // Starting at -1 shows that the width is written, as 0, even when nothing is drawn.
    int drawn = -1;
    EXPECT_TRUE(f.Draw(L"AV", 0, 8, &drawn).empty());
    EXPECT_EQ(drawn, 0);
    EXPECT_EQ(f.font->StringWidth(L"AV"), 0);
}

TEST(ImageFont, DefinesReadBackAsText) {
    TestFont f(L"Define Name 'Sans'; Define Sizes (1, 2);");
    // Names are looked up without regard to case, and a value comes back in descriptor form, with
    // its quotes or brackets.
    EXPECT_EQ(f.font->GetDefine("name"), L"'Sans'");
    EXPECT_EQ(f.font->GetDefine("SIZES"), L"(1, 2)");
    EXPECT_EQ(f.font->GetDefine("none"), L"");
}

// A descriptor asking for an absurd size gets no scaled image rather than exhausting memory.
TEST(ImageFont, AbsurdScaledSizesMakeNoImage) {
    // Point size 100000 over 1 would make each 8 pixel glyph 800000 wide, and the scaled spacing
    // goes far past 32 bits. The widths must still come out positive, so an overflow that wraps to
    // a negative sum would show.
    TestFont f(L"SetDefaultPointSize 100000; LayerSetPointSize Main 1; LayerSetSpacing Main 2000000000;");
    ImageFont& font = *f.font;
    ASSERT_EQ(font.mPreparedLayers.size(), 1u);
    EXPECT_EQ(font.mPreparedLayers.front().mGlyphImage, nullptr);
    int drawn = 0;
    EXPECT_TRUE(f.Draw(L"AVAV", 0, 8, &drawn).empty());
    EXPECT_GT(drawn, 0);
    EXPECT_GT(font.StringWidth(L"AVAV"), 0);
}
