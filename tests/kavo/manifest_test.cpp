/*
 * Feeds small XML manifests through ResourceManager::ParseResourcesFile and checks what is left
 * behind: the records in the image, sound and font maps, the ordered groups, and the error text. A
 * subclass of the manager opens those maps to the tests, and the fixture pairs one manager with a
 * temporary directory, so several parses in one test add up in the same manager. Tests that need a
 * clean error text or empty maps create a manager of their own. The last test goes a step further
 * and hands parsed records to the alpha loaders, which read real PNG files and change pixels in
 * memory.
 */
#include "kavo/graphics/memory_image.h"
#include "kavo/resources/resource_manager.h"
#include "support/image_files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using Kavo::ResourceManager;

// A manager that shows its records to the tests.
class Manager : public ResourceManager {
public:
    Manager() : ResourceManager(nullptr) {}

    using ResourceManager::LoadAlphaGridImage;
    using ResourceManager::LoadAlphaImage;

    // The cast is unchecked, so it relies on the image map holding nothing but ImageRes records.
    // This variant is not const because the alpha loaders are given a pointer to the record.
    ImageRes& MutableImage(const std::string& id) { return static_cast<ImageRes&>(*GetImageMap().at(id)); }
    const ImageRes& Image(const std::string& id) const { return static_cast<const ImageRes&>(*GetImageMap().at(id)); }
    const SoundRes& Sound(const std::string& id) const { return static_cast<const SoundRes&>(*GetSoundMap().at(id)); }
    const FontRes& Font(const std::string& id) const { return static_cast<const FontRes&>(*GetFontMap().at(id)); }
    // Ids come back in the order the group stores them, duplicates included, so tests can check
    // order as well as membership. An unknown group gives an empty list, which looks the same as a
    // group with no entries.
    std::vector<std::string> Group(const std::string& name) const {
        std::vector<std::string> ids;
        auto it = GetResGroups().find(name);
        if (it != GetResGroups().end())
            for (const BaseRes* res : it->second)
                ids.push_back(res->mId);
        return ids;
    }
};

// GoogleTest builds a new fixture for each test, so records, defaults and errors do not leak from
// one test to the next. Within a test they stay, which the two-manifest test depends on.
class Manifest : public ::testing::Test {
protected:
    // Writes the manifest and parses it.
    bool Parse(const std::string& text, const std::string& name = "resources.xml") {
        const std::string path = dir_ / name;
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the parser opens it. Binary mode keeps each newline as written on every
        // platform.
        std::ofstream(path, std::ios::binary) << text;
        return manager_.ParseResourcesFile(path);
    }
    std::string Path(const std::string& name) const { return dir_ / name; }

    TempDir dir_;
    Manager manager_;
};

