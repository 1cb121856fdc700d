/*
 * Follows window messages through the screen system to the controls that receive them as events,
 * and checks the tooltips and cursor handled there too. Messages are sent through a fixture, and
 * test controls append what they process to a shared trace, so the order of delivery can be
 * compared as a list. Screen changes are only queued until the next step, which is why tests step
 * after pushing or popping, and why input in between is a case of its own. Later fixtures add a
 * dialog over another screen for click sequences, and an application with a fixed size for
 * tooltips.
 */
#include <memory>
#include <optional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kavo/app/kavo_app_base.h"
#include "platform/window_messages.h"
#include "vexlo/gui/basic_button.h"
#include "vexlo/gui/control_impl.h"
#include "vexlo/gui/input.h"
#include "vexlo/gui/screen_system.h"
#include "vexlo/support/screen_fixture.h"

namespace tarvo::vexlo {
namespace {

using math::Point2;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// Records the kind of every event it accepts, with what it reads from it.
class EventLog : public Control {
public:
    explicit EventLog(Trace& trace) : trace_(trace) {}
    // Accepts every kind of event, so what is missing from the trace was never delivered.
    AcceptResult accepts_event(const events::Event&) override { return AcceptResult(true); }
    ProcessResult process_event(const events::Event& event) override {
        if (const auto* move = dynamic_cast<const PositionEvent*>(&event))
            trace_.push_back("move " + std::to_string(move->movement().x()) + "," +
                             std::to_string(move->movement().y()));
        else if (const auto* press = dynamic_cast<const SelectPressEvent*>(&event))
            trace_.push_back("press at " + std::to_string(press->position().x()) + "," +
                             std::to_string(press->position().y()));
        else if (dynamic_cast<const OpenEvent_*>(&event))
            trace_.push_back("open");
        else if (dynamic_cast<const ContextPressEvent*>(&event))
            trace_.push_back("context press");
        else if (dynamic_cast<const ContextOpenEvent*>(&event))
            trace_.push_back("context open");
        else if (const auto* wheel = dynamic_cast<const WheelEvent*>(&event))
            trace_.push_back("wheel " + std::to_string(wheel->delta()));
        else if (const auto* key = dynamic_cast<const KeyPressEvent*>(&event))
            trace_.push_back("key " + std::to_string(key->key()) + (key->is_repeat() ? " repeat" : "") +
                             (key->is_key_down(key->key()) ? " held" : ""));
        else if (const auto* release = dynamic_cast<const KeyReleaseEvent*>(&event))
            trace_.push_back("release " + std::to_string(release->key()));
        else if (const auto* character = dynamic_cast<const CharEvent*>(&event))
            trace_.push_back(std::string("char ") + std::to_string(uint8_t(character->character())));
        else
            trace_.push_back("other");
        // The default result is no, so the log does not take the event, and controls asked after
        // it, such as the screen's root, can still act on it.
        return ProcessResult();
    }

private:
    Trace& trace_;
};

class InputDeliveryTest : public ::testing::Test, public ScreenFixture {
protected:
    void show(TraceScreen& screen, bool modal = false) {
        if (modal)
            system.push_modal_screen(&screen);
        else
            system.push_screen(&screen);
        // The step carries out the queued push; clearing the trace afterwards drops whatever was
        // logged while the screen appeared.
        step();
        trace.clear();
    }
    // The bit of the key message that marks a key as already down.
    static constexpr int64_t repeat_bit = int64_t(1) << 30;

