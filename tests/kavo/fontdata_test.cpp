/*
 * Checks how font data is built from descriptor text, and from a strip image with a widths file.
 * Most tests construct Loaded, which writes the text to a file, loads it at once and records the
 * error boxes; they then read back layers, characters, defines and the character map. Statements
 * take effect in the order written, so a layer or define has to come before the statements that
 * use it. Failures are judged by three things together: the answer of the load, the boxes shown
 * and what was stored before the failure.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kavo/graphics/font_data.h"
#include "kavo/graphics/memory_image.h"
#include "support/font_fixture.h"

using namespace Kavo;
using KavoTest::BoxTexts;
using KavoTest::FontApp;
using KavoTest::WriteDescriptor;

namespace {

// Loads a descriptor text into font data of an application that knows "glyphs.png" (10 x 10) and
// "big.png" (64 x 16), recording the error boxes.
struct Loaded {
    // Members are destroyed in reverse order and only after the destructor body, so the folder,
    // the application and the recorder all still exist when the font data is released.
    pak_test::TempFolder folder;
    FontApp app;
    platform::MessageBoxRecorder boxes;
    FontData* data = new FontData();
    bool loaded = false; // what Load answered

    explicit Loaded(const std::wstring& text) {
        app.mImageSizes = {{"glyphs.png", {10, 10}}, {"big.png", {64, 16}}};
        // The fixture takes its own reference before loading and gives it back in the destructor;
        // the font data is never deleted directly.
        data->AddRef();
        loaded = data->Load(&app, WriteDescriptor(folder, text));
    }
    ~Loaded() { data->Release(); }

    // The map is keyed by upper-case names, so callers pass "MAIN" for a layer written as Main. An
    // unknown name makes at() throw.
    FontLayer& Layer(const std::wstring& upperName) { return *data->mFontLayerMap.at(upperName); }
    // FindChar can answer null, and this dereferences it. Use it only for characters whose block
    // already holds data, and call FindChar directly to test for absence.
    CharData& Char(const std::wstring& upperName, char16_t c) { return *Layer(upperName).FindChar(c); }
    std::vector<std::string> Errors() const { return BoxTexts(boxes); }
};

} // namespace

TEST(FontData, CommandsAndLayerNamesIgnoreLetterCase) {
    // Three spellings of the layer name and three letter-case styles of command must all reach the
    // one layer stored as MAIN.
    Loaded font(L"CreateLayer Main;\nlayersetascent main 12;\nLAYERSETSPACING MAIN 3;");
    EXPECT_TRUE(font.data->mInitialized);
    EXPECT_TRUE(font.loaded);
    EXPECT_TRUE(font.Errors().empty());
    EXPECT_EQ(font.Layer(L"MAIN").mAscent, 12);
    EXPECT_EQ(font.Layer(L"MAIN").mSpacing, 3);
    EXPECT_FALSE(font.data->Load(&font.app, font.data->mSourceFile)) << "loaded once only";
}

// Each failing descriptor stops the load with the boxes shown, texts as spelled.
TEST(FontData, FailingCommandsShowTheirErrorAndStopTheLoad) {
    struct Case {
        const wchar_t* text;
        std::vector<std::string> boxes;
    };
    // An undefined name gives two boxes in the layer case: the lookup reports first, then the
    // command that needed the value fails. For the image bounds, a rectangle at x 1 with width 10
    // ends at 11, beyond the 10-pixel image, and a negative y fails even though its size would
    // fit.
    const Case cases[] = {
        {L"Bogus 1;", {"Unknown Command"}},
        {L"CreateLayer;", {"Invalid Number of Parameters"}},
        {L"CreateLayer L; LayerSetAscent L 1 2;", {"Invalid Number of Parameters"}},
        {L"CreateLayer L; LayerSetDrawMode L 2;", {"Invalid Paramater Type"}},
        {L"CreateLayer L; LayerSetAscent L (1);", {"Invalid Paramater Type"}},
        {L"CreateLayer L; LayerSetOffset L (1, 2, 3);", {"Invalid Paramater Type"}},
        {L"CreateLayer L; LayerSetColorMult L (1, 1, 1);", {"Invalid Paramater Type"}},
        {L"Define 5x 1;", {"Invalid Paramater Type"}},
        {L"SetCharMap ('a', 'b') ('x');", {"List Size Mismatch"}},
        {L"LayerSetAscent Nope 1;", {"Undefined Layer", "Invalid Paramater Type"}},
        {L"CreateLayer L; LayerSetImage L 'missing.png';", {"Failed to Load Image"}},
        {L"CreateLayer L; LayerSetImageMap L ('A') ((0, 0, 1, 1));", {"Layer image not set"}},
        {L"CreateLayer L; LayerSetImage L 'glyphs.png'; LayerSetImageMap L ('A') ((1, 0, 10, 10));",
         {"Image rectangle out of bounds"}},
        {L"CreateLayer L; LayerSetImage L 'glyphs.png'; LayerSetImageMap L ('A') ((0, -1, 1, 1));",
         {"Image rectangle out of bounds"}},
        {L"Define R (1, Unknown);", {"Unable to Dereference \"Unknown\""}},
        {L"CreateLayer L; LayerSetCharWidths L ('A', 'B') (1);", {"List Size Mismatch"}},
    };
    for (const Case& c : cases) {
        // Copying wide characters one by one into a narrow string is enough here because the
        // descriptors are plain ASCII.
        SCOPED_TRACE(std::string(c.text, c.text + wcslen(c.text)));
        Loaded font(c.text);
        EXPECT_FALSE(font.data->mInitialized);
        EXPECT_FALSE(font.loaded) << "a failed load answers false";
        EXPECT_EQ(font.Errors(), c.boxes);
    }
}

TEST(FontData, ErrorBoxNamesTheFileTheLineAndTheCommand) {
    Loaded font(L"# a comment\nCreateLayer L;\n\nLayerSetDrawMode L 7;\nLayerSetAscent L 1;");
    const auto records = font.boxes.records();
    ASSERT_EQ(records.size(), 1u);
    const std::string path = font.data->mSourceFile;
    // The command is quoted as written but without its closing semicolon, and the path is the one
    // the font data keeps as its source file.
    EXPECT_EQ(records[0].text,
              "Font Descriptor Error in " + path + "\r\nInvalid Paramater Type on Line 4:\r\n\r\nLayerSetDrawMode L 7");
    EXPECT_EQ(records[0].caption, "FATAL ERROR");
    // The mask keeps only the icon bits, so button or other flags in the type do not affect the
    // check.
    EXPECT_EQ(records[0].type & platform::MB_ICONMASK, platform::MB_ICONERROR);
    EXPECT_EQ(font.Layer(L"L").mAscent, 0) << "nothing after the failing command runs";
}

TEST(FontData, WithoutAnApplicationErrorsShowNoBox) {
    pak_test::TempFolder folder;
    platform::MessageBoxRecorder boxes;
    FontData* data = new FontData();
    data->AddRef();
    // The same kind of bad command that raises a box with an application must still fail the load
    // without one; only the reporting is dropped.
    EXPECT_FALSE(data->Load(nullptr, WriteDescriptor(folder, L"Bogus;")));
    EXPECT_FALSE(data->mInitialized);
    EXPECT_TRUE(boxes.records().empty());
    data->Release();
}

TEST(FontData, LayerSettingsTakeTheirValues) {
    Loaded font(L"CreateLayer L;"
                L"LayerSetDrawMode L 1;"
                L"LayerSetColorMult L (1, 0.5, 0, 1);"
                L"LayerSetColorAdd L (0.1, 0, 0, 0.2);"
                L"LayerSetOffset L (3, -4);"
                L"LayerPointRange L 10 20;"
                L"LayerSetPointSize L 0x10;"
                L"LayerSetAscentPadding L 2;"
                L"LayerSetLineSpacingOffset L -1;"
                L"LayerSetBaseOrder L -3;"
                L"LayerRequireTags L ('bold', 'Big');");
    EXPECT_TRUE(font.Errors().empty());
    const FontLayer& layer = font.Layer(L"L");
    EXPECT_EQ(layer.mDrawMode, 1);
    // Colour parts are scaled by 255 and cut off, not rounded: 0.5 gives 127.5 and is stored as
    // 127.
    EXPECT_EQ(layer.mColorMult, Color(255, 127, 0, 255));
    // Likewise 0.1 gives 25.5 and is stored as 25, while 0.2 gives 51 exactly.
    EXPECT_EQ(layer.mColorAdd, Color(25, 0, 0, 51));
    EXPECT_EQ(layer.mOffsetX, 3);
    EXPECT_EQ(layer.mOffsetY, -4);
    EXPECT_EQ(layer.mMinPointSize, 10);
    EXPECT_EQ(layer.mMaxPointSize, 20);
    EXPECT_EQ(layer.mPointSize, 16);
    EXPECT_EQ(layer.mAscentPadding, 2);
    EXPECT_EQ(layer.mLineSpacingOffset, -1);
    EXPECT_EQ(layer.mBaseOrder, -3);
    // Tags are stored in upper case whatever their spelling, in the order listed.
    EXPECT_EQ(layer.mRequiredTags, (std::vector<std::wstring>{L"BOLD", L"BIG"}));

    // The tag list is passed here by the name of a define, so this also checks that a name can
    // stand for a whole list.
    Loaded ok(L"CreateLayer L; Define small ('Tiny'); LayerExcludeTags L small; SetDefaultPointSize 14;"
              L"SetCharMap ('a', 'b') ('x', 'y');");
    EXPECT_TRUE(ok.data->mInitialized);
    EXPECT_EQ(ok.Layer(L"L").mExcludedTags, (std::vector<std::wstring>{L"TINY"}));
    EXPECT_EQ(ok.data->mDefaultPointSize, 14);
    EXPECT_EQ(ok.data->mCharMap['a'], 'x');
    EXPECT_EQ(ok.data->mCharMap['b'], 'y');
    // A character that SetCharMap does not mention maps to itself.
    EXPECT_EQ(ok.data->mCharMap['c'], 'c');
}

TEST(FontData, DefinesAndSpanRectLists) {
    // B is defined after A changed to 2, so it holds 2, and the A inside the list for C is
    // replaced in the same way. The second span list under R replaces the first whole, leaving one
    // rectangle instead of two.
    Loaded font(L"Define A 1; Define A 2; Define B A; Define C (A, 'x');"
                L"CreateHorzSpanRectList R (10, 20, 0, 30) (5, 7);"
                L"CreateHorzSpanRectList R (0, 0, 0, 4) (3);");
    EXPECT_TRUE(font.data->mInitialized);
    EXPECT_EQ(DescParserW::ElementToString(font.data->FindDefine(L"a")), L"2");
    EXPECT_EQ(DescParserW::ElementToString(font.data->FindDefine(L"B")), L"2") << "a name takes the value";
    EXPECT_EQ(DescParserW::ElementToString(font.data->FindDefine(L"C")), L"(2, x)");
    EXPECT_EQ(DescParserW::ElementToString(font.data->FindDefine(L"R")), L"((0, 0, 3, 4))") << "redefined";

    Loaded span(L"CreateHorzSpanRectList R (10, 20, 0, 30) (5, 7);");
    // Each width makes one rectangle, starting where the previous one ended: x 10 with width 5,
    // then x 15 with width 7. The base rectangle's own width of 0 is replaced, while y 20 and
    // height 30 are repeated.
    EXPECT_EQ(DescParserW::ElementToString(span.data->FindDefine(L"R")), L"((10, 20, 5, 30), (15, 20, 7, 30))");

    // The base rectangle needs four numbers. With three, the command fails before it defines
    // anything, so the name stays unknown.
    Loaded bad(L"CreateHorzSpanRectList R (10, 20, 0) (5, 7);");
    EXPECT_EQ(bad.Errors(), std::vector<std::string>{"Invalid Paramater Type"});
    EXPECT_EQ(bad.data->FindDefine(L"R"), nullptr);
}

TEST(FontData, CharacterDataAndTheHeightOfTheImageMap) {
    // The span list turns widths 8 and 6 into rectangles at x 0 and x 8, which the image map then
    // takes by name.
    Loaded font(L"CreateLayer L; LayerSetImage L 'big.png';"
                L"CreateHorzSpanRectList Spans (0, 0, 0, 16) (8, 6);"
                L"LayerSetCharOffsets L ('A', 'B') ((0, 1), (2, 3));"
                L"LayerSetImageMap L ('A', 'B') Spans;"
                L"LayerSetCharWidths L ('A', 'B') (9, 7);"
                L"LayerSetCharOrders L ('B') (2);");
    EXPECT_TRUE(font.data->mInitialized);
    EXPECT_EQ(font.Char(L"L", 'A').mImageRect, Rect(0, 0, 8, 16));
    EXPECT_EQ(font.Char(L"L", 'B').mImageRect, Rect(8, 0, 6, 16));
    EXPECT_EQ(font.Char(L"L", 'B').mOffsetX, 2);
    EXPECT_EQ(font.Char(L"L", 'B').mOffsetY, 3);
    EXPECT_EQ(font.Char(L"L", 'A').mWidth, 9);
    EXPECT_EQ(font.Char(L"L", 'B').mOrder, 2);
    // Glyph A reaches 16 + 1 = 17 and B reaches 16 + 3 = 19, so B decides the layer's height.
    EXPECT_EQ(font.Layer(L"L").mHeight, 19) << "the tallest glyph with its offset";

    // A wrong entry is skipped; the others take effect and the command fails.
    Loaded partial(L"CreateLayer L; LayerSetCharWidths L ('A', 'BC', 'D') (1, 2, 3);");
    // Three bad or good entries still give a single box: the entry 'BC' has two characters, so it
    // names no character, and the failure is reported once for the command.
    EXPECT_EQ(partial.Errors(), std::vector<std::string>{"Invalid Paramater Type"});
    EXPECT_EQ(partial.Char(L"L", 'A').mWidth, 1);
    EXPECT_EQ(partial.Char(L"L", 'D').mWidth, 3);
    // B can be looked up although nothing was set for it, because A's data created the block they
    // share; its width is still the default.
    EXPECT_EQ(partial.Char(L"L", 'B').mWidth, 0);
}

// Rectangles, offsets and kerning pairs read from lists of number tokens straight away and from
// every other form as the value readers read it: names, quoted numbers, hexadecimal, wrong counts,
// nested lists and undefined names give the values and boxes they always gave.
TEST(FontData, CharacterParametersInEveryForm) {
    // The width given to A makes sure it has character data, so the lookup below works even when
    // the tested statement fails, and kerning pairs have somewhere to be stored. The defines
    // supply a number, a quoted number and lists of two and four values for the statements to
    // name.
    const std::wstring setup = L"CreateLayer L; LayerSetImage L 'big.png'; Define N 5; Define Q '4';"
                               L"Define R (0, 1, 2, 3); Define P (7, -8); Define KP ('AV', 'AW'); Define KO (3, -4);"
                               L"LayerSetCharWidths L ('A') (9);";
    struct Case {
        const wchar_t* statement;
        std::vector<std::string> boxes; // none: the load succeeds
        // Left at the defaults where a statement must change nothing, so a failing case also
        // proves that A was not touched.
        Rect rect;
        int offsetX = 0;
        int offsetY = 0;
        std::vector<std::pair<char16_t, int>> kerning = {};
    };
    // Hexadecimal is accepted with or without the leading 0 and with a minus sign, but a plus sign
    // is refused. R has four numbers, so it serves as a rectangle but not as an offset. KP given
    // bare is the list of pairs, while (KP) is a list holding a list and is refused. In the last
    // case the pair 'AV' is stored before the one-character entry fails, so its value of 3
    // remains.
    const Case cases[] = {
        {L"LayerSetImageMap L ('A') ((0, 1, 2, 3))", {}, Rect(0, 1, 2, 3)},
        {L"LayerSetImageMap L ('A') ((0x0, 0X1, -x0, 3))", {}, Rect(0, 1, 0, 3)},
        {L"LayerSetImageMap L ('A') (('0', \"1\", 2, 3))", {}, Rect(0, 1, 2, 3)},
        {L"LayerSetImageMap L ('A') ((N, 1, 2, 3))", {}, Rect(5, 1, 2, 3)},
        {L"LayerSetImageMap L ('A') (R)", {}, Rect(0, 1, 2, 3)},
        {L"LayerSetImageMap L ('A') ((+1, 1, 2, 3))", {"Invalid Paramater Type"}, Rect()},
        {L"LayerSetImageMap L ('A') ((0, 1, 2))", {"Invalid Paramater Type"}, Rect()},
        {L"LayerSetImageMap L ('A') ((0, 1, 2, 3, 4))", {"Invalid Paramater Type"}, Rect()},
        {L"LayerSetImageMap L ('A') ((0, 1, '', 3))", {"Invalid Paramater Type"}, Rect()},
        {L"LayerSetImageMap L ('A') ((0, 1, (2), 3))", {"Invalid Paramater Type"}, Rect()},
        {L"LayerSetImageMap L ('A') ((0, 1, Missing, 3))",
         {"Unable to Dereference \"Missing\"", "Invalid Paramater Type"}, Rect()},
        {L"LayerSetImageMap L ('A') ((1, 1, 9999, 3))", {"Image rectangle out of bounds"}, Rect()},
        {L"LayerSetImageMap L (A) ((0, 1, 2, 3))", {"Unable to Dereference \"A\"", "Invalid Paramater Type"}, Rect()},
        {L"LayerSetCharOffsets L ('A') ((1, -2))", {}, Rect(), 1, -2},
        {L"LayerSetCharOffsets L ('A') ((N, Q))", {}, Rect(), 5, 4},
        {L"LayerSetCharOffsets L ('A') (P)", {}, Rect(), 7, -8},
        {L"LayerSetCharOffsets L ('A') ((1))", {"Invalid Paramater Type"}, Rect()},
        {L"LayerSetCharOffsets L ('A') (R)", {"Invalid Paramater Type"}, Rect()},
        {L"LayerSetCharOffsets L ('A') ((1, 2x))", {"Invalid Paramater Type"}, Rect()},
        {L"LayerSetKerningPairs L KP KO", {}, Rect(), 0, 0, {{u'V', 3}, {u'W', -4}}},
        {L"LayerSetKerningPairs L ('AV', \"AW\") (3, -4)", {}, Rect(), 0, 0, {{u'V', 3}, {u'W', -4}}},
        {L"LayerSetKerningPairs L (KP) (3)", {"Invalid Paramater Type"}, Rect()},
        {L"LayerSetKerningPairs L KP (3)", {"List Size Mismatch"}, Rect()},
        {L"LayerSetKerningPairs L ('AV', 'A') KO", {"Invalid Paramater Type"}, Rect(), 0, 0, {{u'V', 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.statement, c.statement + wcslen(c.statement)));
        Loaded font(setup + c.statement + L";");
        // A load succeeds exactly when the case expects no boxes.
        EXPECT_EQ(font.loaded, c.boxes.empty());
        EXPECT_EQ(font.Errors(), c.boxes);
        const CharData& a = font.Char(L"L", 'A');
        EXPECT_EQ(a.mImageRect, c.rect);
        EXPECT_EQ(a.mOffsetX, c.offsetX);
        EXPECT_EQ(a.mOffsetY, c.offsetY);
        // The pairs are compared in the order the container yields them, so a case has to list its
        // expected kerning in that order.
        const std::vector<std::pair<char16_t, int>> kerning(a.mKerning.begin(), a.mKerning.end());
        EXPECT_EQ(kerning, c.kerning);
    }
}

TEST(FontData, KerningIsStoredAsASignedByte) {
    Loaded font(L"CreateLayer L; LayerSetCharWidths L ('A') (9); LayerSetKerningPairs L ('AV', 'AW') (-300, 12);");
    EXPECT_TRUE(font.data->mInitialized);
    // A signed byte holds -128 to 127, so -300 wraps round by 256 to -44, while 12 fits and is
    // unchanged.
    EXPECT_EQ(font.Char(L"L", 'A').mKerning.at(u'V'), -44);
    EXPECT_EQ(font.Char(L"L", 'A').mKerning.at(u'W'), 12);

    // Without the widths statement A has no character data. The pair is dropped quietly, and the
    // kerning statement does not create the data itself.
    Loaded empty(L"CreateLayer L; LayerSetKerningPairs L ('AV') (-300);");
    EXPECT_TRUE(empty.data->mInitialized) << "no character data in the block: nothing stored, no error";
    EXPECT_EQ(empty.Layer(L"L").FindChar('A'), nullptr);
}

// A pair whose first character has no page is skipped alone: the pairs after it still count.
TEST(FontData, KerningPairWithoutAPageSkipsOnlyThatPair) {
    // The skipped pairs stand first and third, so the remaining ones show that each pair keeps its
    // own value: 'AV' must get -2, not the 5 listed before it, and 'To' must get -1.
    Loaded font(L"CreateLayer L; LayerSetCharWidths L ('A', 'T') (9, 8);"
                L"LayerSetKerningPairs L ('\u0416V', 'AV', '\u0416A', 'To') (5, -2, 4, -1);");
    EXPECT_TRUE(font.data->mInitialized);
    EXPECT_EQ(font.Layer(L"L").FindChar(u'\u0416'), nullptr);
    EXPECT_EQ(font.Char(L"L", 'A').mKerning.at(u'V'), -2);
    EXPECT_EQ(font.Char(L"L", 'T').mKerning.at(u'o'), -1);
}

TEST(FontData, LayersByNameCopiesAndDuplicates) {
    // Shadow is copied from Main and then given another rectangle for A. The later "main" clashes
    // with Main because layer names ignore letter case.
    Loaded font(L"CreateLayer Main; LayerSetImage Main 'glyphs.png'; LayerSetImageMap Main ('A') ((0, 0, 4, 5));"
                L"CreateLayerFrom Shadow Main; LayerSetImageMap Shadow ('A') ((1, 1, 2, 2));"
                L"CreateLayer main; LayerSetAscent Main 7;");
    EXPECT_TRUE(font.data->mInitialized) << "a taken name is reported but loading goes on";
    EXPECT_EQ(font.Errors(), std::vector<std::string>{"Layer Already Exists"});
    ASSERT_EQ(font.data->mFontLayerList.size(), 3u) << "the unnamed duplicate still takes part";
    // The name still leads to the first layer after the clash, so the ascent set last lands there
    // and not on the duplicate at the end of the list.
    EXPECT_EQ(font.Layer(L"MAIN").mAscent, 7);
    EXPECT_EQ(&font.Layer(L"MAIN"), &font.data->mFontLayerList.front());
    EXPECT_EQ(font.Char(L"MAIN", 'A').mImageRect, Rect(0, 0, 4, 5)) << "the copy's pages are its own";
    EXPECT_EQ(font.Char(L"SHADOW", 'A').mImageRect, Rect(1, 1, 2, 2));
    // Copying a layer shares the image itself; only the character data is separate.
    EXPECT_EQ(font.Layer(L"SHADOW").mImage.GetImage(), font.Layer(L"MAIN").mImage.GetImage());
}

TEST(FontData, LayersNamingOneFileShareItsPalettisedImage) {
    // The two names differ in letter case and in the kind of quotes, yet they must lead to one
    // image object and a single read by the application.
    Loaded font(L"CreateLayer A; LayerSetImage A 'glyphs.png'; CreateLayer B; LayerSetImage B \"GLYPHS.png\";");
    EXPECT_TRUE(font.data->mInitialized);
    MemoryImage* image = font.Layer(L"A").mImage.GetImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(font.Layer(L"B").mImage.GetImage(), image);
    EXPECT_EQ(font.app.mReads.size(), 1u);
    EXPECT_NE(image->GetColorTable(), nullptr) << "palettised when first loaded";
    const std::string folder = Kavo::GetFileDir(font.data->mSourceFile);
    EXPECT_EQ(font.app.mReads[0], folder + "/glyphs.png") << "resolved against the descriptor's folder";
}

TEST(FontData, StripFontFromAnImageAndAWidthsFile) {
    pak_test::TempFolder folder;
    MemoryImage strip;
    strip.Create(20, 6);
    // The first line holds the width of the space and the ascent; each later line holds a
    // character and its width.
    const std::string widths = folder.Write("widths.txt", "4 5\na 3\nB 6\n! 2\n");
    FontData* data = new FontData();
    data->AddRef();
    EXPECT_TRUE(data->LoadLegacy(&strip, widths));
    EXPECT_TRUE(data->mInitialized);
    // This refers to a layer owned by the font data, so it must not be used after the Release
    // below.
    const FontLayer& layer = *data->mFontLayerMap.at(L"");
    EXPECT_EQ(layer.mAscent, 5);
    EXPECT_EQ(layer.mHeight, 6);
    EXPECT_EQ(layer.FindChar(' ')->mWidth, 4);
    // Glyphs lie side by side in file order across the full height of the strip: a covers x 0 to
    // 3, B starts at 3 with width 6, and ! starts at 9.
    EXPECT_EQ(layer.FindChar('a')->mImageRect, Rect(0, 0, 3, 6));
    EXPECT_EQ(layer.FindChar('B')->mImageRect, Rect(3, 0, 6, 6));
    EXPECT_EQ(layer.FindChar('!')->mImageRect, Rect(9, 0, 2, 6));
    // A letter present in only one case stands in for the other: A maps to a, and b maps to B.
    // Neither case of c is in the file, so c stays itself.
    EXPECT_EQ(data->mCharMap['A'], 'a');
    EXPECT_EQ(data->mCharMap['b'], 'B');
    EXPECT_EQ(data->mCharMap['c'], 'c');
    data->Release();

    // The strip is the same valid image as before, so only the absent widths file can make this
    // load fail.
    FontData* missing = new FontData();
    missing->AddRef();
    EXPECT_FALSE(missing->LoadLegacy(&strip, folder.path().string() + "/none.txt"));
    missing->Release();
}