TEST_F(Manifest, DefaultsGivePathsAndIdsAcrossGroupsAndFiles) {
    // The doubled backslash is C++ escaping: the manifest holds path="images\", and the paths
    // checked below come out with a forward slash.
    ASSERT_TRUE(Parse("<ResourceManifest>\n"
                      "<Resources id=\"init\">\n"
                      "  <SetDefaults path=\"images\\\" idprefix=\"IMG_\"/>\n"
                      "  <Image path=\"tree.png\"/>\n"
                      "  <Image path=\"!program\" id=\"SCREEN\"/>\n"
                      "  <Sound path=\"sounds/click.ogg\" id=\"CLICK\" volume=\"0.5\" pan=\"-300\"/>\n"
                      "</Resources>\n"
                      "<Resources id=\"game\"><Image path=\"sub/a.b.png\"/></Resources>\n"
                      "</ResourceManifest>\n"))
        << manager_.GetErrorText();
    EXPECT_FALSE(manager_.HadError());
    // With no id given, the id is built from the file name without its extension, after the
    // prefix: "tree.png" becomes "IMG_tree".
    const auto& tree = manager_.Image("IMG_tree");
    EXPECT_EQ(tree.mPath, "images/tree.png");
    EXPECT_EQ(tree.mResGroup, "init");
    EXPECT_FALSE(tree.mFromProgram);
    EXPECT_TRUE(tree.mPalletize);
    EXPECT_EQ(tree.mAlphaColor, 0x00FFFFFF);
    // The attribute map keeps the text as written in the manifest, without the default path that
    // mPath has in front.
    EXPECT_EQ(tree.mXMLAttributes.at(L"path"), L"tree.png");
    // An explicit id gets the prefix too. A path starting with "!" is kept as it stands instead of
    // being joined to the default path.
    const auto& screen = manager_.Image("IMG_SCREEN");
    EXPECT_EQ(screen.mPath, "!program");
    EXPECT_TRUE(screen.mFromProgram);
    const auto& click = manager_.Sound("IMG_CLICK");
    EXPECT_EQ(click.mVolume, 0.5);
    EXPECT_EQ(click.mPanning, -300);
    EXPECT_EQ(click.mSoundId, -1);
    // Defaults set in the first group still apply in the next one. The id drops the directory and
    // just the last extension, so "sub/a.b.png" gives "a.b", while the path keeps both.
    EXPECT_EQ(manager_.Image("IMG_a.b").mPath, "images/sub/a.b.png");
    // Images and sounds share one list, in manifest order.
    EXPECT_EQ(manager_.Group("init"), (std::vector<std::string>{"IMG_tree", "IMG_SCREEN", "IMG_CLICK"}));

    // The defaults carry into a second manifest; an empty path gives "/".
    ASSERT_TRUE(Parse("<ResourceManifest><Resources id=\"init\">"
                      "<Image path=\"bush.png\"/><SetDefaults path=\"\"/><Sound path=\"x.wav\"/>"
                      "</Resources></ResourceManifest>",
                      "second.xml"));
    EXPECT_EQ(manager_.Image("IMG_bush").mPath, "images/bush.png");
    EXPECT_EQ(manager_.Sound("IMG_x").mPath, "/x.wav");
    // With no volume attribute the record holds -1.0, which differs from any volume a manifest
    // would sensibly give, zero included.
    EXPECT_EQ(manager_.Sound("IMG_x").mVolume, -1.0);
    // A group id seen again extends the existing group: three entries from the first manifest plus
    // two from the second.
    EXPECT_EQ(manager_.Group("init").size(), 5u);
}

TEST_F(Manifest, DuplicateIdNamesLineAndFile) {
    EXPECT_FALSE(Parse("<ResourceManifest>\n"
                       "<Resources id=\"g\">\n"
                       "<Image path=\"a.png\" id=\"X\"/>\n"
                       "<Sound path=\"a.wav\" id=\"X\"/>\n"
                       "<Image path=\"b.png\" id=\"X\"/>\n"
                       "<Image path=\"c.png\"/>\n"
                       "</Resources></ResourceManifest>"));
    EXPECT_EQ(manager_.GetErrorText(), "Resource already defined. on Line 5 in File '" + Path("resources.xml") + "'");
    EXPECT_EQ(manager_.Image("X").mPath, "a.png");
    // Parsing stops at the duplicate, so c.png on the following line is not declared either.
    EXPECT_EQ(manager_.GetImageMap().size(), 1u);
    // The two entries are the first image and the sound; the rejected image does not join the
    // group.
    EXPECT_EQ(manager_.Group("g"), (std::vector<std::string>{"X", "X"}));
}