    TraceScreen a{system, "A", trace};
    TraceScreen b{system, "B", trace};
};

TEST_F(InputDeliveryTest, MessagesBecomeEvents) {
    show(a);
    EventLog log(trace);
    a.control().add_child(log);
    // Movement runs from the previous position: first (0, 0) to (30, 40), then (30, 40) to (25,
    // 50), which gives -5,10.
    send(platform::WM_MOUSEMOVE, 0, point(30, 40));
    send(platform::WM_MOUSEMOVE, 0, point(25, 50));
    // The point inside a press message is not used: the event reports (25, 50) from the last move,
    // not (500, 500).
    send(platform::WM_LBUTTONDOWN, 0, point(500, 500));
    // A double-click message yields two events, a press and then an open. The right button's
    // version likewise gives a context press and a context open.
    send(platform::WM_LBUTTONDBLCLK, 0, point(500, 500));
    send(platform::WM_RBUTTONDBLCLK);
    // The delta travels as a 16-bit value in the high word, so -120 is first narrowed to uint16_t
    // to keep sign bits out of the upper half.
    send(platform::WM_MOUSEWHEEL, uint64_t(uint16_t(-120)) << 16);
    send(platform::WM_CHAR, 0xE9);
    // This message and the next one have no event of their own and must leave no trace.
    send(platform::WM_MBUTTONDBLCLK);
    send(0x0400);
    EXPECT_THAT(trace, ElementsAre("move 30,40", "move -5,10", "press at 25,50", "A select", "press at 25,50",
                                   "A select", "open", "context press", "context open", "wheel -120", "char 233"));
}

TEST_F(InputDeliveryTest, AHeldKeyRepeatsAndIsReleasedOnce) {
    show(a);
    EventLog log(trace);
    a.control().add_child(log);
    send(platform::WM_KEYDOWN, 'W');
    EXPECT_TRUE(system.input().is_key_down('W'));
    send(platform::WM_KEYDOWN, 'W', repeat_bit);
    send(platform::WM_KEYDOWN, 'W', repeat_bit);
    send(platform::WM_KEYUP, 'W');
    EXPECT_FALSE(system.input().is_key_down('W'));
    // The first press lacks "held" because the event is delivered before the key is marked down;
    // the repeats find it marked. 87 is the code of W.
    EXPECT_THAT(trace, ElementsAre("key 87", "key 87 repeat held", "key 87 repeat held", "release 87"));
}

TEST_F(InputDeliveryTest, InputWhileARequestIsQueuedIsDropped) {
    show(a);
    EventLog log(trace);
    a.control().add_child(log);
    send(platform::WM_MOUSEMOVE, 0, point(10, 10));
    trace.clear();
    // Queues the push without a step, so the request is still pending for the three messages that
    // follow.
    system.push_screen(&b);
    send(platform::WM_MOUSEMOVE, 0, point(99, 99));
    send(platform::WM_LBUTTONDOWN);
    send(platform::WM_KEYDOWN, 'Q');
    EXPECT_THAT(trace, IsEmpty());
    // Dropped input leaves the shared state alone as well, so neither the cursor nor Q may change.
    EXPECT_EQ(system.input().cursor_position(), Point2<int>(10, 10));
    EXPECT_FALSE(system.input().is_key_down('Q'));
}

TEST_F(InputDeliveryTest, APressThatQueuesARequestEndsTheDoubleClickAndKeepsItsKey) {
    show(a);
    TraceControl pusher(a.control(), trace, "pusher");
    pusher.when_processing = [this] {
        // The check keeps the control from queuing a second push while one is pending.
        if (system.has_no_requests())
            system.push_screen(&b);
    };
    send(platform::WM_LBUTTONDBLCLK);
    // The open event finds the request pending.
    EXPECT_THAT(trace, ElementsAre("pusher", "A select"));
    step();
    trace.clear();
    system.pop_screen();
    step();
    // This press makes the pusher queue a screen again, and the key must still end up marked as
    // down: the request stops later input, not the rest of the message being handled.
    send(platform::WM_KEYDOWN, 'K');
    EXPECT_TRUE(system.input().is_key_down('K'));
}

TEST_F(InputDeliveryTest, ControlsAreAskedTopScreenFirstLaterChildrenFirstChildrenBeforeParents) {
    show(a);
    TraceControl a1(a.control(), trace, "a1");
    TraceControl a2(a.control(), trace, "a2");
    TraceControl a2x(a2, trace, "a2x");
    TraceControl ignoring(a.control(), trace, "never");
    // A control that does not accept the event is not asked to process it, so "never" must not
    // appear.
    ignoring.accepts = false;
    show(b, true);
    TraceControl b1(b.control(), trace, "b1");
    // Both children of B want the event, but b2 was added later and is asked first, so b1 finds it
    // taken.
    b1.takes = true;
    TraceControl b2(b.control(), trace, "b2");
    b2.takes = true;
    send(platform::WM_LBUTTONDOWN);
    // b2 takes it; b1 and the rest still process and see the taker.
    EXPECT_THAT(trace, ElementsAre("b2", "b1 (taken)", "a2x (taken)", "a2 (taken)", "a1 (taken)"));
}

TEST_F(InputDeliveryTest, AClickOnAModalScreensEmptySpaceIsTakenByItsRoot) {
    show(a);
    TraceControl below(a.control(), trace, "below");
    show(b, true);
    send(platform::WM_LBUTTONDOWN);
    send(platform::WM_KEYDOWN, platform::VK_ESCAPE);
    // The root of the modal screen takes both the click and the Escape key. Controls of the screen
    // below still process them, but see that they are taken.
    EXPECT_THAT(trace, ElementsAre("B select", "below (taken)", "B cancel", "below (taken)"));
}

TEST_F(InputDeliveryTest, ADisabledOrHiddenPanelHidesItsChildren) {
    show(a);
    TraceControl panel(a.control(), trace, "panel");
    TraceControl child(panel, trace, "child");
    // A disabled panel drops out together with its child, leaving only the root to answer. Hiding
    // it, further down, has the same effect.
    panel.disable();
    send(platform::WM_LBUTTONDOWN);
    panel.set_enabled(true);
    panel.hide();
    send(platform::WM_LBUTTONDOWN);
    // The panel is now both enabled and visible again, so the usual order returns: child, panel,
    // root.
    panel.set_visible(true);
    send(platform::WM_LBUTTONDOWN);
    EXPECT_THAT(trace, ElementsAre("A select", "A select", "child", "panel", "A select"));
}

TEST_F(InputDeliveryTest, AControlDestroyedDuringProcessingIsSkipped) {
    show(a);
    auto doomed = std::make_unique<TraceControl>(a.control(), trace, "doomed");
    TraceControl killer(a.control(), trace, "killer");
    // The killer was added later and is therefore asked first, so it destroys a control whose turn
    // is still to come. Delivery must notice this, pass over it and go on to the root.
    killer.when_processing = [&doomed] { doomed.reset(); };
    send(platform::WM_LBUTTONDOWN);
    EXPECT_THAT(trace, ElementsAre("killer", "A select"));
}

// A dialog (B) whose OK stands over a button of the screen under it (A); OK closes the dialog.
class ClickGestureTest : public InputDeliveryTest {
protected:
    ClickGestureTest() {
        // "under" and "ok" share the same place on different screens, so once the dialog is gone a
        // further click there would land on "under".
        place(under, a.control(), 100, "under");
        place(beside, a.control(), 300, "beside");
        place(ok, b.control(), 100, "ok");
        // Replaces the handler that place() has just set, as OK must also close the dialog.
        ok.set_on_click([this] {
            clicks.push_back("ok clicked");
            system.pop_screen();
        });
        b.control().set_dimensions({800, 600});
        show(a);
        show(b, true);
    }
    void place(BasicButton& button, Control& screen, int x, const std::string& name) {
        button.set_position({x, 100});
        button.set_dimensions({40, 20});
        // The name is captured by value because the handler lives longer than this call's
        // parameter.
        button.set_on_click([this, name] { clicks.push_back(name + " clicked"); });
        screen.add_child(button);
    }
    // A press (or the platform's double-click press) and its release at a point, then a game step.
    void click(int x, int y, uint32_t press = platform::WM_LBUTTONDOWN) {
        // The move comes first because a press takes its position from the last move, not from its
        // own message.
        send(platform::WM_MOUSEMOVE, 0, point(x, y));
        send(press);
        send(platform::WM_LBUTTONUP);
        // A pop queued by the click takes effect here, so the next click already meets the changed
        // screens.
        step();
    }
    // Past the double-click time after the last click.
    void pause() {
        for (int i = 0; i < 16; ++i)
            step();
    }

