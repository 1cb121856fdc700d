/*
 * Runs ResourceManager against real files in a temporary working folder and checks how it steps
 * through the resource groups of a manifest. A test writes its images, has parse() write and read
 * resources.xml, then calls start_loading() for one group and load_next() until it answers false.
 * What was loaded shows in the counts, in the image widths and in the paths kept in the image map.
 * The skin language and the preloaded flag are set through free functions outside the manager, so
 * the fixture sets them up and resets the flag.
 */
#include "vexlo/resources/resource_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/dd_image.h"
#include "kavo/pak_test_archive.h"
#include "kavo/resources/pak_interface.h"
#include "kavo/sound_test_support.h"
#include "kavo/support/image_files.h"
#include "vexlo/resources/skin.h"

using tarvo::vexlo::ResourceManager;

namespace {

// The edge length tells the tests which file was read: the plain file is written as png(2) and its
// language variant as png(3), so a width of 3 proves the variant was taken. Four samples per pixel
// make png(3) carry 3 * 3 * 4 = 36 bytes of 0xFF.
std::string png(int size) {
    image_files::PngLayout layout;
    layout.width = size;
    layout.height = size;
    layout.samples.assign(size_t(size) * size * 4, 0xFF);
    return image_files::Png(layout);
}

// Relative resource paths in a working folder of the test's own, language "en".
class GuiResourceManager : public ::testing::Test {
protected:
    GuiResourceManager() { tarvo::vexlo::set_skin_language("en"); }
    // The flag outlives the fixture, so without this reset a later test would count its resources
    // as loaded without reading them.
    ~GuiResourceManager() override { tarvo::vexlo::set_resources_preloaded(false); }

