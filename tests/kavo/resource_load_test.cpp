/*
 * Writes small pictures and an XML manifest into a temporary folder, loads its groups through the
 * resource manager, and checks the resulting images, sounds and fonts, the error text and the
 * group's loaded mark. Parse must come before any load, since the manager learns its records from
 * the manifest, but the picture files may follow later. Sounds go to a recorder owned by the
 * application, so ids and calls can be compared without any sound file. A derived manager opens
 * the resource tables and notes the order in which resources finish loading.
 */
#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/font.h"
#include "kavo/graphics/image_font.h"
#include "kavo/graphics/sys_font.h"
#include "kavo/resources/resource_manager.h"
#include "kavo/sound/sound_manager.h"
#include "support/image_files.h"
#include "support/temp_dir.h"

#include <memory>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using Kavo::ResourceManager;
using Kavo::ResourceManagerException;

// A sound manager that records what the resource manager asks of it. Files whose
// name holds "missing" fail to load; `mFreeIds` is how many ids remain.
class RecordingSounds : public Kavo::SoundManager {
public:
    bool Initialized() override { return true; }
    int LoadSound(const std::string&) override { return -1; }
    // Nothing is read from disk, so sound records need no files. The whole path is searched, not
    // just the last part.
    bool LoadSoundFile(int id, const std::string& fileName) override {
        if (fileName.find("missing") != std::string::npos)
            return false;
        mLoaded.push_back(id);
        return true;
    }
    // Only notes the id: a released id does not go back to mFreeIds.
    void ReleaseSound(int id) override { mReleased.push_back(id); }
    void SetVolume(double) override {}
    bool SetBaseVolume(int id, double volume) override {
        // to_string writes six decimals, so 0.5 is recorded as "0.500000".
        mCalls.push_back("volume " + std::to_string(id) + " " + std::to_string(volume));
        return true;
    }
    bool SetBasePan(int id, int pan) override {
        mCalls.push_back("pan " + std::to_string(id) + " " + std::to_string(pan));
        return true;
    }
    Kavo::SoundInstance* GetSoundInstance(int) override { return nullptr; }
    void ReleaseSounds() override {}
    void ReleaseChannels() override {}
    double GetMasterVolume() override { return 1.0; }
    void SetMasterVolume(double) override {}
    void Flush() override {}
    void SetCooperativeWindow(const void*, bool) override {}
    void StopAllSounds() override {}
    // Ids count up to 255 as the supply shrinks: with 8 left the first is 256 - 8 = 248, the next
    // 249. Once none is left the answer is -1.
    int GetFreeSoundId() override { return mFreeIds > 0 ? 256 - mFreeIds-- : -1; }
    int GetNumSounds() override { return int(mLoaded.size()); }

    int mFreeIds = 8;
    std::vector<int> mLoaded;
    std::vector<int> mReleased;
    std::vector<std::string> mCalls;
};

class LoadingManager : public ResourceManager {
public:
    explicit LoadingManager(Kavo::KavoAppBase* app) : ResourceManager(app) {}
    // The id must be declared, as at() throws for an unknown one. The cast relies on the image
    // table holding image records.
    ImageRes& Image(const std::string& id) { return static_cast<ImageRes&>(*GetImageMap().at(id)); }
    SoundRes& Sound(const std::string& id) { return static_cast<SoundRes&>(*GetSoundMap().at(id)); }
    std::vector<std::string> loaded;

protected:
    // Called by the manager for a loaded resource. The ids pile up over all loads of a test,
    // failed ones included up to their failure.
    void OnResourceLoaded(BaseRes* res) override { loaded.push_back(res->mId); }
};

// An opaque RGBA PNG of one colour, or of the colours given pixel by pixel.
std::string Png(int width, int height, std::vector<uint32_t> argb = {}) {
    if (argb.empty())
        argb.assign(size_t(width) * height, 0xFF336699u);
    // Samples are stored red, green, blue, alpha, so 0xFF336699 is written as 33 66 99 FF.
    image_files::PngLayout layout;
    layout.width = width;
    layout.height = height;
    for (uint32_t p : argb)
        layout.samples.insert(layout.samples.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)});
    return image_files::Png(layout);
}

// One grey byte per pixel. The tests use these pictures as alpha masks, where the grey value
// becomes the alpha.
std::string GreyPng(int width, int height, uint8_t value) {
    image_files::PngLayout layout;
    layout.width = width;
    layout.height = height;
    layout.colour_type = PNG_COLOR_TYPE_GRAY;
    layout.samples.assign(size_t(width) * height, value);
    return image_files::Png(layout);
}