    Trace clicks;
    BasicButton under;
    BasicButton beside;
    BasicButton ok;
};

TEST_F(ClickGestureTest, TheRestOfTheDoubleOrTripleClickThatClosedADialogReachesNoScreen) {
    // This click closes the dialog. The next two fall within the same burst at nearly the same
    // place, over "under", and must be swallowed.
    click(110, 110);
    click(112, 109, platform::WM_LBUTTONDBLCLK);
    click(112, 109);
    EXPECT_EQ(system.top_screen(), &a);
    EXPECT_THAT(clicks, ElementsAre("ok clicked"));
    // The screen saw none of it.
    EXPECT_THAT(trace, Not(Contains("A select")));
    pause();
    // The same point works again after the pause, so it is the quick succession that held the
    // clicks back, not the place.
    click(112, 109);
    EXPECT_THAT(clicks, ElementsAre("ok clicked", "under clicked"));
}

TEST_F(ClickGestureTest, AClickElsewhereAfterTheDialogClosedActs) {
    click(110, 110);
    // No pause here: a click 200 pixels away is not part of the earlier one and acts at once.
    click(310, 110);
    EXPECT_THAT(clicks, ElementsAre("ok clicked", "beside clicked"));
}

class TooltipTest : public InputDeliveryTest {
protected:
    TooltipTest() {
        // The tooltip tests rely on an area of 800 x 600; their expected places are worked out
        // from it.
        app.mWidth = 800;
        app.mHeight = 600;
    }

    // Returns shared ownership, so a test can keep the tooltip and inspect it after handing it to
    // a control.
    std::shared_ptr<Control> tip(int width, int height) {
        auto made = std::make_shared<Control>();
        made->set_dimensions({width, height});
        return made;
    }
    void hover(int x, int y) { send(platform::WM_MOUSEHOVER, 0, point(x, y)); }

