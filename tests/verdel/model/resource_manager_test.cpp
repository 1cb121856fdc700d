/*
 * Checks the image and font cache, the location documents and two image helpers. The cache tests
 * register image files in a TestApp and count its load requests, which tells a cached answer from
 * a new load. Files that must really exist are written under a temporary current folder, because
 * the code under test opens them by relative path. The helper tests draw into memory images and
 * compare single pixels.
 */
#include "verdel/model/resource_manager.h"
#include "verdel/model/game_documents.h"
#include "verdel/model/image_helpers.h"

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "support/raw_file.h"
#include "support/temp_dir.h"
#include "vexlo/resources/skin.h"
#include "verdel/support/test_app.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

using namespace tarvo::verdel;

namespace {

// The app is declared before the cache, so it is built first and destroyed last, and outlives the
// images the cache holds. The language set here decides the folder tried first, data/en.
struct CacheTest : ::testing::Test {
    TestApp app;
    ResourceManager cache;
    CacheTest() { tarvo::vexlo::set_skin_language("en"); }
};

// Runs the test inside a temporary folder, as the game runs inside its own.
struct InFolder {
    // The old folder is noted before the constructor body changes it. The destructor body restores
    // it before the members are destroyed, so dir is no longer the current folder when it goes.
    TempDir dir;
    std::filesystem::path old = std::filesystem::current_path();
    InFolder() { std::filesystem::current_path(dir.path()); }
    ~InFolder() { std::filesystem::current_path(old); }
};

// Rows lie one after another without padding: in an image 30 wide, (4, 1) is element 34. The
// coordinates are not checked.
uint32_t pixel(Kavo::MemoryImage& image, int x, int y) { return image.GetBits()[y * image.GetWidth() + x]; }

} // namespace

TEST_F(CacheTest, TheLanguageCopyIsCachedUnderThePlainName) {
    app.image_files["data/en/images/logo.png"] = {4, 2};
    Kavo::DDImage* image = cache.image("common", "data/Images/Logo.png");
    ASSERT_NE(image, nullptr);
    // The request is put in lower case and gets the language folder after "data/", while the cache
    // entry stays under the name asked for. The second call therefore makes no request.
    EXPECT_EQ(image->mFilePath, "data/en/images/logo.png");
    EXPECT_EQ(cache.image("common", "data/Images/Logo.png"), image);
    EXPECT_EQ(app.image_requests, (std::vector<std::string>{"data/en/images/logo.png"}));
}

TEST_F(CacheTest, PlainCopyGroupsReleaseAndRetry) {
    app.image_files["data/a.png"] = {1, 1};
    Kavo::DDImage* common = cache.image("common", "data/a.png");
    Kavo::DDImage* loading = cache.image("loading", "data/a.png");
    ASSERT_NE(common, nullptr);
    ASSERT_NE(loading, nullptr);
    EXPECT_NE(common, loading);
    EXPECT_EQ(app.image_requests.size(), 4u); // language copy, then plain, twice

    // Groups hold separate images of one file, so releasing "loading" leaves the "common" one
    // cached.
    cache.release_group("loading");
    EXPECT_EQ(cache.image("common", "data/a.png"), common);
    EXPECT_EQ(app.image_requests.size(), 4u);

    // An empty name is turned down without a request. The two tries for the missing file cost two
    // requests each, so 4 becomes 8.
    EXPECT_EQ(cache.image("common", ""), nullptr);
    EXPECT_EQ(cache.image("common", "data/missing.png"), nullptr);
    EXPECT_EQ(cache.image("common", "data/missing.png"), nullptr);
    EXPECT_EQ(app.image_requests.size(), 8u); // a failed load is tried again
}

TEST_F(CacheTest, AWorkerAndTheMainThreadShareOneImagePerName) {
    constexpr int names = 40;
    for (int i = 0; i < names; ++i)
        app.image_files["data/bug" + std::to_string(i)] = {1, 1};
    std::vector<Kavo::DDImage*> seen[2];
    auto fill = [&](std::vector<Kavo::DDImage*>& out) {
        for (int i = 0; i < names; ++i)
            out.push_back(cache.image("loading", "data/bug" + std::to_string(i)));
    };
    // Both threads ask for the same names in the same order, to make them meet on entries still
    // being loaded. Each fills its own vector, and the join comes before the comparison, so the
    // cache and what it calls are all they share.
    std::thread worker(fill, std::ref(seen[0]));
    fill(seen[1]);
    worker.join();
    EXPECT_EQ(seen[0], seen[1]);
    for (int i = 0; i < names; ++i)
        EXPECT_EQ(cache.image("loading", "data/bug" + std::to_string(i)), seen[0][size_t(i)]);
}

