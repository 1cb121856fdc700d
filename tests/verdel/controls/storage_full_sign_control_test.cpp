/*
 * Checks a HUD sign that is set up from properties and can blink. The fixture registers picture
 * files and writes the sign's position and image before a sign is built, since the constructor
 * takes them from there. Later property edits reach the live sign. Blinking runs on the time
 * passed to update, so the tests feed fixed steps and compare the visibility after each one as a
 * string of letters.
 */
#include "verdel/controls/storage_full_sign_control.h"

#include <gtest/gtest.h>

#include "kavo/graphics/graphics.h"
#include "verdel/controls/hud_environment.h"
#include "verdel/controls/recorded_calls.h"

namespace tarvo::verdel {
namespace {

const std::string sign_path = "root/locations/location_1/farm/no_water_sign";

struct StorageFullSignTest : ::testing::Test {
    StorageFullSignTest() {
        hud.add_file("data/signs/no_water", 64, 48, 0xFFFFFFFFu);
        hud.add_file("data/signs/small", 32, 40, 0xFFFFFFFFu);
        hud.install();
        HudEnvironment::set_common(sign_path, "position", "300; 200");
        HudEnvironment::set_common(sign_path, "image", "data/signs/no_water");
    }
    HudEnvironment hud{"<root/>", R"(<root><common no_water_sign="No water!"/></root>)"};
};

// The visibility after each of `steps` updates of 0.15 s.
std::string blink(StorageFullSignControl& sign, int steps) {
    std::string shown;
    for (int i = 0; i < steps; ++i) {
        sign.update(0.15f);
        shown += sign.is_visible() ? 'v' : 'h';
    }
    return shown;
}

TEST_F(StorageFullSignTest, TheSignTakesItsPlacePictureAndText) {
    StorageFullSignControl sign("location_1", "no_water_sign");
    EXPECT_EQ(sign.position(), math::Point2<int>(300, 200));
    EXPECT_EQ(sign.dimensions(), math::Dimensions2<int>(64, 48));
    // The fixture sets no dimensions; the sign writes its picture's size back into the property.
    EXPECT_EQ(HudEnvironment::common_value(sign_path, "dimensions"), "64; 48");
    EXPECT_EQ(sign.text().spot().text(), L"No water!");
    EXPECT_TRUE(sign.is_visible());
    KavoTest::RecordingImage target(400, 300);
    Kavo::Graphics g(&target);
    sign.on_draw(g);
    // Drawing uses the sign's own coordinates: the picture lands at 0,0 although the sign stands
    // at (300, 200).
    EXPECT_EQ(call_summaries(target), (std::vector<std::string>{"Blt 0,0 (0,0,64,48)"}));

    // A new picture resizes the sign; no picture leaves the size.
    HudEnvironment::set_common(sign_path, "image", "data/signs/small");
    EXPECT_EQ(sign.picture()->GetWidth(), 32);
    EXPECT_EQ(sign.dimensions(), math::Dimensions2<int>(32, 40));
    HudEnvironment::set_common(sign_path, "image", "");
    EXPECT_EQ(sign.picture(), nullptr);
    EXPECT_EQ(sign.dimensions(), math::Dimensions2<int>(32, 40));
}

TEST_F(StorageFullSignTest, SixTogglesEndVisible) {
    StorageFullSignControl sign("location_1", "no_water_sign");
    EXPECT_EQ(blink(sign, 2), "vv"); // steady before any blink
    // Hidden first, so the next check proves that starting a blink shows the sign at once.
    sign.hide();
    sign.start_blinking();
    EXPECT_TRUE(sign.is_visible());
    // One toggle per 0.15 s step: h v h v h v are the six, and the last two steps stay visible.
    EXPECT_EQ(blink(sign, 8), "hvhvhvvv");
}

TEST_F(StorageFullSignTest, ARestartDuringABlinkShowsTheSignAndBlinksSixTimesAgain) {
    StorageFullSignControl sign("location_1", "no_water_sign");
    sign.start_blinking();
    EXPECT_EQ(blink(sign, 3), "hvh");
    sign.update(0.1f); // part of a period
    EXPECT_FALSE(sign.is_visible());
    sign.start_blinking();
    EXPECT_TRUE(sign.is_visible());
    EXPECT_EQ(blink(sign, 7), "hvhvhvv");
}

} // namespace
} // namespace tarvo::verdel
