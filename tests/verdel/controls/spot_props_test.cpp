/*
 * Checks text and image spots that are bound to a node of the language properties. Each test
 * writes properties under a path of its own, builds a prop on the shared parent control and
 * compares the spot with the node. Further writes then show that the spot follows the node without
 * being rebuilt. Building a prop also fills in defaults for properties the node lacks. The link
 * lasts as long as the prop, while the spot itself can be kept longer through its shared pointer.
 */
#include <gtest/gtest.h>

#include "vexlo/gui/control.h"
#include "verdel/controls/hud_environment.h"
#include "verdel/controls/image_spot_prop.h"
#include "verdel/controls/text_spot_prop.h"
#include "vexlo/support/fixed_width_font.h"

namespace tarvo::verdel {
namespace {

struct SpotPropsTest : ::testing::Test {
    SpotPropsTest() { hud.install(); }
    HudEnvironment hud;
    // Declared after the environment, so it is destroyed before it.
    vexlo::Control parent;
};

// Where the font drew each line of the spot's text, as "x,y text alpha".
std::vector<std::string> drawn_lines(TextSpotProp& prop, FixedWidthFont& font) {
    // The font collects lines over all draws; clearing it first leaves just those of this one.
    font.drawn.clear();
    Kavo::MemoryImage target;
    target.Create(200, 100);
    Kavo::Graphics g(&target);
    prop.spot().draw(&g);
    return font.drawn;
}

TEST_F(SpotPropsTest, TextAlignmentFollowsTheAlignPropertyAtRunTime) {
    const std::string path = "root/panel/title";
    HudEnvironment::set_language(path, "dimensions", "100; 40");
    TextSpotProp prop(parent, path, "common");
    // The test never set this property: building the prop wrote the default into the node.
    EXPECT_EQ(HudEnvironment::language_value(path, "align"), "left");
    FixedWidthFont font;
    prop.spot().set_font(&font);
    prop.spot().set_text(L"ab");
    ASSERT_EQ(drawn_lines(prop, font).size(), 1u);
    const std::string left = drawn_lines(prop, font)[0];
    // The part before the first comma is the x at which the line was drawn.
    EXPECT_EQ(left.substr(0, left.find(',')), "0");

    HudEnvironment::set_language(path, "align", "center");
    const std::string centred = drawn_lines(prop, font)[0];
    EXPECT_EQ(centred.substr(0, centred.find(',')), "40"); // (100 - 20) / 2

    HudEnvironment::set_language(path, "align", "right"); // anything else is left
    const std::string other = drawn_lines(prop, font)[0];
    EXPECT_EQ(other.substr(0, other.find(',')), "0");
}

TEST_F(SpotPropsTest, GeometryAndColourComeFromTheNodeAndFollowItsChanges) {
    const std::string path = "root/panel/price";
    HudEnvironment::set_language(path, "position", "5; 6");
    HudEnvironment::set_language(path, "dimensions", "70; 20");
    TextSpotProp prop(parent, path, "common");
    EXPECT_EQ(prop.spot().position(), math::Point2<int>(5, 6));
    EXPECT_EQ(prop.spot().dimensions(), math::Dimensions2<int>(70, 20));
    EXPECT_EQ(prop.spot().color(), Kavo::Color(0, 0, 0));
    // The default black is written back to the node with its alpha.
    EXPECT_EQ(HudEnvironment::language_value(path, "color"), "0; 0; 0; 255");
    EXPECT_EQ(HudEnvironment::language_value(path, "font"), "");
    EXPECT_EQ(prop.spot_holder().get(), &prop.spot());

    // Three components are accepted as well; alpha is then 255.
    HudEnvironment::set_language(path, "color", "10; 20; 30");
    EXPECT_EQ(prop.spot().color(), Kavo::Color(10, 20, 30, 255));
    HudEnvironment::set_language(path, "position", "7; 8");
    EXPECT_EQ(prop.spot().position(), math::Point2<int>(7, 8));
}

TEST_F(SpotPropsTest, APositionOnlySpotKeepsItsOwnSize) {
    const std::string path = "root/panel/count";
    HudEnvironment::set_language(path, "position", "3; 4");
    HudEnvironment::set_language(path, "dimensions", "90; 30");
    // The last argument binds the position alone. The node's dimensions are ignored both now and
    // when they change later.
    TextSpotProp prop(parent, path, "common", true);
    EXPECT_EQ(prop.spot().position(), math::Point2<int>(3, 4));
    EXPECT_EQ(prop.spot().dimensions(), math::Dimensions2<int>(0, 0));
    HudEnvironment::set_language(path, "dimensions", "60; 10");
    EXPECT_EQ(prop.spot().dimensions(), math::Dimensions2<int>(0, 0));
}

TEST_F(SpotPropsTest, AnImageChangedAtRunTimeIsShownAtOnce) {
    hud.add_file("data/a.png", 8, 4, 0xFFFFFFFFu);
    hud.add_file("data/b.png", 5, 5, 0xFFFFFFFFu);
    const std::string path = "root/panel/icon";
    ImageSpotProp prop(parent, path, "common");
    EXPECT_EQ(HudEnvironment::language_value(path, "image"), "");
    EXPECT_EQ(prop.spot().image(), nullptr);
    HudEnvironment::set_language(path, "image", "data/a.png");
    // Fatal, because the image is measured on the next line.
    ASSERT_NE(prop.spot().image(), nullptr);
    EXPECT_EQ(prop.spot().image_dimensions(), math::Dimensions2<int>(8, 4));
    HudEnvironment::set_language(path, "image", "data/b.png");
    EXPECT_EQ(prop.spot().image_dimensions(), math::Dimensions2<int>(5, 5));
    HudEnvironment::set_language(path, "image", "data/missing.png");
    // A file that cannot be found clears the spot; the previous picture does not stay.
    EXPECT_EQ(prop.spot().image(), nullptr);
    HudEnvironment::set_language(path, "dimensions", "11; 12");
    EXPECT_EQ(prop.spot().dimensions(), math::Dimensions2<int>(11, 12));
}

TEST_F(SpotPropsTest, BindingsEndWithTheirObject) {
    const std::string path = "root/panel/gone";
    // Declared outside the inner block so that the spot outlives the prop that made it.
    std::shared_ptr<vexlo::TextSpot> spot;
    {
        TextSpotProp prop(parent, path, "common");
        spot = prop.spot_holder();
    }
    // The spot lives on; changes no longer reach it (nor a destroyed binding).
    HudEnvironment::set_language(path, "color", "1; 2; 3");
    HudEnvironment::set_language(path, "position", "9; 9");
    // Both values are still the defaults from the time the prop was built, as the node had neither
    // property then.
    EXPECT_EQ(spot->color(), Kavo::Color(0, 0, 0));
    EXPECT_EQ(spot->position(), math::Point2<int>(0, 0));
}

} // namespace
} // namespace tarvo::verdel