    void write(const std::string& name, const std::string& bytes) {
        const std::filesystem::path path = folders.Work() / name;
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary that closes at the end of the statement, so the bytes are on
        // disk before the manager looks for them.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Each manifest also gets a group "empty" with nothing in it. ASSERT_TRUE returns from this
    // helper only; the calling test carries on after a failed parse.
    void parse(const std::string& group, const std::string& body) {
        write("resources.xml", "<ResourceManifest><Resources id=\"" + group + "\">" + body +
                                   "</Resources><Resources id=\"empty\"></Resources></ResourceManifest>");
        ASSERT_TRUE(manager.ParseResourcesFile("resources.xml")) << manager.GetErrorText();
    }
    static std::string image(const std::string& id, const std::string& path) {
        return "<Image id=\"" + id + "\" path=\"" + path + "\"/>";
    }
    // 0 stands for "no image loaded", which cannot be confused with a loaded one because the test
    // images are at least 2 wide.
    int width_of(const std::string& id) {
        Kavo::DDImage* image = manager.GetImage(id).GetDDImage();
        return image ? image->GetWidth() : 0;
    }
    // Throws std::out_of_range for an id the manifest did not declare.
    std::string path_of(const std::string& id) { return manager.GetImageMap().at(id)->mPath; }

    sound_test::TempFolders folders;
    Kavo::KavoAppBase app;
    // Takes the address of app, so it must stay declared after it; it is then also destroyed
    // first.
    ResourceManager manager{&app};
};

TEST_F(GuiResourceManager, AnEmptyGroupEndsAtOnceAndCountsAsLoaded) {
    parse("g", image("a", "data/a.png"));
    manager.start_loading("empty");
    EXPECT_EQ(manager.total_count(), 0);
    EXPECT_FALSE(manager.load_next());
    EXPECT_TRUE(manager.IsGroupLoaded("empty"));
    // Group "g" was parsed but not started, so finishing "empty" must leave it unloaded.
    EXPECT_FALSE(manager.IsGroupLoaded("g"));
}

TEST_F(GuiResourceManager, PreloadedResourcesCountAsLoadedWithoutLoading) {
    write("data/a.png", png(2));
    parse("g", image("a", "data/a.png") + image("b", "data/a.png"));
    tarvo::vexlo::set_resources_preloaded(true);
    manager.start_loading("g");
    EXPECT_EQ(manager.loaded_count(), 0);
    // One call moves the count from 0 to 2, the whole group, instead of one resource per call.
    EXPECT_TRUE(manager.load_next());
    EXPECT_EQ(manager.loaded_count(), 2);
    EXPECT_EQ(manager.total_count(), 2);
    EXPECT_EQ(width_of("a"), 0);
}

TEST_F(GuiResourceManager, StepsOneResourceAtATimeSkippingThoseLoadedBefore) {
    write("data/a.png", png(2));
    write("data/b.png", png(2));
    write("data/c.png", png(2));
    parse("g", image("a", "data/a.png") + image("b", "data/b.png") + image("c", "data/c.png"));
    // Loads b ahead of the group, which leaves only a and c for load_next().
    ASSERT_NE(manager.LoadImage("b").GetDDImage(), nullptr);

    manager.start_loading("g");
    EXPECT_EQ(manager.total_count(), 3);
    EXPECT_TRUE(manager.load_next());
    EXPECT_EQ(manager.loaded_count(), 1);
    EXPECT_EQ(width_of("a"), 2);
    EXPECT_EQ(width_of("c"), 0);
    EXPECT_TRUE(manager.load_next());
    EXPECT_FALSE(manager.load_next());
    // The total stays 3 but only two steps did work, so the loaded count ends at 2 even though the
    // group is complete.
    EXPECT_EQ(manager.loaded_count(), 2);
    EXPECT_TRUE(manager.IsGroupLoaded("g"));
}

TEST_F(GuiResourceManager, ALanguageFileOnDiskWinsAndStaysInTheRecord) {
    write("data/images/plain.png", png(2));
    write("data/en/images/plain.png", png(3));
    // No extension in the manifest: a language file of any extension counts.
    write("data/images/bare.png", png(2));
    write("data/en/images/bare.png", png(4));
    // A dotted folder and a bare name: ".*" still goes after the name.
    write("data/img.v2/dot.png", png(2));
    write("data/en/img.v2/dot.png", png(5));
    // Only the plain file: its path stays.
    write("data/images/only.png", png(2));
    // The manifest spells the first path in mixed case, while the record checked below is lower
    // case with "en" put in after "data".
    parse("g", image("plain", "Data/Images/Plain.png") + image("bare", "data/images/bare") +
                   image("dot", "data/img.v2/dot") + image("only", "data/images/only.png"));

    manager.start_loading("g");
    while (manager.load_next()) {}
    EXPECT_EQ(width_of("plain"), 3);
    EXPECT_EQ(path_of("plain"), "data/en/images/plain.png");
    EXPECT_EQ(width_of("bare"), 4);
    // The record gains the language folder but no extension, although the file found was bare.png.
    EXPECT_EQ(path_of("bare"), "data/en/images/bare");
    EXPECT_EQ(width_of("dot"), 5);
    EXPECT_EQ(width_of("only"), 2);
    EXPECT_EQ(path_of("only"), "data/images/only.png");
}

TEST_F(GuiResourceManager, ALanguageFileOnlyInAnArchiveIsNotUsed) {
    write("data/images/packed.png", png(2));
    write("lang.pak", pak_test::ArchiveBytes({{"data\\en\\images\\packed.png", png(6)}}));
    ASSERT_TRUE(GetPakInterface()->AddPakFile((folders.Work() / "lang.pak").string()));
    parse("g", image("packed", "data/images/packed.png"));

    manager.start_loading("g");
    EXPECT_TRUE(manager.load_next());
    // Width 2 is the file on disk; the archive's variant would give 6.
    EXPECT_EQ(width_of("packed"), 2);
    EXPECT_EQ(path_of("packed"), "data/images/packed.png");
    // The localized image loader goes through the archive.
    std::unique_ptr<Kavo::DDImage> localized(manager.load_localized_image("data/images/packed.png"));
    ASSERT_NE(localized, nullptr);
    EXPECT_EQ(localized->GetWidth(), 6);
}

TEST_F(GuiResourceManager, AFailingImageRaisesAndTheBaseTextNamesIt) {
    write("data/a.png", png(2));
    parse("g", image("a", "data/a.png") + image("gone", "data/gone.png"));
    manager.start_loading("g");
    EXPECT_TRUE(manager.load_next());
    try {
        // The second step reaches the image whose file was never written. FAIL is reached only if
        // no exception leaves this call.
        manager.load_next();
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Can't load resources");
    }
    // The exception carries a fixed text; the file's name is found only here.
    EXPECT_EQ(manager.GetErrorText(), "Failed to load image: data/gone.png");
    EXPECT_FALSE(manager.IsGroupLoaded("g"));
    // A new start clears the error.
    manager.start_loading("empty");
    EXPECT_FALSE(manager.HadError());
}

} // namespace