TEST(GameResourceCache, TheInstanceIsMadeOnFirstUseAndCanBeReplaced) {
    ResourceManager::set_instance(nullptr);
    // instance_ptr() only looks and may give null; instance() creates the cache when there is
    // none.
    EXPECT_EQ(ResourceManager::instance_ptr(), nullptr);
    ResourceManager* made = ResourceManager::instance();
    EXPECT_EQ(ResourceManager::instance_ptr().get(), made);
    auto other = std::make_shared<ResourceManager>();
    ResourceManager::set_instance(other);
    EXPECT_EQ(ResourceManager::instance(), other.get());
    ResourceManager::set_instance(nullptr);
}

TEST_F(CacheTest, AFontOnlyInTheLanguageFolderIsRefusedInANewGroup) {
    InFolder folder;
    std::filesystem::create_directories("data/en/fonts");
    write_raw("data/en/fonts/f.txt", "");
    EXPECT_EQ(cache.font("hud", "data/fonts/f.txt"), nullptr);
    EXPECT_EQ(cache.font("hud", ""), nullptr);
}

TEST(GameDocuments, ALocationDocumentIsReadOnceAndAMissingOneStaysEmpty) {
    InFolder folder;
    std::filesystem::create_directories("xml/locations");
    write_raw("xml/locations/meadow.xml", "<root><farm day=\"3\"/></root>");
    const auto& meadow = location_xml("meadow");
    EXPECT_NE(tarvo::vexlo::xml::find_node(meadow, "root/farm"), nullptr);
    std::filesystem::remove("xml/locations/meadow.xml");
    // The same address after the file is gone shows the answer comes from memory. A missing
    // document is remembered too: "nowhere" stays empty even once its file exists.
    EXPECT_EQ(&location_xml("meadow"), &meadow);
    EXPECT_TRUE(location_xml("nowhere").nodes().empty());
    write_raw("xml/locations/nowhere.xml", "<root/>");
    EXPECT_TRUE(location_xml("nowhere").nodes().empty());
}

TEST(ImageHelpers, FadedDrawIsCutAtTheLeftEdgeAndAPlainDrawAtTheClip) {
    TestApp app;
    Kavo::MemoryImage source;
    // Left half green, right half red, all opaque.
    std::vector<uint32_t> bits(20 * 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 20; ++x)
            bits[size_t(y * 20 + x)] = x < 10 ? 0xFF00FF00u : 0xFFFF0000u;
    source.SetBits(bits.data(), 20, 2);

    Kavo::MemoryImage target;
    target.Create(30, 2);
    target.Clear();
    Kavo::Graphics g(&target);
    // Drawn at x = -10, the green half falls off the left edge and the red half lands on columns 0
    // to 9. Column 10 must stay untouched.
    draw_image_alpha(g, &source, -10, 0, 0.5f, 800, 600);
    for (int x = 0; x < 10; ++x) {
        EXPECT_NE(pixel(target, x, 0) & 0x00FF0000u, 0u) << x;
        EXPECT_EQ(pixel(target, x, 0) & 0x0000FF00u, 0u) << x;
    }
    EXPECT_EQ(pixel(target, 10, 0), 0u);

    target.Clear();
    g.ClipRect(0, 0, 5, 2);
    draw_image_alpha(g, &source, -10, 0, 1.0f, 800, 600);
    // Red may lose a little in blending, so anything above 0xF0 passes.
    EXPECT_GT(pixel(target, 4, 1) & 0x00FF0000u, 0x00F00000u);
    EXPECT_EQ(pixel(target, 4, 1) & 0x0000FF00u, 0u);
    EXPECT_EQ(pixel(target, 5, 1), 0u);

    target.Clear();
    draw_image_alpha(g, &source, 0, 0, 0.0f, 800, 600);
    draw_image_alpha(g, &source, 0, 0, 0.5f, 0, 600); // nothing fits
    // The clip set above is still in force, but (0, 0) lies inside it, so a wrongly drawn pixel
    // would show.
    EXPECT_EQ(pixel(target, 0, 0), 0u);
}

TEST(ImageHelpers, TransparencyOutsideAndOnPartialAlpha) {
    TestApp app;
    Kavo::MemoryImage image;
    // One step below full alpha already counts as transparent; so does any point outside the 2 by
    // 1 image.
    const uint32_t bits[2] = {0xFF000000u, 0xFE000000u};
    image.SetBits(bits, 2, 1);
    EXPECT_TRUE(image_transparent_at(image, {-1, 0}));
    EXPECT_TRUE(image_transparent_at(image, {2, 0}));
    EXPECT_TRUE(image_transparent_at(image, {0, 1}));
    EXPECT_FALSE(image_transparent_at(image, {0, 0}));
    EXPECT_TRUE(image_transparent_at(image, {1, 0}));
}
