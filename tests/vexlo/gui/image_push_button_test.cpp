/*
 * Tests which picture an image button holds and which one it draws as it is hovered, pressed,
 * checked and disabled. Each state has a picture of its own colour, so one drawn pixel tells which
 * picture was used, while current_image() tells which one the button has chosen. The two can
 * differ: the disabled picture is put in at drawing time, and the chosen one changes only on
 * certain events. Mouse moves, presses and releases come from a shared helper that sends events to
 * the button.
 */
#include "vexlo/gui/image_push_button.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vexlo/support/button_events.h"
#include "vexlo/support/drawn_pixels.h"
#include "vexlo/support/skin_resources.h"

namespace tarvo::vexlo {
namespace {

// 20 x 20 buttons at (10, 10).
const char* const image_push_button_skin_xml = R"(<root>
  <push position="10,10" dimensions="20,20"/>
  <check position="10,10" dimensions="20,20"/>
  <bare position="10,10" dimensions="20,20"/>
</root>)";

// Unchecked states differ in the red byte and checked ones in the green byte, so a wrong colour
// also shows which picture was taken instead.
const std::vector<std::pair<std::string, uint32_t>> state_colours = {
    {"normal", 0xFF100000u},          {"active", 0xFF200000u},          {"selected", 0xFF300000u},
    {"disabled", 0xFF400000u},        {"checked-normal", 0xFF001000u},  {"checked-active", 0xFF002000u},
    {"checked-selected", 0xFF003000u}, {"checked-disabled", 0xFF004000u},
};

class ImageButtonTest : public ::testing::Test, public ButtonEvents {
protected:
    ImageButtonTest() {
        for (const auto& [state, colour] : state_colours) {
            skin.add_image("root/push/" + state, 4, 4, colour);
            skin.add_image("root/check/" + state, 4, 4, colour);
        }
        // The bare entry has this single picture, so every other state of its button has nothing
        // to show.
        skin.add_image("root/bare/checked-disabled", 4, 4, 0xFF004000u);
        skin.install();
    }

    // The colour drawn at (2, 2) of the button.
    static uint32_t drawn(Control& button) { return drawn_pixels(button, 20, 20)[2 * 20 + 2]; }

