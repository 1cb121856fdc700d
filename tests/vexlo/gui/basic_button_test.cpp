/*
 * Checks how a button turns cursor moves, presses and releases into hover, selection, sounds,
 * clicks and cursor changes. Most cases hand events straight to the button through the fixture's
 * move, press and release, optionally marked as already taken by another control. Hover and
 * selection are separate states, and a click needs a release while both hold, unless the selection
 * is made by code. State sounds and clicks land in one list, so their order can be compared. The
 * last case sends window messages through the screen system instead.
 */
#include "vexlo/gui/basic_button.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kavo/graphics/memory_image.h"
#include "kavo/widgets/widget_manager.h"
#include "platform/window_messages.h"
#include "support/raw_file.h"
#include "vexlo/gui/control_impl.h"
#include "vexlo/gui/input.h"
#include "vexlo/support/gui_test_app.h"
#include "vexlo/support/installed_skin.h"
#include "vexlo/support/screen_fixture.h"

namespace tarvo::vexlo {
namespace {

using Strings = std::vector<std::string>;

// A 20 x 20 button at (10, 10) whose sounds are "s\<state>".
const char* const skin_xml = R"(<root>
  <button position="10,10" dimensions="20,20"><sound path="s/%state%"/></button>
  <silent position="10,10" dimensions="20,20"/>
  <masked position="10,10" dimensions="20,20"><sound path="s/%state%"/></masked>
</root>)";

// A transparent pixel at (1, 0) of a 2 x 2 mask.
const std::vector<uint32_t> mask_pixels = {0xFF000000u, 0x00000000u, 0x01000000u, 0xFF000000u};

class BasicButtonTest : public ::testing::Test {
public:
    BasicButtonTest() {
        set_data_folder("");
        // The image id is the skin path of the masked button followed by "/input_mask", which ties
        // the mask to that button and leaves the other two without one.
        write_raw(installed.dir / "resources.xml", R"(<ResourceManifest><Resources id="masks">
            <Image path="mask.png" id="root/masked/input_mask"/></Resources></ResourceManifest>)");
        app.add_picture("mask.png", 2, 2, mask_pixels);
        app.mResourceManager->ParseResourcesFile(installed.dir / "resources.xml");
        app.mResourceManager->LoadResources("masks");
        create_skin();
        button = std::make_unique<BasicButton>(root, "root/button");
        // The button takes its place, size and sound from the skin, so it is made after
        // create_skin.
        button->set_on_click([this] {
            sounds().push_back("click");
            ++clicks;
        });
    }
    ~BasicButtonTest() override { set_data_folder("data/"); }

    Strings& sounds() { return app.sounds->loaded; }

    // The cursor moves before the event is built. Presses and releases are given no position of
    // their own, so they happen where the last move left it.
    ProcessResult move(int x, int y, Control* taker = nullptr) {
        input.set_cursor_position({x, y});
        PositionEvent event(input, {0, 0});
        return deliver(event, taker);
    }
    ProcessResult press(Control* taker = nullptr) {
        SelectPressEvent event(input);
        return deliver(event, taker);
    }
    ProcessResult release() {
        SelectReleaseEvent event(input);
        return deliver(event, nullptr);
    }
    // A taker stands for a control above that has already taken the event. Even then the button
    // must accept the event, so that it can drop its hover; the result tells whether the button
    // itself took it.
    ProcessResult deliver(events::Event& event, Control* taker) {
        event.set_taker(taker);
        EXPECT_TRUE(button->accepts_event(event).value());
        return button->process_event(event);
    }