    Kavo::KavoAppBase app;
};

TEST_F(TooltipTest, HoverShowsTheTooltipBesideItsControlInsideTheScreen) {
    show(a);
    a.control().set_dimensions({800, 600});
    const auto shown = tip(60, 30);
    // By the pointer a tooltip would hide the control it names: it stands right above or below it.
    const struct {
        const char* what;
        // Traced for the 60 x 30 tooltip, which is centred on the pointer. Above: x is 140 - 30 =
        // 110, y is 300 - 30 = 270. Below: 10 - 30 is off the top, so y is 10 + 100 = 110. At the
        // right edge: 795 - 30 = 765 would reach 825, so x becomes 800 - 60 = 740. The 600 high
        // control leaves no room either way, so y is 28 above the pointer, 100 - 28 = 72.
        Point2<int> at;
        math::Dimensions2<int> size;
        Point2<int> pointer;
        Point2<int> place;
    } cases[] = {
        {"right above", {100, 300}, {80, 40}, {140, 320}, {110, 270}},
        {"right below where the top leaves no room", {700, 10}, {100, 100}, {750, 50}, {720, 110}},
        {"inside the screen's width", {700, 10}, {100, 100}, {795, 12}, {740, 110}},
        {"by the pointer where the control is too tall for either", {300, 0}, {50, 600}, {320, 100}, {290, 72}},
    };
    for (const auto& c : cases) {
        // Lives for one pass of the loop, so earlier buttons cannot be under the pointer in later
        // cases.
        TraceControl button(a.control(), trace, "button");
        button.set_position(c.at);
        button.set_dimensions(c.size);
        button.set_tooltip(shown);
        hover(c.pointer.x(), c.pointer.y());
        EXPECT_EQ(widgets.mPopupCommandWidget, shown->impl()) << c.what;
        EXPECT_EQ(shown->position(), c.place) << c.what;
        // The query must give the same owner and place as the hover that has just shown the
        // tooltip.
        const std::optional<ScreenSystem::HoverTooltip> seen = system.hover_tooltip_at(c.pointer);
        ASSERT_TRUE(seen.has_value()) << c.what;
        EXPECT_EQ(seen->owner, &button) << c.what;
        EXPECT_EQ(seen->position, c.place) << c.what;
        system.hide_tooltip();
    }
}

TEST_F(TooltipTest, TheShownTooltipStaysWhileThePointerIsInsideIt) {
    show(a);
    a.control().set_dimensions({800, 600});
    TraceControl button(a.control(), trace, "button");
    button.set_position({700, 10});
    button.set_dimensions({100, 100});
    const auto shown = tip(60, 30);
    button.set_tooltip(shown);

    hover(750, 50);
    // The tooltip now covers x from 720 to 780 and y from 110 to 140, directly below the button;
    // the points used next are chosen inside or outside that area.
    EXPECT_EQ(shown->position(), Point2<int>(720, 110));
    // Hovering inside the shown tooltip keeps it where it is.
    hover(725, 115);
    EXPECT_EQ(shown->position(), Point2<int>(720, 110));

    // A move outside it removes it; a move inside does not.
    send(platform::WM_MOUSEMOVE, 0, point(750, 120));
    EXPECT_EQ(widgets.mPopupCommandWidget, shown->impl());
    // This message also counts as a pointer move, and y = 200 is below the tooltip, so it
    // disappears.
    send(0xA0, 0, point(750, 200));
    EXPECT_EQ(widgets.mPopupCommandWidget, nullptr);

    // Over a control without a tooltip nothing shows.
    hover(10, 10);
    EXPECT_EQ(widgets.mPopupCommandWidget, nullptr);
    EXPECT_FALSE(system.hover_tooltip_at({10, 10}).has_value());
    // Shown at a point alone, it stands by the point.
    system.show_tooltip_at(shown, 5, 100);
    // Centring on x = 5 would give -25, so it is held at 0; y is again 28 above the point.
    EXPECT_EQ(shown->position(), Point2<int>(0, 72));
    system.hide_tooltip();
    EXPECT_EQ(widgets.mPopupCommandWidget, nullptr);
}

TEST_F(TooltipTest, TheCursorIsSuspendedAndRestoredThroughTheApplication) {
    system.set_cursor(3);
    EXPECT_EQ(system.cursor(), 3);
    // False puts another cursor into the application, and true brings back the one set through the
    // system, here 3, without the caller having to remember it.
    system.suspend_cursor(false);
    EXPECT_EQ(app.GetCursor(), 11);
    system.suspend_cursor(true);
    EXPECT_EQ(system.cursor(), 3);
}

TEST_F(TooltipTest, NoTooltipForAControlUnderAModalScreen) {
    show(a);
    a.control().set_dimensions({800, 600});
    TraceControl button(a.control(), trace, "button");
    button.set_dimensions({100, 100});
    button.set_tooltip(tip(20, 20));
    show(b, true);
    // The point lies on the button, which still stands at (0, 0), so only the modal screen on top
    // keeps the tooltip from showing.
    hover(50, 50);
    EXPECT_EQ(widgets.mPopupCommandWidget, nullptr);
}

} // namespace
} // namespace tarvo::vexlo