TEST_F(Manifest, ImageOptionsAndAnimations) {
    ASSERT_TRUE(Parse("<ResourceManifest><Resources id=\"g\">"
                      "<Image path=\"a.png\" nopal=\"\" a4r4g4b4 ddsurface minsubdivide noalpha nobits2d "
                      "alphaimage=\"a_alpha.png\" alphagrid=\"grid.png\" alphacolor=\"ff0000\" variant=\"v1\"/>"
                      "<Image path=\"b.png\" rows=\"4\" cols=\"2\" anim=\"LOOP\" framedelay=\"3\" "
                      "perframedelay=\"5,10,,x\"/>"
                      "<Image path=\"c.png\" cols=\"3\" anim=\"PingPong\" begindelay=\"7\"/>"
                      "<Image path=\"d.png\" cols=\"3\" framedelay=\"9\"/>"
                      "</Resources></ResourceManifest>"))
        << manager_.GetErrorText();
    const auto& a = manager_.Image("a");
    // Flags count by their presence: nopal has an empty value and the others have none, yet all of
    // them take effect.
    EXPECT_FALSE(a.mPalletize);
    EXPECT_TRUE(a.mA4R4G4B4 && a.mDDSurface && a.mMinimizeSubdivisions && a.mPurgeBits);
    EXPECT_FALSE(a.mA8R8G8B8 || a.mAutoFindAlpha);
    EXPECT_EQ(a.mAlphaImage, "a_alpha.png");
    EXPECT_EQ(a.mAlphaGridImage, "grid.png");
    // The colour is read as hexadecimal without a prefix, and the top byte stays zero.
    EXPECT_EQ(a.mAlphaColor, 0x00FF0000);
    EXPECT_EQ(a.mVariant, "v1");
    EXPECT_EQ(a.mAnimInfo.mAnimType, Kavo::AnimInfo::AnimNone);

    const auto& b = manager_.Image("b");
    EXPECT_EQ(b.mRows, 4);
    EXPECT_EQ(b.mCols, 2);
    EXPECT_EQ(b.mAnimInfo.mAnimType, Kavo::AnimInfo::AnimLoop);
    // The cel count is not the product of rows and columns: 4 rows by 2 columns give 4 cels, not
    // 8. Image c, with 3 columns, runs over 3.
    EXPECT_EQ(b.mAnimInfo.mNumCels, 4);
    EXPECT_EQ(b.mAnimInfo.mFrameDelay, 3);
    // 5, 10, then two empty entries that take the frame delay.
    EXPECT_EQ(b.mAnimInfo.mPerFrameDelay, (std::vector<int32_t>{5, 10, 3, 3}));

    const auto& c = manager_.Image("c");
    EXPECT_EQ(c.mAnimInfo.mAnimType, Kavo::AnimInfo::AnimPingPong);
    // Ping-pong runs forward through cels 0, 1, 2 and back through 1. Neither end is repeated, so
    // the loop shows no cel twice in a row.
    EXPECT_EQ(c.mAnimInfo.mFrameMap, (std::vector<int32_t>{0, 1, 2, 1}));
    // The begin delay lands on the first entry of the per-frame delays.
    EXPECT_EQ(c.mAnimInfo.mPerFrameDelay.front(), 7);

    // Without an animation the delays are not read.
    EXPECT_EQ(manager_.Image("d").mAnimInfo.mFrameDelay, 1);
}

TEST_F(Manifest, FontsAndSystemFonts) {
    // The result is false because of the third font alone; the two before it are complete and stay
    // declared.
    EXPECT_FALSE(Parse("<ResourceManifest><Resources id=\"f\">"
                       "<Font path=\"fonts/main.txt\" image=\"fonts/main.png\" tags=\"a, b\" size=\"3\" bold />"
                       "<Font path=\"!sys:Arial\" id=\"ARIAL\" size=\"12\" bold italic />"
                       "<Font path=\"!sys:Times\" id=\"TIMES\"/>"
                       "</Resources></ResourceManifest>"));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that leaves the file path out of the comparison.
    EXPECT_EQ(manager_.GetErrorText().rfind("SysFont needs point size on Line 1", 0), 0u);
    const auto& main_font = manager_.Font("main");
    EXPECT_EQ(main_font.mImagePath, "fonts/main.png");
    EXPECT_EQ(main_font.mTags, "a, b");
    // For a font read from a file, the bold and size attributes are accepted but leave the record
    // unchanged; they count for system fonts.
    EXPECT_FALSE(main_font.mSysFont || main_font.mBold);
    EXPECT_EQ(main_font.mSize, 0);
    const auto& arial = manager_.Font("ARIAL");
    EXPECT_TRUE(arial.mSysFont && arial.mBold && arial.mItalic);
    EXPECT_FALSE(arial.mUnderline);
    // The "!sys:" marker selects a system font and is cut off, leaving the bare font name.
    EXPECT_EQ(arial.mPath, "Arial");
    EXPECT_EQ(arial.mSize, 12);
    // A failure after the common attributes leaves the record declared.
    EXPECT_TRUE(manager_.GetFontMap().count("TIMES"));
}

