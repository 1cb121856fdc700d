/*
 * Checks an image control against small pictures and a skin written for the test: which picture a
 * skin path leads to, how the control's size and the picture's size act on each other, and when a
 * new path loads again. The fixture registers the pictures and loads the resources before it
 * creates the skin, and the tests then build their controls from skin paths. Results are read by
 * counting pixels in a new 12 x 12 picture, so 144 is the highest count and 0 stands for a pixel
 * nothing was drawn on.
 */
#include "vexlo/gui/static_image.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "support/raw_file.h"
#include "vexlo/support/gui_test_app.h"
#include "vexlo/support/installed_skin.h"
#include "vexlo/support/drawn_pixels.h"

namespace tarvo::vexlo {
namespace {

using math::Dimensions2;

const char* const static_image_skin_xml = R"(<root>
  <big position="1,2" dimensions="10,10" path="pic.png"/>
  <small dimensions="2,2" path="pic.png"/>
  <resource dimensions="3,3"/>
  <broken dimensions="3,3" path="missing.png"/>
</root>)";

constexpr uint32_t red = 0xFFFF0000u;
constexpr uint32_t blue = 0xFF0000FFu;

class StaticImageTest : public ::testing::Test {
protected:
    StaticImageTest() {
        set_data_folder("");
        // A 4 x 4 picture: red, with a blue top-left pixel.
        std::vector<uint32_t> pixels(16, red);
        pixels[0] = blue;
        app.add_picture("pic.png", 4, 4, pixels);
        app.add_picture("wide.png", 64, 32, blue);
        // The image id equals the skin path root/resource, whose element has no path attribute, so
        // the lookup has to go through the resource manager.
        write_raw(installed.dir / "resources.xml", R"(<ResourceManifest><Resources id="images">
            <Image path="wide.png" id="root/resource"/></Resources></ResourceManifest>)");
        app.mResourceManager->ParseResourcesFile(installed.dir / "resources.xml");
        app.mResourceManager->LoadResources("images");
        create_skin();
    }
    // The data folder setting outlives the fixture, so it is put back for the tests that run
    // later.
    ~StaticImageTest() override { set_data_folder("data/"); }

    // The image drawn into a fresh 12 x 12 picture.
    static std::vector<uint32_t> draw(StaticImage& image) { return drawn_pixels(image, 12, 12); }
    static int count(const std::vector<uint32_t>& pixels, uint32_t colour) { return count_colour(pixels, colour); }

    GuiTestApp app;
    InstalledSkin installed{static_image_skin_xml};
};

TEST_F(StaticImageTest, ThePictureIsCutToTheSkinSizeAndNeverRepeated) {
    StaticImage big("root/big");
    EXPECT_EQ(big.position(), math::Point2<int>(1, 2));
    EXPECT_EQ(big.dimensions(), Dimensions2<int>(10, 10)); // not resized to the picture
    EXPECT_EQ(big.image_dimensions(), Dimensions2<int>(4, 4));
    const std::vector<uint32_t> whole = draw(big);
    // The first pixel is blue although the control sits at 1,2: on_draw works in the control's own
    // coordinates.
    EXPECT_TRUE(same_colour(whole[0], blue));
    // 16 pixels less the blue one. A picture repeated over the 10 x 10 control would give more.
    EXPECT_EQ(count(whole, red), 15);
    EXPECT_EQ(whole[4], 0u);

    Control parent;
    StaticImage small(parent, "root/small");
    EXPECT_EQ(small.parent(), &parent);
    const std::vector<uint32_t> part = draw(small);
    EXPECT_TRUE(same_colour(part[0], blue));
    // A 2 x 2 control keeps the top-left quarter: one blue pixel and three red.
    EXPECT_EQ(count(part, red), 3);
}

TEST_F(StaticImageTest, WithoutAFileTheResourceOfThePathIsThePicture) {
    StaticImage resource("root/resource");
    EXPECT_EQ(resource.image_dimensions(), Dimensions2<int>(64, 32));
    // The 64 x 32 picture is cut to the skin's 3 x 3, which leaves 9 pixels.
    EXPECT_EQ(count(draw(resource), blue), 9);
    StaticImage broken("root/broken");
    EXPECT_EQ(broken.image(), nullptr);
    EXPECT_EQ(count(draw(broken), 0u), 144);
    StaticImage unnamed("");
    EXPECT_EQ(unnamed.image(), nullptr);
}

TEST_F(StaticImageTest, SetImageResizesAndNullKeepsTheSize) {
    StaticImage image("root/small");
    // The test keeps ownership and lends the control a bare pointer, so the picture has to live
    // through the draws below.
    std::unique_ptr<Kavo::DDImage> wide(app.GetImage("wide.png", true, 0));
    image.set_image(wide.get());
    EXPECT_EQ(image.dimensions(), Dimensions2<int>(64, 32));
    EXPECT_EQ(count(draw(image), blue), 144); // the spot follows the size
    image.set_image(nullptr);
    EXPECT_EQ(image.dimensions(), Dimensions2<int>(64, 32));
    EXPECT_EQ(count(draw(image), 0u), 144);

    // A stretching scale draws the control's size times the scale.
    image.set_image(wide.get());
    image.set_dimensions({4, 4});
    image.set_scale(2.0f);
    EXPECT_FLOAT_EQ(image.scale(), 2.0f);
    // 4 times 2 is 8 a side, so 64 pixels are blue.
    EXPECT_EQ(count(draw(image), blue), 64);
}

TEST_F(StaticImageTest, SkinPathChangesReloadOnlyWhenTheyDiffer) {
    StaticImage image("root/small");
    std::unique_ptr<Kavo::DDImage> wide(app.GetImage("wide.png", true, 0));
    image.set_image(wide.get());
    // The path is the one the control already has, so the picture set by hand stays. A reload
    // would have put pic.png in its place.
    image.set_skin_path("root/small");
    EXPECT_EQ(image.image(), wide.get());
    image.set_skin_path("root/resource");
    EXPECT_EQ(image.skin_path(), "root/resource");
    EXPECT_EQ(image.image(), app.mResourceManager->GetImage("root/resource").GetImage());
}

} // namespace
} // namespace tarvo::vexlo
