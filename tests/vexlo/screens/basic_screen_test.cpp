/*
 * Drives BasicScreen through a ScreenSystem and checks its hooks, its shade, its opening effect
 * and its input. Tests push or pop screens, call step() to let the system update, and then compare
 * the shared trace, into which the screens and effects write their calls in order. The widget
 * manager's top-level list shows the other half: a screen contributes its shade and, above it, its
 * root control. The last part runs one script of screen changes twice and compares the drawn
 * frames pixel by pixel.
 */
#include "vexlo/screens/basic_screen.h"

#include <stdexcept>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kavo/app/kavo_app_base.h"
#include "platform/window_messages.h"
#include "vexlo/gui/control_impl.h"
#include "vexlo/gui/static_fill_rect.h"
#include "vexlo/support/screen_fixture.h"

namespace tarvo::vexlo {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The screen system, the widget manager, the trace and the step, draw and send helpers come from
// ScreenFixture.
class BasicScreenTest : public ::testing::Test, public ScreenFixture {
protected:
    // The top-level controls of the widget manager, bottom first.
    std::vector<Control*> top_level() const {
        std::vector<Control*> controls;
        for (Kavo::Widget* widget : widgets.mWidgets)
            controls.push_back(Control::owner_of(widget));
        return controls;
    }
    // A screen's shade: the last fill below its root.
    StaticFillRect* shade_of(BasicScreen& screen) const {
        // Walks upwards and remembers the latest fill. With A's shade, A's root, B's shade, B's
        // root in the list, a search for B first holds A's shade, then replaces it with B's before
        // reaching B's root.
        StaticFillRect* shade = nullptr;
        for (Control* control : top_level()) {
            // Tested before the cast, so the root is never taken for its own shade.
            if (control == &screen.control())
                return shade;
            if (auto* fill = dynamic_cast<StaticFillRect*>(control))
                shade = fill;
        }
        // The root is not in the widget tree, for example before the push or after the pop.
        return nullptr;
    }