class ResourceLoad : public ::testing::Test {
protected:
    ResourceLoad() {
        auto owned = std::make_unique<RecordingSounds>();
        // The plain pointer is taken before ownership moves to the application, since the
        // unique_ptr is empty afterwards.
        sounds = owned.get();
        app.mSoundManager = std::move(owned);
    }

    void Write(const std::string& name, const std::string& bytes) {
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before anything loads it.
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    // Parses the groups given as XML text, with the folder as default path.
    void Parse(const std::string& groups) {
        Write("resources.xml", "<ResourceManifest>" + groups + "</ResourceManifest>");
        // A failed assertion returns from Parse only. The test then goes on and fails again at its
        // own checks.
        ASSERT_TRUE(manager.ParseResourcesFile(dir / "resources.xml")) << manager.GetErrorText();
    }
    std::string Group(const std::string& id, const std::string& body) {
        // The default path makes the file names in the records relative to the temporary folder.
        return "<Resources id=\"" + id + "\"><SetDefaults path=\"" + dir.path() + "\"/>" + body + "</Resources>";
    }
    // Returns the message of the manager's own exception. Any other exception passes through and
    // fails the test.
    static std::string Thrown(const std::function<void()>& call) {
        try {
            call();
        } catch (const ResourceManagerException& e) {
            return e.mMessage;
        }
        return "(nothing thrown)";
    }

    // The order of the members matters: the manager takes the application's address, so it is
    // built after it and destroyed before it.
    TempDir dir;
    Kavo::KavoAppBase app;
    RecordingSounds* sounds; // owned by the application
    LoadingManager manager{&app};
};

TEST_F(ResourceLoad, AGroupStopsAtItsFirstMissingFile) {
    Write("a.png", Png(2, 2));
    Write("c.png", Png(2, 2));
    // Records without an id go by the file name without its extension, hence "a", "b" and "c"
    // below.
    Parse(Group("g", "<Image path=\"a.png\"/><Image path=\"b.png\"/><Image path=\"c.png\"/>"));

    EXPECT_FALSE(manager.LoadResources("g"));
    EXPECT_EQ(manager.GetErrorText(), "Failed to load image: " + dir.path() + "/b.png");
    EXPECT_NE(manager.GetImage("a").GetDDImage(), nullptr);
    EXPECT_EQ(manager.GetImage("b").GetDDImage(), nullptr);
    EXPECT_EQ(manager.GetImage("c").GetDDImage(), nullptr);
    EXPECT_FALSE(manager.IsGroupLoaded("g"));
    // After an error, stepping stays at false instead of moving on to c, even when asked twice.
    EXPECT_FALSE(manager.LoadNextResource());
    EXPECT_FALSE(manager.LoadNextResource());

    // A new start skips what is loaded; stepping does not mark the group loaded. The failed
    // file's empty shared image goes at the application's next update.
    Write("b.png", Png(2, 2));
    app.UpdateFrames();
    manager.StartLoadResources("g");
    EXPECT_FALSE(manager.HadError());
    // Two steps are enough: a is still loaded from the first attempt, so only b and c remain.
    EXPECT_TRUE(manager.LoadNextResource());
    EXPECT_TRUE(manager.LoadNextResource());
    EXPECT_FALSE(manager.LoadNextResource());
    EXPECT_FALSE(manager.HadError());
    // Each id appears once over both attempts, which shows that a was not loaded again.
    EXPECT_EQ(manager.loaded, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FALSE(manager.IsGroupLoaded("g"));
    // Nothing is left to load, yet this call is needed to mark the group as loaded.
    EXPECT_TRUE(manager.LoadResources("g"));
    EXPECT_TRUE(manager.IsGroupLoaded("g"));
}

TEST_F(ResourceLoad, CountsLeaveOutWhatTheProgramSupplies) {
    Parse(Group("g", "<Image path=\"!program\" id=\"SCREEN\"/>"
                     "<Sound path=\"hit\" volume=\"0.5\" pan=\"0\"/><Sound path=\"miss\" pan=\"-300\"/>") +
          Group("h", "<Image path=\"x.png\"/>"));
    // The image with the "!program" path is not counted, which leaves the two sounds.
    EXPECT_EQ(manager.GetNumResources("g"), 2);
    EXPECT_EQ(manager.GetNumImages("g"), 0);
    EXPECT_EQ(manager.GetNumSounds("g"), 2);
    EXPECT_EQ(manager.GetNumImages(""), 2); // the whole table, program images too
    EXPECT_EQ(manager.GetNumResources("nothing"), 0);

    manager.StartLoadResources("g");
    int steps = 0;
    // Each true result stands for one resource loaded, so the steps must match the count from
    // GetNumResources.
    while (manager.LoadNextResource())
        ++steps;
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(manager.HadError());
    // The program's image is passed over without an error and stays empty.
    EXPECT_EQ(manager.GetImage("SCREEN").GetDDImage(), nullptr);
    // A volume sets the base volume alone; a pan without a volume sets only the pan.
    EXPECT_EQ(sounds->mCalls, (std::vector<std::string>{"volume 248 0.500000", "pan 249 -300"}));
    EXPECT_EQ(manager.GetSoundThrow("hit"), 248);

    manager.DeleteResources("g");
    // Both ids are released in the order of the records, and the record itself goes back to -1, so
    // no stale id remains.
    EXPECT_EQ(sounds->mReleased, (std::vector<int>{248, 249}));
    EXPECT_EQ(manager.Sound("hit").mSoundId, -1);
}

TEST_F(ResourceLoad, SoundFailuresAreRecorded) {
    Parse(Group("g", "<Sound path=\"missing_boom\"/>") + Group("h", "<Sound path=\"a\"/><Sound path=\"b\"/>"));
    EXPECT_FALSE(manager.LoadResources("g"));
    EXPECT_EQ(manager.GetErrorText(), "Failed to load sound: " + dir.path() + "/missing_boom");

    // One id is left: a gets 255 and b gets -1, which is what ends the group.
    sounds->mFreeIds = 1;
    EXPECT_FALSE(manager.LoadResources("h"));
    // The error of the first group is gone, so starting a new load clears it.
    EXPECT_EQ(manager.GetErrorText(), "Out of free sound ids");
    // Only the first error is kept: a later getter throws with it.
    EXPECT_EQ(Thrown([&] { manager.GetFontThrow("undeclared"); }), "Out of free sound ids");
}

TEST_F(ResourceLoad, ThrowingGettersNameTheMissingId) {
    Write("a.png", Png(2, 2));
    Parse(Group("g", "<Image path=\"a.png\"/><Sound path=\"s\"/><Font path=\"!sys:Sans\" size=\"10\" id=\"f\"/>"));
    // The image is declared but not loaded, and the message is the same as for an id that does not
    // exist.
    EXPECT_EQ(Thrown([&] { manager.GetImageThrow("a"); }), "Image resource not found: a");
    // A new manager for each kind of getter, because the first error is kept and manager would
    // throw again with the image's message. These have parsed nothing, so the ids are unknown to
    // them.
    Kavo::ResourceManager fresh(&app);
    EXPECT_EQ(Thrown([&] { fresh.GetSoundThrow("s"); }), "Sound resource not found: s");
    Kavo::ResourceManager other(&app);
    EXPECT_EQ(Thrown([&] { other.GetFontThrow("f"); }), "Font resource not found: f");

    // The getters that do not throw answer an unknown id with an empty reference.
    EXPECT_EQ(manager.GetImage("nothing").GetDDImage(), nullptr);
    EXPECT_EQ(manager.LoadImage("nothing").GetDDImage(), nullptr);
    const Kavo::SharedImageRef loaded = manager.LoadImage("a");
    ASSERT_NE(loaded.GetDDImage(), nullptr);
    // Loading a single image also fills its record, so the getter that threw above now returns the
    // same image.
    EXPECT_EQ(manager.GetImageThrow("a").GetDDImage(), loaded.GetDDImage());
    EXPECT_EQ(loaded.GetDDImage()->mFilePath, dir.path() + "/a.png");
}

TEST_F(ResourceLoad, AnAlphaImageOnePixelNarrowerFails) {
    // The picture is 3 x 2. One mask has that size and the other is one column short with equal
    // height, so only the width can cause the failure.
    Write("a.png", Png(3, 2));
    Write("a_alpha.png", GreyPng(3, 2, 0x40));
    Write("narrow.png", GreyPng(2, 2, 0x40));
    Parse(Group("good", "<Image path=\"a.png\" alphaimage=\"a_alpha.png\" nopal=\"\"/>") +
          Group("bad", "<Image path=\"a.png\" id=\"b\" variant=\"other\" alphaimage=\"narrow.png\"/>"));
    EXPECT_FALSE(manager.LoadResources("bad"));
    EXPECT_EQ(manager.GetErrorText(),
              "AlphaImage size mismatch between " + dir.path() + "/a.png and " + dir.path() + "/narrow.png");
    // No half-made image is left behind when the mask does not fit.
    EXPECT_EQ(manager.GetImage("b").GetDDImage(), nullptr);

    ASSERT_TRUE(manager.LoadResources("good")) << manager.GetErrorText();
    Kavo::DDImage* image = manager.GetImage("a").GetDDImage();
    ASSERT_NE(image, nullptr);
    // The mask's grey 0x40 becomes the alpha, and the colour 336699 is kept.
    EXPECT_EQ(image->GetBits()[0], 0x40336699u);
    EXPECT_TRUE(image->HasAlpha());
}

TEST_F(ResourceLoad, AnAlphaOnlyImageTakesItsRecordsAlphaColour) {
    // Only the files with a leading underscore exist, so there is no colour picture, and the image
    // is made from the mask alone.
    Write("_red.png", GreyPng(1, 1, 0xFF));
    Write("_white.png", GreyPng(1, 1, 0xFF));
    Parse(Group("g", "<Image path=\"red.png\" alphacolor=\"FF0000\" nopal=\"\"/>"
                     "<Image path=\"white.png\" nopal=\"\"/>"));
    ASSERT_TRUE(manager.LoadResources("g")) << manager.GetErrorText();
    // The grey value 0xFF gives full alpha and the record supplies the colour. Without alphacolor
    // it is white, as the next check shows.
    EXPECT_EQ(manager.GetImage("red").GetDDImage()->GetBits()[0], 0xFFFF0000u);
    EXPECT_EQ(manager.GetImage("white").GetDDImage()->GetBits()[0], 0xFFFFFFFFu);
}

TEST_F(ResourceLoad, ImageRecordsShapeTheLoadedImage) {
    Write("sheet.png", Png(4, 2));
    // All 400 colours differ: the factor is odd, so its multiples do not repeat within 24 bits.
    // From i = 255 on the product runs into the alpha byte, which the OR keeps at 0xFF.
    Write("many.png", Png(20, 20, [] {
              std::vector<uint32_t> p(400);
              for (size_t i = 0; i < p.size(); ++i)
                  p[i] = 0xFF000000u | uint32_t(i * 0x010203u);
              return p;
          }()));
    Parse(Group("g", "<Image path=\"sheet.png\" cols=\"2\" rows=\"2\" anim=\"loop\" framedelay=\"5\" "
                     "a4r4g4b4 a8r8g8b8 minsubdivide ddsurface=\"\"/>"
                     "<Image path=\"many.png\"/><Image path=\"!canvas\" id=\"canvas\" nopal=\"\"/>"));
    ASSERT_TRUE(manager.LoadResources("g")) << manager.GetErrorText();

    Kavo::DDImage* sheet = manager.GetImage("sheet").GetDDImage();
    EXPECT_EQ(sheet->mNumCols, 2);
    EXPECT_EQ(sheet->mNumRows, 2);
    ASSERT_NE(sheet->mAnimInfo, nullptr);
    EXPECT_EQ(sheet->mAnimInfo->mAnimType, Kavo::AnimInfo::AnimLoop);
    // The three attributes a4r4g4b4, a8r8g8b8 and minsubdivide set exactly these three bits, and
    // both colour formats may be given together.
    EXPECT_EQ(sheet->GetD3DFlags(), 1u | 4u | 8u);
    EXPECT_TRUE(sheet->WantsDDSurface()); // opaque: it may live in a surface, without its bits
    EXPECT_TRUE(sheet->GetPurgeBits());
    // Palettised unless asked not to; more than 256 colours stay 32-bit.
    EXPECT_EQ(manager.GetImage("many").GetDDImage()->GetColorTable(), nullptr);
    Kavo::DDImage* canvas = manager.GetImage("canvas").GetDDImage();
    // Unlike "!program", a "!canvas" record gets an image of its own, though no file stands behind
    // it.
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->mAnimInfo, nullptr);
}

TEST_F(ResourceLoad, DeletedGroupsLoadAgain) {
    Write("a.png", Png(2, 2));
    Write("c.png", Png(2, 2));
    Parse(Group("g", "<Image path=\"a.png\" nopal=\"\"/><Image path=\"c.png\"/>"));
    ASSERT_TRUE(manager.LoadResources("g"));
    manager.DeleteResources("g");
    EXPECT_FALSE(manager.IsGroupLoaded("g"));
    EXPECT_EQ(manager.GetImage("a").GetDDImage(), nullptr);
    EXPECT_EQ(manager.GetImage("c").GetDDImage(), nullptr);
    // Clears out the shared images that lost their last user, so that the next load starts from
    // the files.
    app.CleanSharedImages();
    // Loads a by itself first, so the group load below meets one loaded and one unloaded image and
    // must cope with both.
    EXPECT_NE(manager.LoadImage("a").GetDDImage(), nullptr);
    EXPECT_TRUE(manager.LoadResources("g"));
}

TEST_F(ResourceLoad, SystemFontsAndReferencesToOtherFonts) {
    Parse(Group("g",
                "<Font path=\"!ref:main\" id=\"copy\"/><Font path=\"!sys:Sans\" size=\"12\" id=\"main\" bold=\"\"/>"));
    // The reference comes first: its font is declared but not loaded yet.
    EXPECT_FALSE(manager.LoadResources("g"));
    EXPECT_EQ(manager.GetErrorText(), "Ref font not found: main");
    // Loading the target by itself is enough to resolve the reference. The order of the records
    // stays the same, and the second group load succeeds.
    ASSERT_NE(manager.LoadFont("main"), nullptr);
    EXPECT_TRUE(manager.LoadResources("g")) << manager.GetErrorText();
    Kavo::Font* copy = manager.GetFontThrow("copy");
    ASSERT_NE(copy, nullptr);
    // The reference makes a font object of its own with the same height, not a second pointer to
    // main.
    EXPECT_NE(copy, manager.GetFont("main"));
    EXPECT_NE(dynamic_cast<Kavo::SysFont*>(copy), nullptr);
    EXPECT_EQ(copy->GetHeight(), manager.GetFont("main")->GetHeight());
    manager.DeleteResources("g");
    EXPECT_EQ(manager.GetFont("copy"), nullptr);
}

TEST_F(ResourceLoad, ImageFontsFromAGlyphStripTakeTheirTags) {
    Write("strip.png", Png(10, 4));
    // The glyph widths of a and b, 5 each, add up to the strip's 10 pixels.
    Write("widths.txt", "3 4 a 5 b 5");
    // The / joins folder and name before the + signs apply. The image attribute is therefore a
    // full path, while the widths file relies on the default folder.
    Parse(Group("strip", "<Font path=\"widths.txt\" image=\"" + dir / "strip.png" + "\" tags=\"a, b\"/>") +
          Group("noimage", "<Font path=\"widths.txt\" id=\"noimage\" image=\"" + dir / "none.png" + "\"/>") +
          Group("nowidths", "<Font path=\"none.txt\" image=\"" + dir / "strip.png" + "\"/>") +
          Group("nodesc", "<Font path=\"none.desc\" id=\"desc\"/>"));
    ASSERT_TRUE(manager.LoadResources("strip")) << manager.GetErrorText();
    auto* font = dynamic_cast<Kavo::ImageFont*>(manager.GetFontThrow("widths"));
    ASSERT_NE(font, nullptr);
    // Tags are split at the comma, lose the blank after it and are turned into capitals.
    EXPECT_EQ(font->mTags, (std::vector<std::wstring>{L"A", L"B"}));
    EXPECT_EQ(font->CharWidth(L'b'), 5);
    // The strip is part of the font and is not reported as a resource of its own.
    EXPECT_EQ(manager.loaded, (std::vector<std::string>{"widths"}));

    // Each group lacks one file, and the error must name that file: the strip, the widths, or the
    // descriptor of a font without an image attribute.
    const struct {
        const char* group;
        std::string error;
    } failures[] = {
        {"noimage", "Failed to load image: " + dir / "none.png"},
        {"nowidths", "Failed to load font: " + dir / "none.txt"},
        {"nodesc", "Failed to load font: " + dir / "none.desc"},
    };
    // All three run on the same manager, as each group load starts with the previous error
    // cleared.
    for (const auto& f : failures) {
        EXPECT_FALSE(manager.LoadResources(f.group)) << f.group;
        EXPECT_EQ(manager.GetErrorText(), f.error);
    }
}

} // namespace