    // Members are destroyed in reverse order, so the button goes before the input, parent control,
    // skin and application.
    GuiTestApp app;
    InstalledSkin installed{skin_xml};
    Control root;
    Input input;
    std::unique_ptr<BasicButton> button;
    int clicks = 0;
};

TEST_F(BasicButtonTest, StateSoundSequences) {
    const struct {
        const char* name;
        std::function<void(BasicButtonTest&)> act;
        // The state name replaces %state% in the skin's path, and the slash arrives as a
        // backslash: "s/%state%" becomes "s\selected".
        Strings sounds;
        int clicks;
    } cases[] = {
        {"press inside, move out, release outside",
         [](BasicButtonTest& t) {
             // Hovering plays the activation sound, which is cleared so that this row's list
             // begins with the press.
             t.move(15, 15);
             t.sounds().clear();
             t.press();
             t.move(50, 50);
             t.release();
         },
         {"s\\selected", "s\\deactivated", "s\\deselected"},
         0},
        {"press and release inside",
         [](BasicButtonTest& t) {
             t.move(15, 15);
             t.press();
             t.release();
         },
         {"s\\activated", "s\\selected", "s\\deselected", "click"},
         1},
        {"a second press while selected",
         [](BasicButtonTest& t) {
             // The second press takes the selection back and plays the deselect sound without a
             // click, so the release that follows finds nothing to end.
             t.move(15, 15);
             t.press();
             t.press();
             t.release(); // not selected any more: nothing
         },
         {"s\\activated", "s\\selected", "s\\deselected"},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Hover and selection live in the button, so each row gets a new one; the click handler
        // goes with the old button and has to be set again.
        button = std::make_unique<BasicButton>(root, "root/button");
        button->set_on_click([this] {
            sounds().push_back("click");
            ++clicks;
        });
        sounds().clear();
        clicks = 0;
        c.act(*this);
        EXPECT_EQ(sounds(), c.sounds);
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_FALSE(button->is_selected());
    }
}

TEST_F(BasicButtonTest, PressMovedOutStaysSelectedUntilTheRelease) {
    move(15, 15);
    press();
    sounds().clear();
    move(50, 50);
    EXPECT_EQ(sounds(), Strings{"s\\deactivated"});
    // Leaving ends only the hover. The selection waits for the release, which clears it but does
    // not click because the cursor is outside.
    EXPECT_TRUE(button->is_selected());
    EXPECT_FALSE(button->is_activated());
    EXPECT_EQ(button->state(), BasicButton::state_selected);
    EXPECT_TRUE(release().value()); // taken although outside
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button->state(), BasicButton::state_normal);
}

TEST_F(BasicButtonTest, TakenEventsDeactivateAndAreNotTaken) {
    Control upper;
    EXPECT_TRUE(move(15, 15).value());
    EXPECT_EQ(button->state(), BasicButton::state_activated);
    sounds().clear();
    // (16, 16) is still inside the button; it is the taker that ends the hover.
    EXPECT_FALSE(move(16, 16, &upper).value());
    EXPECT_EQ(sounds(), Strings{"s\\deactivated"});
    EXPECT_FALSE(press(&upper).value());
    EXPECT_FALSE(button->is_selected());
    // A release while not selected does nothing.
    EXPECT_FALSE(release().value());
    // Neither the taken press nor the release added a sound.
    EXPECT_EQ(sounds(), Strings{"s\\deactivated"});
}

TEST_F(BasicButtonTest, OnlyCursorEventsAreAccepted) {
    KeyPressEvent key(input, 13, false);
    EXPECT_FALSE(button->accepts_event(key).value());
    EXPECT_FALSE(button->process_event(key).value());
    // Accepting and taking are separate answers: the wheel event is let through to the button,
    // which then leaves it for others.
    WheelEvent wheel(input, 120);
    EXPECT_TRUE(button->accepts_event(wheel).value());
    EXPECT_FALSE(button->process_event(wheel).value());
}

TEST_F(BasicButtonTest, ActivateHandlerAndTooltipFollowTheHover) {
    std::vector<bool> told;
    button->set_on_activate([&told](bool in) { told.push_back(in); });
    auto tip = std::make_shared<Control>();
    button->set_tooltip(tip);
    // A tooltip that is set is handed out only while the button is hovered.
    EXPECT_EQ(button->tooltip(), nullptr);
    move(15, 15);
    move(16, 16); // still inside: no second activation
    EXPECT_EQ(button->tooltip(), tip);
    move(0, 0);
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    EXPECT_EQ(button->tooltip(), nullptr);
}

TEST_F(BasicButtonTest, ProgrammaticSelectionClicksAtOnce) {
    button->set_selected(true);
    button->set_selected(true); // equal: nothing
    // Selecting by code clicks right after the select sound, with no release to wait for;
    // deselecting plays its sound and does not click.
    EXPECT_EQ(sounds(), (Strings{"s\\selected", "click"}));
    button->deselect();
    EXPECT_EQ(sounds(), (Strings{"s\\selected", "click", "s\\deselected"}));
    button->disable();
    EXPECT_EQ(button->state(), BasicButton::state_disabled);
}

// The handler deletes the button while its process_event is still running, so after the click that
// method must not touch a member again, yet it still has to report the release as taken.
TEST_F(BasicButtonTest, AClickHandlerMayDestroyTheButton) {
    button->set_on_click([this] { button.reset(); });
    move(15, 15);
    press();
    EXPECT_TRUE(release().value());
    EXPECT_EQ(button, nullptr);
}

TEST_F(BasicButtonTest, SkinMaskAndFingerCursor) {
    EXPECT_TRUE(button->impl()->mDoFinger);
    button = std::make_unique<BasicButton>(root, "root/masked");
    // The skin's 2 x 2 mask at the button's corner: alpha 0 misses, alpha 1 hits, outside the mask misses.
    EXPECT_TRUE(button->contains_point({10, 10}));
    EXPECT_FALSE(button->contains_point({11, 10}));
    EXPECT_TRUE(button->contains_point({10, 11}));
    EXPECT_FALSE(button->contains_point({15, 15}));
    // Hovering follows the mask too: a move onto the transparent pixel neither activates the
    // button nor is taken.
    EXPECT_FALSE(move(11, 10).value());
    EXPECT_FALSE(button->is_activated());

    // Without a mask the rectangle counts; a button without a "/sound" path is silent.
    BasicButton silent(root, "root/silent");
    EXPECT_TRUE(silent.contains_point({15, 15}));
    EXPECT_TRUE(silent.sound().empty());
    const std::unique_ptr<Kavo::DDImage> mask(app.GetImage("mask.png", true, 0));
    silent.set_input_mask(copy_as_mask(*mask));
    EXPECT_FALSE(silent.contains_point({11, 10}));
    silent.play_state_sound("selected");
    // The list is still empty from the start, so the missed move on the masked button played
    // nothing either.
    EXPECT_TRUE(sounds().empty());
}

TEST_F(BasicButtonTest, HandCursorIsSetOnceOnEnteringAndOnceOnLeaving) {
    button->use_hand_cursor();
    // With its own hand cursor the button gives up the framework's finger flag, so only one of
    // them sets the cursor.
    EXPECT_FALSE(button->impl()->mDoFinger);
    move(15, 15);
    EXPECT_EQ(app.GetCursor(), 1);
    app.SetCursor(5); // someone else's cursor: the button does not set the hand again
    move(16, 16);
    EXPECT_EQ(app.GetCursor(), 5);
    move(50, 50);
    EXPECT_EQ(app.GetCursor(), 0);
    app.SetCursor(7);
    // The cursor was already outside, so this move is no second leaving and must not reset the 7.
    move(51, 51);
    EXPECT_EQ(app.GetCursor(), 7);
    // A taken position event leaves the cursor alone.
    Control upper;
    move(15, 15, &upper);
    EXPECT_EQ(app.GetCursor(), 7);

    // Without use_hand_cursor the button sets nothing: the framework shows the hand while the mouse is over it.
    Control top;
    BasicButton plain(top, "root/silent");
    EXPECT_EQ(app.GetCursor(), 7); // the finger flag alone changes no cursor
    input.set_cursor_position({15, 15});
    PositionEvent event(input, {0, 0});
    plain.process_event(event);
    EXPECT_EQ(app.GetCursor(), 7);
    // Only a widget manager acts on the finger flag, so the hand appears once the mouse move goes
    // through it and not through process_event.
    Kavo::WidgetManager widgets(&app);
    widgets.AddWidget(top.impl());
    widgets.MouseMove(15, 15);
    EXPECT_EQ(app.GetCursor(), 1);
    widgets.MouseMove(50, 50);
    EXPECT_EQ(app.GetCursor(), 0);
    widgets.RemoveWidget(top.impl());
}

// Through the screen system's delivery: a control above the button that
// takes every event leaves the button neither hovered nor pressed.
class ButtonOnScreenTest : public BasicButtonTest, public ScreenFixture {};

TEST_F(ButtonOnScreenTest, AnUpperControlThatTakesTheEventsWins) {
    TraceScreen screen(system, "screen", ScreenFixture::trace);
    system.push_screen(&screen);
    step();
    button = std::make_unique<BasicButton>(screen.control(), "root/button");
    send(platform::WM_MOUSEMOVE, 0, point(15, 15));
    EXPECT_TRUE(button->is_activated());
    // Made after the button on the same parent, this control gets events first, and with takes set
    // it keeps them from the button.
    TraceControl upper(screen.control(), ScreenFixture::trace, "upper");
    upper.takes = true;
    send(platform::WM_MOUSEMOVE, 0, point(16, 16));
    EXPECT_FALSE(button->is_activated());
    send(platform::WM_LBUTTONDOWN, 0, point(16, 16));
    EXPECT_FALSE(button->is_selected());
    EXPECT_EQ(sounds(), (Strings{"s\\activated", "s\\deactivated"}));
    // The button is a fixture member and would outlive the local screen whose control is its
    // parent, so it is destroyed here first.
    button.reset();
}

} // namespace
} // namespace tarvo::vexlo
