// The font baker run on DejaVu Sans (Debian's fonts-dejavu-core): its output loads as an image
// font, kerns, and draws a line equal to the golden image kept in tests/data/fonts. With
// VERDEL_UPDATE_GOLDEN=1 the test writes the golden instead of comparing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/image_font.h"
#include "kavo/graphics/memory_image.h"
#include "kavo/imagelib/image_lib.h"
#include "platform/message_box.h"

namespace fs = std::filesystem;
using namespace Kavo;

namespace {

// Goes into the shell commands without quotes, so the path must stay free of spaces and shell
// characters. The tests that bake it skip when it is absent.
const char* const kFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A scratch folder that lives as long as one test. Its name joins the running test's name and the
// process id, so tests run in parallel by separate processes don't share output. It has to be
// created inside a test body, because gtest has no current test info outside one.
class BakeFolder {
public:
    BakeFolder() {
        mRoot = fs::temp_directory_path() /
                ("fontbake_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                 std::to_string(::getpid()));
        // Clears what an earlier process with the same id may have left, so a stale output can't
        // pass for a fresh one.
        fs::remove_all(mRoot);
        fs::create_directories(mRoot);
    }
    ~BakeFolder() { fs::remove_all(mRoot); }
    // Returns a string so that it can be joined into a command; / binds tighter than +, so the
    // path is complete before the quotes around it are added.
    std::string operator/(const std::string& name) const { return (mRoot / name).string(); }

private:
    fs::path mRoot;
};

// Runs the tool through the shell and returns the raw wait status, which ExitCode decodes. The
// arguments are pasted in as they stand, so callers quote their own paths.
int Bake(const std::string& arguments) {
    return std::system(("'" + std::string(FONTBAKE_TOOL) + "' " + arguments + " > /dev/null 2>&1").c_str());
}

// Gives -1 when the status isn't a normal exit, which can't be mistaken for the 0, 1 or 2 the
// tests expect.
int ExitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

} // namespace

TEST(FontBake, OutputLoadsAsAnImageFontThatKernsAndDrawsTheGoldenLine) {
    if (!fs::exists(kFace))
        GTEST_SKIP() << "fonts-dejavu-core is not installed";
    BakeFolder folder;
    ASSERT_EQ(ExitCode(Bake(std::string("--outline 1 ") + kFace + " 16 '" + folder / "dejavu16" + "'")), 0);

    KavoAppBase app;
    // Set up before the font is loaded, so that a message box raised by loading is recorded for
    // the check below.
    platform::MessageBoxRecorder boxes;
    ImageFont font(&app, folder / "dejavu16.txt");
    ASSERT_TRUE(font.mFontData->mInitialized);
    EXPECT_TRUE(boxes.records().empty());
    ASSERT_EQ(font.mPreparedLayers.size(), 2u) << "the outline under the main layer";
    EXPECT_NE(font.mPreparedLayers.front().mGlyphImage->GetColorTable(), nullptr) << "the sheet is palettised";

    const FontLayer& main = *font.mFontData->mFontLayerMap.at(L"MAIN");
    ASSERT_NE(main.FindChar(u'\u0416'), nullptr) << "the Cyrillic page";
    EXPECT_GT(main.FindChar(u'\u0416')->mWidth, 0);
    // A missing pair makes at() throw, which fails the test just as a wrong value would.
    const int kerning = main.FindChar(u'A')->mKerning.at(u'V');
    EXPECT_LT(kerning, 0);
    const int widthA = font.CharWidth(L'A');
    EXPECT_EQ(font.StringWidth(L"AV"), widthA + font.CharWidth(L'V') + kerning);

    // Drawn, the V of the main layer stands where the kerned pen puts it.
    MemoryImage canvas(&app);
    canvas.Create(180, 24);
    Graphics g(&canvas);
    std::vector<Rect> areas;
    int drawn = 0;
    font.DrawStringEx(&g, 4, 18, L"AV", Color::Black, Rect(), &areas, &drawn);
    EXPECT_EQ(drawn, font.StringWidth(L"AV"));
    ASSERT_EQ(areas.size(), 4u); // outline A, main A, outline V, main V
    // Index 3 is the main layer's V. The pen starts at 4, advances by the width of A, then moves
    // left by the negative kerning; the glyph's own offset is added last.
    EXPECT_EQ(areas[3].mX, 4 + widthA + kerning + main.FindChar(u'V')->mOffsetX);

    // The golden line: red text on white, with its black outline.
    g.SetColor(Color::White);
    // Wipes the AV drawn above, which would otherwise show up in the golden image.
    g.FillRect(0, 0, canvas.GetWidth(), canvas.GetHeight());
    g.SetColor(Color(200, 40, 40));
    g.SetFont(&font);
    g.DrawString(L"AVa Hello, \u041C\u0438\u0440!", 4, 18);

    const std::string golden = std::string(VERDEL_TEST_DATA_DIR) + "/fonts/dejavu16_line.png";
    const uint32_t* bits = canvas.GetBits();
    if (const char* update = std::getenv("VERDEL_UPDATE_GOLDEN"); update != nullptr && *update == '1') {
        fs::create_directories(fs::path(golden).parent_path());
        // The 180 by 24 here must match the canvas size, since the copy below writes the canvas's
        // full pixel count into this buffer.
        ImageLib::Image image(canvas.GetWidth(), canvas.GetHeight(), ImageLib::AllocatePixels(180, 24));
        std::copy_n(bits, canvas.GetPixelCount(), image.GetBits());
        ASSERT_TRUE(ImageLib::WritePNGImage(golden, image));
        return;
    }
    std::unique_ptr<ImageLib::Image> expected = ImageLib::GetPNGImage(golden);
    ASSERT_NE(expected, nullptr) << golden;
    // The sizes must agree before the loop, which indexes both images by the canvas's pixel count
    // and would run past a smaller golden.
    ASSERT_EQ(expected->GetWidth(), canvas.GetWidth());
    ASSERT_EQ(expected->GetHeight(), canvas.GetHeight());
    // Counts mismatches over all 32 bits of each pixel with no tolerance, and reports one total
    // instead of a failure per pixel.
    int differing = 0;
    for (size_t i = 0; i < canvas.GetPixelCount(); ++i)
        differing += bits[i] != expected->GetBits()[i];
    EXPECT_EQ(differing, 0);
}

TEST(FontBake, ShadowLayerAndBadArguments) {
    if (!fs::exists(kFace))
        GTEST_SKIP() << "fonts-dejavu-core is not installed";
    BakeFolder folder;
    ASSERT_EQ(ExitCode(Bake(std::string("--shadow 2,1 ") + kFace + " 12 '" + folder / "shadow" + "'")), 0);
    KavoAppBase app;
    platform::MessageBoxRecorder boxes;
    ImageFont font(&app, folder / "shadow.txt");
    ASSERT_TRUE(font.mFontData->mInitialized);
    const FontLayer& shadow = *font.mFontData->mFontLayerMap.at(L"SHADOW");
    EXPECT_EQ(shadow.mOffsetX, 2);
    EXPECT_EQ(shadow.mOffsetY, 1);
    EXPECT_EQ(shadow.mBaseOrder, -1);
    EXPECT_EQ(shadow.mColorMult, Color(0, 0, 0, 127));

    const fs::path notAFont = folder / "not_a_font.ttf";
    std::FILE* file = std::fopen(notAFont.c_str(), "wb");
    std::fputs("plain text", file);
    std::fclose(file);
    // Exit code 1 stands for an input file that can't be used, and no description file may be left
    // behind; the malformed command lines below give 2.
    EXPECT_EQ(ExitCode(Bake("'" + notAFont.string() + "' 16 '" + folder / "x" + "'")), 1);
    EXPECT_FALSE(fs::exists(folder / "x.txt"));
    // In turn: no arguments, a size of zero, outline and shadow together, and a shadow with one
    // offset instead of two.
    for (const std::string& arguments :
         {std::string(""), std::string(kFace) + " 0 out", std::string("--outline 1 --shadow 1,1 ") + kFace + " 16 out",
          std::string("--shadow 1 ") + kFace + " 16 out"})
        EXPECT_EQ(ExitCode(Bake(arguments)), 2) << arguments;
}

// Leading makes the line taller by its pixels, half above the glyphs and half below; a line
// centred in a box draws the same pixels as without it.
TEST(FontBake, LeadingAddsRoomAboveAndBelowTheSameGlyphs) {
    if (!fs::exists(kFace))
        GTEST_SKIP() << "fonts-dejavu-core is not installed";
    BakeFolder folder;
    ASSERT_EQ(ExitCode(Bake(std::string("--outline 1 ") + kFace + " 16 '" + folder / "tight" + "'")), 0);
    ASSERT_EQ(ExitCode(Bake(std::string("--outline 1 --leading 8 ") + kFace + " 16 '" + folder / "loose" + "'")), 0);
    KavoAppBase app;
    ImageFont tight(&app, folder / "tight.txt");
    ImageFont loose(&app, folder / "loose.txt");
    ASSERT_TRUE(tight.mFontData->mInitialized);
    ASSERT_TRUE(loose.mFontData->mInitialized);
    EXPECT_EQ(loose.GetHeight(), tight.GetHeight() + 8);
    EXPECT_EQ(loose.GetAscent(), tight.GetAscent() + 4);
    EXPECT_EQ(loose.StringWidth(L"Hello, AV"), tight.StringWidth(L"Hello, AV"));

    // Returns a copy of the pixels, because the canvas ends with the call.
    const auto centred_line = [&](ImageFont& font) {
        MemoryImage canvas(&app);
        canvas.Create(120, 40);
        Graphics g(&canvas);
        g.SetColor(Color::White);
        g.FillRect(0, 0, 120, 40);
        g.SetColor(Color(200, 40, 40));
        g.SetFont(&font);
        // The extra leading cancels out here. With heights of 20 and 28 and ascents of 15 and 19,
        // say, the baselines are 10 + 15 and 6 + 19, both 25.
        g.DrawString(L"Hello, AV", 2, (40 - font.GetHeight()) / 2 + font.GetAscent());
        return std::vector<uint32_t>(canvas.GetBits(), canvas.GetBits() + canvas.GetPixelCount());
    };
    EXPECT_EQ(centred_line(loose), centred_line(tight));
    EXPECT_EQ(ExitCode(Bake(std::string("--leading -1 ") + kFace + " 16 '" + folder / "x" + "'")), 2);
}

// Needs no installed font, as it makes its own pictures, so there is no skip.
TEST(FontBake, PicturesBecomeGlyphsPaintedInTheTextColour) {
    BakeFolder folder;
    // A 6 x 8 picture, opaque except its top row; a 4 x 4 half-transparent one.
    const auto write = [&](const std::string& name, int width, int height, uint32_t alpha_of_top, uint32_t alpha) {
        ImageLib::Image image(width, height, ImageLib::AllocatePixels(width, height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.GetBits()[size_t(y) * width + x] = ((y == 0 ? alpha_of_top : alpha) << 24) | 0x123456u;
        ASSERT_TRUE(ImageLib::WritePNGImage(folder / name, image));
    };
    write("tall.png", 6, 8, 0, 255);
    write("small.png", 4, 4, 128, 128);
    ASSERT_EQ(ExitCode(Bake("--pictures '" + folder / "symbols" + "' q='" + folder / "tall.png" + "' w='" +
                            folder / "small.png" + "'")),
              0);

    KavoAppBase app;
    platform::MessageBoxRecorder boxes;
    ImageFont font(&app, folder / "symbols.txt");
    ASSERT_TRUE(font.mFontData->mInitialized);
    EXPECT_TRUE(boxes.records().empty());
    // The ascent equals the height of the tallest picture, and each advance is the picture's width
    // plus one: 6 + 1 and 4 + 1.
    EXPECT_EQ(font.GetAscent(), 8);
    EXPECT_EQ(font.CharWidth(L'q'), 7);
    EXPECT_EQ(font.CharWidth(L'w'), 5);

    // Drawn in red on white: the picture's shape in the text colour, standing on the baseline.
    MemoryImage canvas(&app);
    canvas.Create(20, 12);
    Graphics g(&canvas);
    g.SetColor(Color::White);
    g.FillRect(0, 0, 20, 12);
    g.SetColor(Color(200, 0, 0));
    g.SetFont(&font);
    g.DrawString(L"qw", 2, 10);
    // Drops the alpha byte, so the checks compare colour alone.
    const auto at = [&](int x, int y) { return canvas.GetBits()[size_t(y) * 20 + x] & 0xFFFFFFu; };
    // With the baseline at 10 and a height of 8, the tall picture starts at row 2, its transparent
    // row, and white shows through.
    EXPECT_EQ(at(2, 2), 0xFFFFFFu) << "the clear top row";
    EXPECT_NEAR(int(at(4, 6) >> 16), 200, 2) << "the tall picture";
    EXPECT_EQ(at(4, 6) & 0xFFFFu, 0u);
    // The second glyph's pen is at 2 + 7 = 9, and its four rows are 6 to 9. Green is measured
    // because the text has none: alpha 128 over white leaves about 127 of 255.
    EXPECT_NEAR(int(at(10, 8) >> 8 & 0xFF), 128, 3) << "the small one, half covering";
    EXPECT_EQ(at(10, 4), 0xFFFFFFu) << "above the small one";

    // In turn: no pictures, a key of two characters, and a key with no file.
    for (const std::string& arguments :
         {std::string("--pictures out"), std::string("--pictures out qq=x.png"), std::string("--pictures out q")})
        EXPECT_EQ(ExitCode(Bake(arguments)), 2) << arguments;
    // The command line is well formed and the picture file is what's missing, so the code is 1
    // rather than 2.
    EXPECT_EQ(ExitCode(Bake("--pictures '" + folder / "x" + "' q='" + folder / "missing.png" + "'")), 1);
}