    // When a screen is made matters: its shade alpha depends on the modal screens open at that
    // moment.
    std::unique_ptr<TraceScreen> make(const std::string& name) {
        return std::make_unique<TraceScreen>(system, name, trace);
    }
};

TEST_F(BasicScreenTest, ShadeAlphaIsFixedByTheModalScreensOpenAtConstruction) {
    auto first = make("A");
    system.push_modal_screen(first.get());
    // The step lets the push take effect, so the next screen is built with one modal screen open.
    step();
    auto second = make("B");
    system.push_modal_screen(second.get());
    step();
    auto third = make("C");
    EXPECT_FLOAT_EQ(first->shade_alpha(), 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(second->shade_alpha(), 64.0f / 255.0f);
    // The alpha is 128 divided by the open modal screens plus one, in whole numbers: 128 / 1 =
    // 128, 128 / 2 = 64, 128 / 3 = 42.
    EXPECT_FLOAT_EQ(third->shade_alpha(), 42.0f / 255.0f);
    EXPECT_EQ(shade_of(*second)->color().mAlpha, 64);
    // Pushing does not change it.
    system.push_modal_screen(third.get());
    step();
    EXPECT_FLOAT_EQ(third->shade_alpha(), 42.0f / 255.0f);
    EXPECT_EQ(system.modal_count(), 3);

    third->set_shade_alpha(0.5f);
    EXPECT_EQ(shade_of(*third)->color().mAlpha, 128);
    // The alpha is kept as a whole number from 0 to 255, so 0.5 is stored as 128 and read back as
    // 128 / 255, slightly more than was set.
    EXPECT_FLOAT_EQ(third->shade_alpha(), 128.0f / 255.0f);
    EXPECT_EQ(shade_of(*third)->size(), math::Dimensions2<int>(800, 600));
}

TEST_F(BasicScreenTest, PushAndPopRunTheHooksAroundTheWidgetTree) {
    auto a = make("A");
    auto b = make("B");
    system.push_screen(a.get());
    step();
    EXPECT_THAT(trace, ElementsAre("A before attach", "A after attach", "A show", "A activate"));
    // A normal screen's shade lies under its root and stays hidden.
    EXPECT_THAT(top_level(), ElementsAre(shade_of(*a), &a->control()));
    EXPECT_FALSE(shade_of(*a)->is_visible());
    EXPECT_TRUE(a->control().is_visible());
    EXPECT_EQ(a->control().impl()->mWidgetFlagsMod.mAddFlags, 63);
    Control child;
    a->control().add_child(child);
    EXPECT_TRUE(child.is_on_top_screen());

    trace.clear();
    system.push_modal_screen(b.get());
    step();
    // A modal push hides A without deactivating it, unlike the normal push at the end of this
    // test.
    EXPECT_THAT(trace, ElementsAre("A hide", "B before attach", "B after attach", "B show", "B activate"));
    EXPECT_TRUE(shade_of(*b)->is_visible());
    EXPECT_EQ(system.modal_count(), 1);
    EXPECT_FALSE(child.is_on_top_screen());
    // Under a modal screen A stays drawn.
    EXPECT_EQ(a->control().impl()->mWidgetFlagsMod.mRemoveFlags, 0);

    trace.clear();
    system.pop_screen();
    step();
    // A gets only "show" back. It was never deactivated, so there is no second "A activate".
    EXPECT_THAT(trace, ElementsAre("B deactivate", "B hide", "B after detach", "B detach done", "A show"));
    EXPECT_EQ(system.modal_count(), 0);
    EXPECT_THAT(top_level(), ElementsAre(shade_of(*a), &a->control()));

    trace.clear();
    system.push_screen(b.get());
    step();
    // The same screen pushed normally now deactivates A as well, and B's own shade stays hidden.
    EXPECT_THAT(trace,
                ElementsAre("A deactivate", "A hide", "B before attach", "B after attach", "B show", "B activate"));
    // Under a normal screen the flags are removed from A's root, where under the modal one
    // mRemoveFlags stayed 0.
    EXPECT_EQ(a->control().impl()->mWidgetFlagsMod.mRemoveFlags, 63);
    EXPECT_FALSE(shade_of(*b)->is_visible());
}

TEST_F(BasicScreenTest, AModalRootIsCentredWhenShown) {
    auto a = make("A");
    a->control().set_dimensions({201, 101});
    system.push_modal_screen(a.get());
    step();
    // Odd sizes show the rounding on the 800 by 600 screen: (800 - 201) / 2 = 299.5 gives 300 and
    // (600 - 101) / 2 = 249.5 gives 250.
    EXPECT_EQ(a->control().position(), math::Point2<int>(300, 250));
}

TEST_F(BasicScreenTest, AModalScreenPushedAgainNormallyLeavesTheModalCount) {
    auto a = make("A");
    auto b = make("B");
    system.push_modal_screen(a.get());
    system.push_screen(b.get());
    // A is already on the stack as a modal screen; this push, made before a step has run, turns it
    // into a normal one.
    system.push_screen(a.get());
    step();
    EXPECT_EQ(system.modal_count(), 0);
    system.pop_all_screens();
    step();
    EXPECT_EQ(system.modal_count(), 0);
    // A new screen's alpha confirms the count: with no modal screen open it is the full 128.
    EXPECT_FLOAT_EQ(make("C")->shade_alpha(), 128.0f / 255.0f);

    system.push_modal_screen(a.get());
    step();
    EXPECT_EQ(system.modal_count(), 1);
    // A destroyed modal screen counts no more.
    a.reset();
    // The count drops at once, without waiting for a step; the step below then finds the stack
    // empty.
    EXPECT_EQ(system.modal_count(), 0);
    step();
    EXPECT_TRUE(system.is_empty());
}

TEST_F(BasicScreenTest, AnEffectKeepsTheScreenHiddenUntilItsStepAnswersFalse) {
    auto a = make("A");
    // The last argument is how many steps ask for more: with 1 the first step goes on and the
    // second one ends the effect.
    a->effect = std::make_unique<CountingEffect>(*a, trace, 1);
    system.push_modal_screen(a.get());
    step();
    // The show and activate hooks run at once, even though the root and shade stay invisible until
    // the effect ends.
    EXPECT_THAT(trace, ElementsAre("A before attach", "A after attach", "effect start", "A show", "A activate"));
    EXPECT_FALSE(a->control().is_visible());
    EXPECT_FALSE(shade_of(*a)->is_visible());
    EXPECT_TRUE(a->effect->is_running());
    // The effect control lies over the root.
    EXPECT_EQ(top_level().back(), a->effect->control());

    // Steps without a drawn frame do not advance it; the effect control takes all input.
    trace.clear();
    step();
    step();
    send(platform::WM_KEYDOWN, platform::VK_RETURN);
    send(platform::WM_LBUTTONDOWN);
    EXPECT_THAT(trace, IsEmpty());

    // Two drawn frames followed by two steps advance the effect once, so drawn frames are not
    // saved up.
    draw_frame();
    draw_frame();
    step();
    step();
    EXPECT_THAT(trace, ElementsAre("effect step"));
    EXPECT_FALSE(a->control().is_visible());

    draw_frame();
    step();
    // The second effect step ends it: the effect finishes first, then the screen's own hook runs,
    // and both root and shade become visible.
    EXPECT_THAT(trace, ElementsAre("effect step", "effect step", "effect finish", "A effect finished"));
    EXPECT_TRUE(a->control().is_visible());
    EXPECT_TRUE(shade_of(*a)->is_visible());
    EXPECT_FALSE(a->effect->is_running());
    EXPECT_EQ(top_level().back(), &a->control());
}

// A demo's replay draws at other moments than its recording: there the effect steps without frames.
TEST_F(BasicScreenTest, WhileADemoPlaysTheEffectStepsWithoutDrawnFrames) {
    Kavo::KavoAppBase app;
    // Set before the first step, because the effect reads no drawn frames in this test:
    // draw_frame() is never called.
    app.mPlayingDemo = true;
    auto a = make("A");
    a->effect = std::make_unique<CountingEffect>(*a, trace, 1);
    system.push_modal_screen(a.get());
    step();
    step();
    // Two system steps cover everything, including the one that attaches the screen.
    EXPECT_THAT(trace, ElementsAre("A before attach", "A after attach", "effect start", "A show", "A activate",
                                   "effect step", "effect step", "effect finish", "A effect finished"));
    EXPECT_TRUE(a->control().is_visible());
}

TEST_F(BasicScreenTest, CoveringStopsAnEffectWithoutTheFinishedHook) {
    auto a = make("A");
    auto b = make("B");
    // Too many steps to run out here, so only the covering screen can end the effect.
    a->effect = std::make_unique<CountingEffect>(*a, trace, 100);
    system.push_screen(a.get());
    step();
    trace.clear();
    system.push_screen(b.get());
    step();
    // "effect finish" comes before A is deactivated, and "A effect finished" does not appear at
    // all.
    EXPECT_THAT(trace, ElementsAre("effect finish", "A deactivate", "A hide", "B before attach", "B after attach",
                                   "B show", "B activate"));
    // Stopping the effect still makes the root visible again, so A is not left hidden when it
    // returns.
    EXPECT_TRUE(a->control().is_visible());
    EXPECT_FALSE(a->effect->is_running());
}

TEST_F(BasicScreenTest, EnterAndEscReachOnlyTheTopScreenWhenNoControlTookTheKey) {
    auto a = make("A");
    auto b = make("B");
    system.push_screen(a.get());
    system.push_screen(b.get());
    step();
    trace.clear();
    send(platform::WM_KEYDOWN, platform::VK_RETURN);
    send(platform::WM_KEYUP, platform::VK_RETURN);
    send(platform::WM_KEYDOWN, platform::VK_ESCAPE);
    send(platform::WM_KEYDOWN, 'A');
    send(platform::WM_LBUTTONDOWN);
    // Key down of Enter, key down of Escape and the click each give one call. The key release and
    // the letter give none, and A hears nothing.
    EXPECT_THAT(trace, ElementsAre("B accept", "B cancel", "B select"));

    trace.clear();
    // Lives in B's control and takes each message, so B's accept, cancel and select hooks must
    // stay silent.
    TraceControl taker(b->control(), trace, "taker");
    taker.takes = true;
    send(platform::WM_KEYDOWN, platform::VK_RETURN);
    send(platform::WM_KEYDOWN, platform::VK_ESCAPE);
    send(platform::WM_LBUTTONDOWN);
    EXPECT_THAT(trace, ElementsAre("taker", "taker", "taker"));
}

TEST_F(BasicScreenTest, WithoutARootControlThrows) {
    BasicScreen rootless(system, "", nullptr);
    try {
        // A screen may be built without a root; only asking for it throws.
        rootless.control();
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "There is no control installed.");
    }
    // Pushing and popping it touches no root.
    system.push_screen(&rootless);
    step();
    system.pop_screen();
    step();
    EXPECT_TRUE(system.is_empty());
}

TEST_F(BasicScreenTest, TwoScreensPushedThenAllPoppedLeaveAnEmptyStackAndTree) {
    auto a = make("A");
    auto b = make("B");
    system.push_screen(a.get());
    system.push_modal_screen(b.get());
    step();
    // Two screens with a shade and a root each.
    EXPECT_EQ(widgets.mWidgets.size(), 4u);
    system.pop_all_screens();
    step();
    EXPECT_TRUE(system.is_empty());
    EXPECT_TRUE(widgets.mWidgets.empty());
    EXPECT_EQ(system.modal_count(), 0);
}

// A screen whose root is drawn only when marked.
class StillScreen : public TraceScreen {
public:
    StillScreen(ScreenSystem& system, Trace& trace) : TraceScreen(system, "still", trace) { draw_only_when_marked(); }
};

// The screen's frames through the manager's dirty drawing: a fill that changes colour, a modal
// screen over it and gone again, and idle updates between. Each entry: whether the update drew,
// and the frame's pixel at the fill and at the screen's bare background.
struct StillRun {
    // One entry per update here but two in pixels: update n has the fill at index 2n and the
    // background at 2n + 1.
    std::vector<bool> drew;
    std::vector<uint32_t> pixels;
};

// Plays the same script with either kind of screen. It builds its own system and widget manager,
// so the two runs share nothing but the screen dimensions, which are reset at the end.
StillRun run_screen(bool still) {
    set_screen_dimensions({800, 600});
    Trace trace;
    Kavo::WidgetManager widgets{nullptr};
    ScreenSystem system{&widgets, nullptr};
    Kavo::MemoryImage frame;
    frame.Create(800, 600);
    // The manager draws into this image, which keeps its content between updates; a skipped draw
    // therefore leaves the previous frame to be compared.
    widgets.mImage = &frame;
    widgets.SetScreenRects({0, 0, 800, 600}, {0, 0, 800, 600});
    std::unique_ptr<TraceScreen> screen =
        still ? std::make_unique<StillScreen>(system, trace) : std::make_unique<TraceScreen>(system, "plain", trace);
    screen->control().set_dimensions({800, 600});
    StaticFillRect background(screen->control());
    background.set_rect({0, 0, 800, 600});
    background.set_color(Kavo::Color(0, 150, 0));
    // Added after the background, so it is drawn over it.
    StaticFillRect fill(screen->control());
    fill.set_rect({0, 0, 50, 50});
    fill.set_position({100, 100});
    fill.set_color(Kavo::Color(200, 0, 0));
    TraceScreen modal(system, "modal", trace);
    modal.control().set_dimensions({200, 200});

    StillRun run;
    // Keeps the order of a real frame: screen changes first, then the widgets' update, then
    // drawing, whose answer tells whether anything was drawn.
    auto frame_after_update = [&] {
        system.update();
        widgets.UpdateFrame();
        run.drew.push_back(widgets.DrawScreen());
        // (120, 120) lies inside the 50 by 50 fill at (100, 100).
        run.pixels.push_back(frame.GetBits()[120 * 800 + 120]);
        // (10, 10) lies outside the fill and outside the centred 200 by 200 modal root, so it
        // shows the background under the shade alone.
        run.pixels.push_back(frame.GetBits()[10 * 800 + 10]);
    };
    system.push_screen(screen.get());
    frame_after_update();
    frame_after_update();
    fill.set_color(Kavo::Color(0, 0, 200));
    frame_after_update();
    system.push_modal_screen(&modal);
    frame_after_update();
    // The shade redrawn over the screen below must not pile up on the frame.
    modal.set_shade_alpha(0.25f);
    frame_after_update();
    system.pop_screen();
    frame_after_update();
    frame_after_update();
    system.pop_all_screens();
    // Carries out the pops while the screens, which are locals of this function, still exist.
    system.update();
    set_screen_dimensions({0, 0});
    return run;
}

TEST(BasicScreenStillTest, AScreenDrawnOnlyWhenMarkedShowsTheSameFramesAndSkipsIdleOnes) {
    const StillRun plain = run_screen(false);
    const StillRun still = run_screen(true);
    // Also covers the updates without a draw, where the frame must already be right.
    EXPECT_EQ(still.pixels, plain.pixels);
    EXPECT_THAT(plain.drew, ElementsAre(true, true, true, true, true, true, true));
    // Idle updates draw nothing; a changed fill, a modal screen over it and gone again do.
    EXPECT_THAT(still.drew, ElementsAre(true, false, true, true, true, true, false));
    // The frames did change along the way: the fill turned blue, the modal shade darkened the rest
    // and then lightened.
    EXPECT_NE(plain.pixels[0], plain.pixels[4]);
    // The background in update 0 against update 3, when the modal shade first lies over it.
    EXPECT_NE(plain.pixels[1], plain.pixels[7]);
    // Update 3 against update 4: the shade alpha went from 128 / 255 down to 0.25.
    EXPECT_NE(plain.pixels[7], plain.pixels[9]);
}

} // namespace
} // namespace tarvo::vexlo
