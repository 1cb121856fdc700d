/*
 * Checks how a widget manager turns raw mouse and keyboard calls into events for single widgets.
 * Many of the tests build a small tree, feed calls to the fixture's mManager and compare the lines
 * that the recording widgets leave in the log. TakeLog hands over what was gathered since its last
 * call, so a call whose result is dropped separates the setup from the part under test. The
 * expected logs fix the order of leave, enter, release and focus events as well as their content.
 */
#include <gtest/gtest.h>

#include "kavo/support/recording_widget.h"
#include "platform/window_messages.h"

namespace Kavo::test {
namespace {

using Log = std::vector<std::string>;

TEST_F(WidgetTreeTest, HitTestHonoursInsetsAcceptsPointAndMouseVisibility) {
    RecordingWidget& below = Make("below", 0, 0, 200, 200);
    RecordingWidget& framed = Make("framed", 50, 50, 100, 100);
    RecordingWidget& ghost = Make("ghost", 0, 0, 40, 40);
    RecordingWidget& ghostChild = Make("ghostChild", 10, 10, 10, 10);
    // Insets shrink only the area that takes hits: framed spans 50 to 150, so 10 on each side
    // leaves 60 up to but not including 140. Reported coordinates still count from the widget's
    // own corner, so (60, 60) gives 10, 10.
    framed.mInsets = Insets{10, 10, 10, 10};
    // The predicate must get widget-relative coordinates: an absolute 60 would fail x < 50, yet
    // (60, 60) is expected to hit. At (139, 139) the relative x is 89, so framed refuses and the
    // search goes on to the widget underneath.
    framed.mAccepts = [](int x, int) { return x < 50; };
    ghost.mMouseVisible = false;
    ghost.AddWidget(&ghostChild);
    for (Widget* w : {&below, &framed, &ghost})
        mManager.AddWidget(w);

    struct Case {
        int x, y;
        Widget* widget;
        int widgetX, widgetY;
    };
    const Case cases[] = {
        {55, 55, &below, 55, 55},     // inside the inset margin
        {60, 60, &framed, 10, 10},    // inside the inset rectangle
        {139, 139, &below, 139, 139}, // right part refused by AcceptsPoint
        {140, 60, &below, 140, 60},   // right inset edge is outside
        {5, 5, &below, 5, 5},         // mouse-invisible widget
        {15, 15, &ghostChild, 5, 5},  // its child is still found
        {300, 300, nullptr, -1, -1},
    };
    for (const Case& c : cases) {
        // The last case hits nothing and expects both to read -1 afterwards.
        int wx = -1;
        int wy = -1;
        EXPECT_EQ(mManager.GetWidgetAt(c.x, c.y, &wx, &wy), c.widget) << c.x << "," << c.y;
        EXPECT_EQ(wx, c.widgetX) << c.x << "," << c.y;
        EXPECT_EQ(wy, c.widgetY) << c.x << "," << c.y;
    }
    // A disabled widget still covers what lies under it: GetWidgetAt answers null instead of
    // falling through to below, while GetAnyWidgetAt reports framed all the same. Both accept null
    // for the coordinate outputs.
    framed.SetDisabled(true);
    EXPECT_EQ(mManager.GetWidgetAt(60, 60, nullptr, nullptr), nullptr);
    EXPECT_EQ(mManager.GetAnyWidgetAt(60, 60, nullptr, nullptr), &framed);
}

TEST_F(WidgetTreeTest, HoverEntersLeavesAndMoves) {
    RecordingWidget& a = Make("a", 0, 0, 100, 100);
    RecordingWidget& b = Make("b", 100, 0, 100, 100);
    mManager.AddWidget(&a);
    mManager.AddWidget(&b);
    TakeLog();
    mManager.MouseMove(10, 10);
    // Repeating a position produces no event, so the log holds a single move at 10 10.
    mManager.MouseMove(10, 10);
    mManager.MouseMove(20, 10);
    // Crossing over finishes with a before b starts, and b gets a move right after its enter, at
    // 120 - 100 = 20.
    mManager.MouseMove(120, 10);
    mManager.MouseExit(120, 10);
    EXPECT_EQ(TakeLog(),
              (Log{"a:enter", "a:move 10 10", "a:move 20 10", "a:leave", "b:enter", "b:move 20 10", "b:leave"}));
    EXPECT_FALSE(b.mIsOver);
}

// While any button is held, the widget that took the first press owns the mouse. In the log a
// press of -1 shows as button 1 and a press of 1 as button 0.
TEST_F(WidgetTreeTest, CaptureKeepsPressesOnTheFirstWidget) {
    RecordingWidget& a = Make("a", 0, 0, 100, 100);
    RecordingWidget& b = Make("b", 200, 0, 100, 100);
    mManager.AddWidget(&a);
    mManager.AddWidget(&b);
    mManager.MouseMove(10, 10);
    TakeLog();

    mManager.MouseDown(10, 10, -1);
    mManager.MouseDrag(230, 40);
    // Hover and capture part here: the press moves hover to b, which logs enter and move, yet the
    // press itself goes to a, with x = 230 - 200 = 30 taken from b's position.
    mManager.MouseDown(230, 40, 1);
    // Both presses reach a; the second carries coordinates relative to the widget under the point.
    EXPECT_EQ(TakeLog(),
              (Log{"a:down 10 10 1 1", "a:drag 230 40", "a:leave", "b:enter", "b:move 30 40", "a:down 30 40 0 1"}));
    EXPECT_TRUE(mManager.IsLeftButtonDown());
    mManager.MouseUp(230, 40, -1);
    // One button is still down, so a keeps the capture; only the last release clears
    // mLastDownWidget.
    EXPECT_EQ(mManager.mLastDownWidget, &a);
    mManager.MouseUp(230, 40, 1);
    EXPECT_EQ(TakeLog(), (Log{"a:up 230 40 1 1", "a:up 230 40 0 1"}));
    EXPECT_EQ(mManager.mLastDownWidget, nullptr);
    EXPECT_FALSE(a.mIsDown);
    EXPECT_FALSE(mManager.IsLeftButtonDown());
}

TEST_F(WidgetTreeTest, AReleaseOverAnotherWidgetGoesToThePressedOneThenHoverMoves) {
    RecordingWidget& a = Make("a", 0, 0, 100, 100);
    RecordingWidget& b = Make("b", 200, 0, 100, 100);
    mManager.AddWidget(&a);
    mManager.AddWidget(&b);
    mManager.MouseMove(10, 10);
    mManager.MouseDown(10, 10, 1);
    // With a button held this move counts as a drag for a and does not enter b. The hover change
    // waits for the release, which is why b:enter comes after a:up below.
    mManager.MouseMove(230, 40);
    TakeLog();
    // Relative to a's position in its parent.
    mManager.MouseUp(230, 40, 1);
    EXPECT_EQ(TakeLog(), (Log{"a:up 230 40 0 1", "b:enter", "b:move 30 40"}));
}

// The knob sits at 100 + 10 = 110 in absolute terms, so dragging to (450, 50) logs 340 -60. Each
// drag is sent before the leave or enter it causes, and the widget under the pointer, other, hears
// nothing until the button is up.
TEST_F(WidgetTreeTest, DraggingEntersAndLeavesOnlyTheCapturedWidget) {
    RecordingWidget& panel = Make("panel", 100, 100, 200, 200);
    RecordingWidget& knob = Make("knob", 10, 10, 20, 20);
    RecordingWidget& other = Make("other", 400, 0, 100, 100);
    panel.AddWidget(&knob);
    mManager.AddWidget(&panel);
    mManager.AddWidget(&other);
    mManager.MouseMove(115, 115);
    mManager.MouseDown(115, 115, 1);
    TakeLog();
    mManager.MouseMove(450, 50);
    mManager.MouseMove(118, 118);
    mManager.MouseMove(119, 118);
    EXPECT_EQ(TakeLog(), (Log{"knob:drag 340 -60", "knob:leave", "knob:drag 8 8", "knob:enter", "knob:drag 9 8"}));
    // The release subtracts only the widget's position in its parent.
    mManager.MouseUp(119, 118, 1);
    // 119 - 10 = 109 and 118 - 10 = 108, while the drag to the same point gave 9 8 by subtracting
    // the absolute position.
    EXPECT_EQ(TakeLog(), (Log{"knob:up 109 108 0 1"}));
}

TEST_F(WidgetTreeTest, APressOutsideThePopupRemovesItFirst) {
    RecordingWidget& base = Make("base", 0, 0, 800, 600);
    RecordingWidget& popup = Make("popup", 100, 100, 50, 50);
    mManager.AddWidget(&base);
    // This also puts the popup into the manager; there is no AddWidget call for it.
    mManager.SetPopupCommandWidget(&popup);
    mManager.MouseDown(120, 120, 1);
    mManager.MouseUp(120, 120, 1);
    EXPECT_TRUE(mManager.HasWidget(&popup));
    TakeLog();
    // The press is not swallowed by closing the popup: once the popup has left, base is entered
    // and receives the same press.
    mManager.MouseDown(10, 10, 1);
    EXPECT_FALSE(mManager.HasWidget(&popup));
    EXPECT_EQ(mManager.mPopupCommandWidget, nullptr);
    EXPECT_EQ(TakeLog(), (Log{"popup:leave", "base:enter", "base:move 10 10", "base:down 10 10 0 1"}));
}

TEST_F(WidgetTreeTest, ModalLayerTakesHoverCaptureAndFocusFromBelowAndRestoresFocus) {
    RecordingWidget& field = Make("field", 0, 0, 100, 100);
    RecordingWidget& dialog = Make("dialog", 200, 200, 100, 100);
    RecordingWidget& button = Make("button", 10, 10, 20, 20);
    dialog.AddWidget(&button);
    mManager.AddWidget(&field);
    mManager.MouseMove(10, 10);
    mManager.MouseDown(10, 10, 1);
    mManager.SetFocus(&field);
    mManager.AddWidget(&dialog);
    TakeLog();

    // The new layer ends what is in progress below it. The field gets a made-up release at the
    // last pointer position, so it is not left pressed, and then loses focus.
    mManager.AddBaseModalDefault(&dialog);
    EXPECT_EQ(TakeLog(), (Log{"field:leave", "field:up 10 10 0 1", "field:lostfocus"}));
    EXPECT_EQ(mManager.GetWidgetAt(10, 10, nullptr, nullptr), nullptr);
    EXPECT_EQ(mManager.GetWidgetAt(215, 215, nullptr, nullptr), &button);
    mManager.MouseUp(10, 10, 1);
    mManager.SetFocus(&button);
    TakeLog();

    // Removing a layer that is not the newest does nothing.
    mManager.RemoveBaseModal(&field);
    EXPECT_EQ(mManager.mBaseModalWidget, &dialog);
    // Removing the dialog from the tree takes focus from the button inside it; removing the modal
    // layer then gives focus back to the field that held it before. Hence the order lostfocus,
    // gotfocus in the log.
    mManager.RemoveWidget(&dialog);
    mManager.RemoveBaseModal(&dialog);
    EXPECT_EQ(mManager.mBaseModalWidget, nullptr);
    EXPECT_TRUE(mManager.mPreModalInfoList.empty());
    EXPECT_EQ(mManager.mFocusWidget, &field);
    EXPECT_EQ(TakeLog(), (Log{"button:lostfocus", "field:gotfocus"}));
    EXPECT_EQ(mManager.GetWidgetAt(10, 10, nullptr, nullptr), &field);
}

TEST_F(WidgetTreeTest, LosingFocusReleasesHeldKeysFirst) {
    RecordingWidget& field = Make("field", 0, 0, 100, 100);
    mManager.AddWidget(&field);
    mManager.SetFocus(&field);
    mManager.KeyDown(65);
    mManager.KeyDown(platform::VK_SHIFT);
    mManager.KeyDown(300);
    TakeLog();
    // Held keys are released in ascending code order, 16 before 65, although 65 went down first.
    // Code 300 gets no release.
    mManager.LostFocus();
    EXPECT_EQ(TakeLog(), (Log{"field:keyup 16", "field:keyup 65", "field:lostfocus"}));
    // The manager remembers its focus widget while it is without focus, so field regains it with
    // no new SetFocus call, and the released keys are not pressed again.
    mManager.GotFocus();
    EXPECT_EQ(TakeLog(), (Log{"field:gotfocus"}));
}

TEST_F(WidgetTreeTest, TabMovesFocusAndControlTabGoesToTheDefaultTabWidgetOnly) {
    RecordingWidget& first = Make("first", 0, 0, 10, 10);
    RecordingWidget& second = Make("second", 20, 0, 10, 10);
    RecordingWidget& keeper = Make("keeper", 40, 0, 10, 10);
    for (Widget* w : {&first, &second, &keeper})
        mManager.AddWidget(w);
    first.mTabNext = &second;
    second.mTabPrev = &first;
    mManager.mDefaultTab = &keeper;
    mManager.SetFocus(&first);
    TakeLog();

    mManager.KeyDown(platform::VK_TAB);
    EXPECT_EQ(mManager.mFocusWidget, &second);
    mManager.KeyUp(platform::VK_TAB);
    mManager.KeyDown(platform::VK_SHIFT);
    mManager.KeyDown(platform::VK_TAB);
    EXPECT_EQ(mManager.mFocusWidget, &first);
    mManager.KeyUp(platform::VK_TAB);
    mManager.KeyUp(platform::VK_SHIFT);
    TakeLog();

    mManager.KeyDown(platform::VK_CONTROL);
    // With Control held, the tab character goes to mDefaultTab and not to the focus widget, and
    // focus stays put: the following 'a' still reaches first. The Tab release between them leaves
    // no entry.
    mManager.KeyChar(L'\t');
    mManager.KeyUp(platform::VK_TAB);
    mManager.KeyChar(L'a');
    EXPECT_EQ(TakeLog(), (Log{"first:keydown 17", "keeper:char 9", "first:char 97"}));
}

TEST_F(WidgetTreeTest, FocusGoesOnlyToWidgetsOfThisManager) {
    RecordingWidget& attached = Make("a", 0, 0, 10, 10);
    RecordingWidget& loose = Make("l", 0, 0, 10, 10);
    mManager.AddWidget(&attached);
    mManager.SetFocus(&attached);
    // Asking for a widget outside the tree is not ignored: it clears the present focus, so
    // attached loses it too.
    mManager.SetFocus(&loose);
    EXPECT_EQ(mManager.mFocusWidget, nullptr);
    EXPECT_FALSE(attached.mHasFocus);
}

TEST_F(WidgetTreeTest, WheelGoesToTheFocusWidgetAndPressesGiveFocusWhenWanted) {
    RecordingWidget& under = Make("under", 0, 0, 100, 100);
    RecordingWidget& field = Make("field", 200, 0, 100, 100);
    field.mWantsFocus = true;
    mManager.AddWidget(&under);
    mManager.AddWidget(&field);
    // The press alone gives field the focus, through mWantsFocus. The pointer then moves over
    // under, so the wheel event shows that focus decides, not position.
    mManager.MouseDown(210, 10, 1);
    mManager.MouseUp(210, 10, 1);
    mManager.MouseMove(10, 10);
    TakeLog();
    mManager.MouseWheel(-2);
    EXPECT_EQ(TakeLog(), (Log{"field:wheel -2"}));
}

TEST_F(WidgetTreeTest, DisablingTheCapturedWidgetSendsItsPendingReleases) {
    RecordingWidget& a = Make("a", 10, 10, 100, 100);
    mManager.AddWidget(&a);
    mManager.MouseDown(20, 20, 1);
    mManager.MouseDown(20, 20, 3);
    TakeLog();
    // Disabling sends one release for each held button, lower number first, at 20 - 10 = 10. The
    // real release that comes later must then find nothing pressed and log nothing.
    a.SetDisabled(true);
    EXPECT_EQ(TakeLog(), (Log{"a:leave", "a:up 10 10 0 1", "a:up 10 10 2 1"}));
    EXPECT_EQ(mManager.mLastDownWidget, nullptr);
    EXPECT_EQ(mManager.mDownButtons, 0);
    mManager.MouseUp(20, 20, 1);
    EXPECT_EQ(TakeLog(), Log{});

    // Enabled again under the pointer, it is entered at once.
    a.SetDisabled(false);
    EXPECT_EQ(TakeLog(), (Log{"a:enter", "a:move 10 10"}));
}

TEST_F(WidgetTreeTest, RemapMouseMapsTheWindowIntoTheDrawArea) {
    // The width of 800 equals 640 plus a margin of 80 on both sides, and the height of 600 equals
    // 480 plus twice 60.
    mManager.SetScreenRects(Rect(80, 60, 640, 480), Rect(0, 0, 1600, 1200));
    EXPECT_EQ(mManager.mWidth, 800);
    EXPECT_EQ(mManager.mHeight, 600);
    int x = 800;
    int y = 1199;
    // Scale first, then shift by the corner of the draw area: 800 * 640 / 1600 + 80 = 400, and
    // 1199 * 480 / 1200 = 479.6, cut to 479, + 60 = 539.
    mManager.RemapMouse(x, y);
    EXPECT_EQ(x, 400);
    EXPECT_EQ(y, 539);
    // A manager that was given no rectangles leaves the point as it is.
    WidgetManager fresh(nullptr);
    fresh.RemapMouse(x, y);
    EXPECT_EQ(x, 400);
}

} // namespace
} // namespace Kavo::test