TEST_F(Manifest, ErrorTexts) {
    struct Case {
        const char* text;
        const char* error; // the text before " on Line"
    };
    // Each text holds one fault. An empty file and one with just a declaration and a comment end
    // without any root element, and report the same error as a wrong root.
    const Case cases[] = {
        {"<Other><Resources id=\"g\"><Image path=\"a.png\"/></Resources></Other>", "Expecting ResourceManifest tag"},
        {"<Resources id=\"g\"><Image path=\"a.png\"/></Resources>", "Expecting ResourceManifest tag"},
        {"", "Expecting ResourceManifest tag"},
        {"<?xml version=\"1.0\"?><!-- nothing -->", "Expecting ResourceManifest tag"},
        {"<ResourceManifest><Resources><Image path=\"a.png\"/></Resources></ResourceManifest>", "No id specified."},
        {"<ResourceManifest><Group/></ResourceManifest>", "Invalid Section 'Group'"},
        {"<ResourceManifest><Resources id=\"g\"><Picture/></Resources></ResourceManifest>",
         "Invalid Section 'Picture'"},
        {"<ResourceManifest><Resources id=\"g\"><Image path=\"a.png\"/> stray <Image path=\"b.png\"/>"
         "</Resources></ResourceManifest>",
         "Element Not Expected 'stray'"},
        {"<ResourceManifest><Resources id=\"g\"><Image path=\"a.png\"><x/></Image></Resources></ResourceManifest>",
         "Unexpected element found."},
        {"<ResourceManifest><Resources id=\"g\"><Image id=\"a\"/></Resources></ResourceManifest>",
         "No path specified."},
        {"<ResourceManifest><Resources id=\"g\"><Image path=\"a.png\" anim=\"bounce\"/></Resources>"
         "</ResourceManifest>",
         "Invalid animation type."},
        {"<ResourceManifest><Resources id=\"g\"></Other></ResourceManifest>",
         "End 'Other' Doesn't Match Start 'Resources'"},
    };
    for (const Case& c : cases) {
        // A new manager per case keeps the error of one case out of the next. The file is shared,
        // since opening it for writing empties it first.
        Manager manager;
        const std::string path = dir_ / "case.xml";
        std::ofstream(path, std::ios::binary) << c.text;
        EXPECT_FALSE(manager.ParseResourcesFile(path)) << c.text;
        // If the text has no " on Line", find returns npos and substr keeps the whole string, so a
        // message without a position is compared in full.
        EXPECT_EQ(manager.GetErrorText().substr(0, manager.GetErrorText().find(" on Line")), c.error) << c.text;
    }
}

TEST_F(Manifest, WrongRootsAndEarlyEnds) {
    // Groups inside a wrongly named root are still read, while the result is false.
    EXPECT_FALSE(Parse("<Other>\n<Resources id=\"g\"><Image path=\"a.png\"/></Resources></Other>"));
    EXPECT_EQ(manager_.GetErrorText(),
              "Expecting ResourceManifest tag on Line 1 in File '" + Path("resources.xml") + "'");
    EXPECT_EQ(manager_.Group("g"), (std::vector<std::string>{"a"}));

    // A root of "Resources" adds nothing.
    Manager resources_root;
    EXPECT_FALSE(resources_root.ParseResourcesFile(
        (std::ofstream(dir_ / "r.xml") << "<Resources id=\"g\"><Image path=\"a.png\"/></Resources>", dir_ / "r.xml")));
    EXPECT_TRUE(resources_root.GetImageMap().empty());

    // Ending inside a group without a parser error is no error.
    Manager early;
    // Neither the group nor the root is closed here, so the input ends while both are still open.
    std::ofstream(dir_ / "early.xml") << "<ResourceManifest><Resources id=\"g\"><Image path=\"a.png\"/>";
    EXPECT_TRUE(early.ParseResourcesFile(dir_ / "early.xml"));
    EXPECT_EQ(early.Group("g"), (std::vector<std::string>{"a"}));

    Manager missing;
    EXPECT_FALSE(missing.ParseResourcesFile(dir_ / "none.xml"));
    // A missing file is reported before there is any line to name, so the message has no position.
    EXPECT_EQ(missing.GetErrorText(), "Resource file not found: " + (dir_ / "none.xml"));
}

// A grey PNG of the given samples (the alpha images' blue channel).
std::string GreyPng(int width, int height, std::vector<uint8_t> samples) {
    // Samples are one byte per pixel, row by row, so callers must pass width * height of them.
    image_files::PngLayout layout;
    layout.width = width;
    layout.height = height;
    layout.colour_type = PNG_COLOR_TYPE_GRAY;
    layout.samples = std::move(samples);
    return image_files::Png(layout);
}