    // Declared before root, so the skin is still there when root is destroyed.
    SkinResources skin{image_push_button_skin_xml};
    Control root;
};

TEST_F(ImageButtonTest, PushButtonImagesFollowHoverAndPress) {
    ImagePushButton button(root, "root/push");
    EXPECT_TRUE(button.is_push_button());
    Skin& main = *vexlo::skin();
    EXPECT_EQ(button.current_image(), main.find_image("root/push/normal"));
    EXPECT_TRUE(same_colour(drawn(button), 0xFF100000u));
    // The button covers 10 to 30 in both directions, so (15, 15) is inside it and (100, 100), used
    // further down, is outside.
    move(button, 15, 15);
    EXPECT_EQ(button.current_image(), main.find_image("root/push/active"));
    press(button);
    EXPECT_EQ(button.current_image(), main.find_image("root/push/selected"));
    EXPECT_TRUE(same_colour(drawn(button), 0xFF300000u)); // stretched: 4 x 4 over 20 x 20
    release(button);
    EXPECT_EQ(button.current_image(), main.find_image("root/push/active"));
    // Leaving with the button held shows the normal picture, but the press is remembered, and
    // coming back shows the selected one again.
    press(button);
    move(button, 100, 100);
    EXPECT_EQ(button.current_image(), main.find_image("root/push/normal"));
    move(button, 15, 15);
    EXPECT_EQ(button.current_image(), main.find_image("root/push/selected")); // still pressed
    release(button);

    button.disable();
    EXPECT_TRUE(same_colour(drawn(button), 0xFF400000u));
    // The cursor is still over the button after the release, so the picture beneath the disabled
    // one is the active one.
    button.set_disabled_image(nullptr);
    EXPECT_TRUE(same_colour(drawn(button), 0xFF200000u)); // the current image without one
}

TEST_F(ImageButtonTest, PushButtonWithAnEmptyPathDrawsOnlyWhatIsSet) {
    ImagePushButton button(root, "");
    EXPECT_EQ(button.current_image(), nullptr);
    // An empty path brings neither pictures nor geometry, so the size has to be set by hand before
    // drawing means anything.
    button.set_dimensions({20, 20});
    EXPECT_EQ(drawn(button), 0u);
    Kavo::Image* picture = vexlo::skin()->find_image("root/push/active");
    button.set_normal_image(picture);
    EXPECT_EQ(button.current_image(), picture);
    EXPECT_TRUE(same_colour(drawn(button), 0xFF200000u));
    // Moves the button under the point used next; at (0, 0) it would also contain (15, 15), but
    // this matches the other tests.
    button.set_position({10, 10});
    move(button, 15, 15); // no active image: nothing while hovered
    EXPECT_EQ(drawn(button), 0u);
}

TEST_F(ImageButtonTest, EveryClickTogglesTheCheckAndTellsTheHandlerOnce) {
    ImageCheckButton button(root, "root/check");
    EXPECT_FALSE(button.is_push_button());
    std::vector<bool> told;
    button.set_on_check([&](bool checked) { told.push_back(checked); });
    move(button, 15, 15);
    // The cursor stays in place between the clicks, so each press and release pair must toggle by
    // itself: on, off, on.
    for (int i = 0; i < 3; ++i) {
        press(button);
        release(button);
    }
    EXPECT_EQ(told, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(button.is_checked());
    // Right after a click the pressed look stays until the cursor leaves.
    EXPECT_EQ(button.current_image(), vexlo::skin()->find_image("root/check/checked-selected"));
    move(button, 100, 100);
    EXPECT_EQ(button.current_image(), vexlo::skin()->find_image("root/check/checked-normal"));

    // Setting the state it already has tells the handler nothing. A real change made by code, as
    // in the next call, is reported just like a click.
    button.set_checked(true);
    EXPECT_EQ(told.size(), 3u);
    button.set_checked(false);
    EXPECT_EQ(told, (std::vector<bool>{true, false, true, false}));
}

TEST_F(ImageButtonTest, CheckButtonImageChoice) {
    // A push button drops its pressed look outside, but a check button keeps it, so
    // pressed_outside expects the same picture as pressed.
    enum Pose { normal, hovered, pressed, pressed_outside, disabled };
    const struct {
        bool checked;
        Pose pose;
        const char* image;
    } cases[] = {
        {true, disabled, "checked-disabled"}, {true, pressed, "checked-selected"},
        {true, pressed_outside, "checked-selected"}, {true, hovered, "checked-active"},
        {true, normal, "checked-normal"},     {false, disabled, "disabled"},
        {false, pressed, "selected"},         {false, pressed_outside, "selected"},
        {false, hovered, "active"},           {false, normal, "normal"},
    };
    // A new button for each case keeps hover and press from leaking into the next one.
    for (const auto& c : cases) {
        ImageCheckButton button(root, "root/check");
        button.set_checked(c.checked);
        if (c.pose != normal && c.pose != disabled)
            move(button, 15, 15);
        if (c.pose == pressed || c.pose == pressed_outside)
            press(button);
        if (c.pose == pressed_outside)
            move(button, 100, 100);
        // disable() alone does not choose a new picture. Flipping the check and flipping it back
        // makes the button choose twice while disabled, and it ends with the wanted check state.
        if (c.pose == disabled) {
            button.disable();
            button.set_checked(!c.checked);
            button.set_checked(c.checked);
        }
        EXPECT_EQ(button.current_image(), vexlo::skin()->find_image(std::string("root/check/") + c.image))
            << c.checked << " " << c.pose;
    }
}

TEST_F(ImageButtonTest, ADisabledCheckButtonDrawsTheUncheckedDisabledImage) {
    ImageCheckButton button(root, "root/check");
    button.set_checked(true);
    button.disable();
    // Drawing a disabled button takes the "disabled" picture whatever the check state, here
    // 0xFF400000 and not the checked 0xFF004000.
    EXPECT_TRUE(same_colour(drawn(button), 0xFF400000u));

    // Without "/disabled" the current image shows: checked-disabled only after
    // a change while disabled.
    ImageCheckButton bare(root, "root/bare");
    bare.set_checked(true);
    bare.disable();
    // The current picture was chosen before disabling, as "checked-normal", which this entry
    // lacks, so nothing is drawn.
    EXPECT_EQ(drawn(bare), 0u);
    bare.set_checked(false);
    bare.set_checked(true);
    EXPECT_TRUE(same_colour(drawn(bare), 0xFF004000u));
}

} // namespace
} // namespace tarvo::vexlo