TEST_F(Manifest, AlphaImagesAndAlphaGrids) {
    std::ofstream(dir_ / "alpha.png", std::ios::binary) << GreyPng(3, 2, {1, 2, 3, 4, 5, 6});
    std::ofstream(dir_ / "narrow.png", std::ios::binary) << GreyPng(2, 2, {1, 2, 3, 4});
    std::ofstream(dir_ / "cel.png", std::ios::binary) << GreyPng(2, 1, {0x10, 0x20});
    // The temporary directory becomes the default path, so the alpha file names resolve there and
    // not against the working directory. The main images a.png to d.png are never written: parsing
    // succeeds without them, and the loaders get their pixels from memory.
    ASSERT_TRUE(Parse("<ResourceManifest><Resources id=\"g\">"
                      "<SetDefaults path=\"" +
                      dir_.path() +
                      "\"/>"
                      "<Image path=\"a.png\" alphaimage=\"alpha.png\"/>"
                      "<Image path=\"b.png\" alphaimage=\"narrow.png\"/>"
                      "<Image path=\"c.png\" alphagrid=\"cel.png\" rows=\"2\" cols=\"2\"/>"
                      "<Image path=\"d.png\" alphagrid=\"cel.png\" cols=\"0\"/>"
                      "</Resources></ResourceManifest>"))
        << manager_.GetErrorText();

    Kavo::MemoryImage image;
    image.Create(3, 2);
    std::fill(image.GetBits(), image.GetBits() + 6, 0xFF123456u);
    ASSERT_TRUE(manager_.LoadAlphaImage(&image, &manager_.MutableImage("a")));
    // The grey sample replaces the alpha byte and leaves the colour alone: sample 1 turns
    // 0xFF123456 into 0x01123456.
    EXPECT_EQ(image.GetBits()[0], 0x01123456u);
    EXPECT_EQ(image.GetBits()[5], 0x06123456u);

    // Cels 2 x 1 in a 5 x 2 image of 2 x 2 cels: the last column keeps its alpha.
    Kavo::MemoryImage sheet;
    // Two columns in a width of 5 give cels 5 / 2 = 2 wide, and two rows in a height of 2 give
    // cels 1 high, which matches cel.png. Column 4 belongs to no cel.
    sheet.Create(5, 2);
    std::fill(sheet.GetBits(), sheet.GetBits() + 10, 0xFF000000u);
    ASSERT_TRUE(manager_.LoadAlphaGridImage(&sheet, &manager_.MutableImage("c")));
    const uint32_t* s = sheet.GetBits();
    EXPECT_EQ(std::vector<uint32_t>(s, s + 5),
              (std::vector<uint32_t>{0x10000000, 0x20000000, 0x10000000, 0x20000000, 0xFF000000}));
    // Index 5 starts the second pixel row, which is the second row of cels, so the grid image
    // begins again with 0x10.
    EXPECT_EQ(s[5], 0x10000000u);

    // The image is 3 x 2 but narrow.png is 2 x 2. The sizes must match exactly; nothing is scaled.
    EXPECT_FALSE(manager_.LoadAlphaImage(&image, &manager_.MutableImage("b")));
    EXPECT_EQ(manager_.GetErrorText(),
              "AlphaImage size mismatch between " + dir_.path() + "/b.png and " + dir_.path() + "/narrow.png");
    // manager_ already holds the mismatch error, so the next failures are checked on managers of
    // their own, which parse the same file again.
    Manager other;
    ASSERT_TRUE(other.ParseResourcesFile(dir_ / "resources.xml"));
    // Record d has a column count of 0, from which no cel width can be worked out; the loader must
    // answer with a size mismatch.
    EXPECT_FALSE(other.LoadAlphaGridImage(&image, &other.MutableImage("d")));
    EXPECT_EQ(other.GetErrorText().rfind("GridAlphaImage size mismatch between ", 0), 0u);
    Manager missing;
    ASSERT_TRUE(missing.ParseResourcesFile(dir_ / "resources.xml"));
    // Removing the file after the parse shows that the alpha image is read when it is loaded, so
    // that is where its absence is reported.
    std::filesystem::remove(dir_ / "alpha.png");
    EXPECT_FALSE(missing.LoadAlphaImage(&image, &missing.MutableImage("a")));
    EXPECT_EQ(missing.GetErrorText(), "Failed to load image: " + dir_.path() + "/alpha.png");
}

} // namespace
