/*
 * Checks which widgets are marked for repainting after a change and in what order they are then
 * drawn. A mark spreads upward to visible widgets that overlap the marked one. Where something
 * below may show through, a walk also goes down until an opaque widget covers the area. The tests
 * usually draw once to clear all marks, make one change, and compare the dirty flags or the draw
 * log. Marks inside a container end at its top-level widget, which is redrawn with its children.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "kavo/graphics/graphics.h"
#include "kavo/support/recording_widget.h"

namespace Kavo::test {
namespace {

using Log = std::vector<std::string>;

class WidgetDirtyTest : public WidgetTreeTest {
protected:
    // Draws everything, forgets the log, and answers which of the widgets are dirty afterwards.
    void Settle() {
        mManager.DrawScreen();
        TakeLog();
    }
    // Gives one character per widget in the order passed: its letter from the names if dirty,
    // otherwise a dot. The names need at least as many letters as there are widgets.
    static std::string Dirty(std::initializer_list<const RecordingWidget*> widgets, const std::string& names) {
        std::string out;
        // Advances for clean widgets as well, so letters stay with their widgets: with "bucaz" and
        // the middle three dirty the result is ".uca.".
        size_t i = 0;
        for (const RecordingWidget* w : widgets)
            out += w->mDirty ? names[i++] : (++i, '.');
        return out;
    }
};

TEST_F(WidgetDirtyTest, HidingAnOpaqueWidgetRepaintsBelowAndShowingItMarksOnlyItAndWhatIsAbove) {
    RecordingWidget& back = Make("back", 0, 0, 800, 600);
    RecordingWidget& under = Make("under", 100, 100, 200, 200);
    RecordingWidget& cover = Make("cover", 120, 120, 100, 100);
    RecordingWidget& above = Make("above", 200, 200, 50, 50);
    RecordingWidget& apart = Make("apart", 600, 400, 50, 50);
    for (Widget* w : {&back, &under, &cover, &above, &apart})
        mManager.AddWidget(w);
    Settle();

    cover.SetVisible(false);
    // The opaque widget right below covers the whole area: nothing below it is marked.
    EXPECT_EQ(Dirty({&back, &under, &cover, &above, &apart}, "bucaz"), ".uca.");
    EXPECT_TRUE(mManager.DrawScreen());
    EXPECT_EQ(TakeLog(), (Log{"under:draw", "above:draw"}));
    EXPECT_TRUE(cover.mDirty) << "a hidden dirty top-level widget stays dirty";

    // The opaque cover hides what is under it, so nothing below needs painting; only the widget
    // overlapping it from above is marked with it.
    cover.SetVisible(true);
    EXPECT_EQ(Dirty({&back, &under, &cover, &above, &apart}, "bucaz"), "..ca.");
    mManager.DrawScreen();
    EXPECT_EQ(TakeLog(), (Log{"cover:draw", "above:draw"}));
    // Both marked widgets have been drawn, so a further call finds nothing to do and says so.
    EXPECT_FALSE(mManager.DrawScreen());
}

TEST_F(WidgetDirtyTest, AWidgetWithTransparenciesDoesNotStopTheDownwardWalk) {
    RecordingWidget& back = Make("back", 0, 0, 800, 600);
    RecordingWidget& glass = Make("glass", 100, 100, 200, 200);
    RecordingWidget& cover = Make("cover", 120, 120, 100, 100);
    // The glass still contains the whole cover, so only this flag makes the walk continue to the
    // back.
    glass.mHasTransparencies = true;
    for (Widget* w : {&back, &glass, &cover})
        mManager.AddWidget(w);
    Settle();
    cover.Move(130, 130);
    EXPECT_EQ(Dirty({&back, &glass, &cover}, "bgc"), "bgc");
}

TEST_F(WidgetDirtyTest, MovingOrRemovingAnOpaqueWidgetRepaintsWhatItCovered) {
    RecordingWidget& back = Make("back", 0, 0, 800, 600);
    RecordingWidget& cover = Make("cover", 100, 100, 50, 50);
    mManager.AddWidget(&back);
    mManager.AddWidget(&cover);
    Settle();
    // The old and new places do not overlap. The back has to be repainted to remove the cover from
    // where it was.
    cover.Move(300, 300);
    EXPECT_EQ(Dirty({&back, &cover}, "bc"), "bc");
    Settle();
    mManager.RemoveWidget(&cover);
    EXPECT_TRUE(back.mDirty);
}

TEST_F(WidgetDirtyTest, MarkingSpreadsUpToIntersectingWidgetsAndAlphaRepaintsBelow) {
    RecordingWidget& back = Make("back", 0, 0, 800, 600);
    RecordingWidget& mid = Make("mid", 100, 100, 100, 100);
    RecordingWidget& top = Make("top", 150, 150, 100, 100);
    RecordingWidget& far = Make("far", 500, 500, 10, 10);
    for (Widget* w : {&back, &mid, &top, &far})
        mManager.AddWidget(w);
    Settle();

    mid.MarkDirty();
    // The marked widget and the one above it share the square from 150 to 200. The opaque widget
    // needs nothing from the back, and the distant one is not touched.
    EXPECT_EQ(Dirty({&back, &mid, &top, &far}, "bmtf"), ".mt.");
    Settle();

    // Below a widget with alpha the cover is repainted, and with it everything above the cover.
    mid.mHasAlpha = true;
    mid.MarkDirty();
    // The distant widget does not touch the one with alpha, but it lies on the back, which is now
    // repainted over its full area.
    EXPECT_EQ(Dirty({&back, &mid, &top, &far}, "bmtf"), "bmtf");
}

// A widget that logs each overlap test made of it as "tested~changed".
class OverlapWidget : public Widget {
public:
    OverlapWidget(Log& log, std::string name, int x, int y, int width, int height) : mLog(log), mName(std::move(name)) {
        Resize(x, y, width, height);
    }
    bool Intersects(const WidgetContainer* other) const override {
        // The cast holds only while every widget compared is of this class, so no other kind may
        // be added to this test's tree.
        mLog.push_back(mName + "~" + static_cast<const OverlapWidget*>(other)->mName);
        return Widget::Intersects(other);
    }

private:
    Log& mLog;
    std::string mName;
};

TEST_F(WidgetDirtyTest, MarksSpreadUpwardDepthFirstPastDirtyAndHiddenWidgets) {
    Log overlaps;
    // Bottom to top. The glass has alpha and sits on c, which covers it whole.
    OverlapWidget a(overlaps, "a", 0, 0, 100, 100);
    // Neighbours in the row overlap by 10 pixels: a ends at 100 and b starts at 90, b ends at 190
    // and c starts at 180, c ends at 280 and d starts at 270. The mark can therefore pass along
    // the row one widget at a time.
    OverlapWidget b(overlaps, "b", 90, 0, 100, 100);
    OverlapWidget hidden(overlaps, "hidden", 0, 0, 100, 100);
    OverlapWidget stale(overlaps, "stale", 50, 50, 100, 100);
    OverlapWidget c(overlaps, "c", 180, 0, 100, 100);
    OverlapWidget glass(overlaps, "glass", 200, 50, 50, 50);
    OverlapWidget d(overlaps, "d", 270, 0, 100, 100);
    OverlapWidget e(overlaps, "e", 60, 120, 100, 100);
    OverlapWidget far(overlaps, "far", 600, 400, 10, 10);
    std::vector<OverlapWidget*> all{&a, &b, &hidden, &stale, &c, &glass, &d, &e, &far};
    for (OverlapWidget* w : all)
        mManager.AddWidget(w);
    glass.mHasAlpha = true;
    mManager.DrawScreen();
    // The fields are written directly because the setters would mark other widgets and spoil the
    // starting state.
    hidden.mVisible = false;
    stale.mDirty = true;
    // Building the tree made overlap tests too, and only those of the next call count.
    overlaps.clear();

    // Each hit is followed upward before the next candidate is tried: a marks b, b marks c, c
    // marks the glass. Only after the glass has tested everything above it does c go on to d.
    // Widgets already dirty are not tested again, so b and a finish with just e and far.
    a.MarkDirty();
    // e touches only the widget that was dirty already, so no mark reaches it.
    EXPECT_EQ(overlaps, (Log{"b~a", "c~b", "glass~c", "d~glass", "e~glass", "far~glass", "d~c", "e~d", "far~d", "e~c",
                             "far~c", "e~b", "far~b", "e~a", "far~a"}));
    std::string dirty;
    for (OverlapWidget* w : all)
        dirty += w->mDirty ? '*' : '.';
    // The hidden widget keeps its clean flag, and the stale one is dirty only because the test set
    // it.
    EXPECT_EQ(dirty, "**.****..");
    // Out of the tree while whole: a widget leaving it is tested against the others.
    for (OverlapWidget* w : all)
        mManager.RemoveWidget(w);
}

TEST_F(WidgetDirtyTest, InnerMarksEndAsADirtyTopLevelWidgetRedrawnWhole) {
    RecordingWidget& panel = Make("panel", 100, 100, 300, 300);
    RecordingWidget& a = Make("a", 10, 10, 20, 20);
    RecordingWidget& b = Make("b", 50, 10, 20, 20);
    panel.AddWidget(&a);
    panel.AddWidget(&b);
    mManager.AddWidget(&panel);
    Settle();

    b.MarkDirty();
    EXPECT_TRUE(panel.mDirty);
    // The sibling gets no mark of its own, yet it is drawn below, because the panel paints over
    // its whole area and then draws all its children.
    EXPECT_FALSE(a.mDirty);
    mManager.DrawScreen();
    EXPECT_EQ(TakeLog(), (Log{"panel:draw", "a:draw", "b:draw"}));
    EXPECT_FALSE(b.mDirty);

    // A hidden inner widget that was dirty when hidden is drawn again once shown.
    b.SetVisible(false);
    // Changes the widget while it is hidden. The next draw skips it, so the change appears only
    // after it is shown again.
    b.SetColor(0, Color(1, 2, 3));
    Settle();
    b.SetVisible(true);
    EXPECT_TRUE(panel.mDirty);
    mManager.DrawScreen();
    EXPECT_EQ(TakeLog(), (Log{"panel:draw", "a:draw", "b:draw"}));
}

TEST_F(WidgetDirtyTest, ResizeToTheSameRectangleMarksNothing) {
    RecordingWidget& w = Make("w", 10, 10, 20, 20);
    mManager.AddWidget(&w);
    Settle();
    // These three calls set what is already so and must not cause a repaint. One pixel more in
    // width, further down, does.
    w.Resize(10, 10, 20, 20);
    w.SetVisible(true);
    w.SetDisabled(false);
    EXPECT_FALSE(w.mDirty);
    w.Resize(10, 10, 21, 20);
    EXPECT_TRUE(w.mDirty);
}

TEST_F(WidgetDirtyTest, DrawFlagsAndModalLayersReachTheDrawWalk) {
    RecordingWidget& below = Make("below", 0, 0, 100, 100);
    RecordingWidget& dialog = Make("dialog", 10, 10, 50, 50);
    mManager.AddWidget(&below);
    mManager.AddWidget(&dialog);
    mManager.AddBaseModal(&below, FlagsMod{0, 0});
    // The second number names flags to take away from the widgets below this modal one. The lower
    // widget is dirty like the dialog but loses its draw flag, so only the dialog is drawn.
    mManager.AddBaseModal(&dialog, FlagsMod{0, WIDGET_FLAG_DRAW});
    mManager.MarkAllDirty();
    mManager.DrawScreen();
    EXPECT_EQ(TakeLog(), (Log{"dialog:draw"}));
}

TEST_F(WidgetDirtyTest, DeferredOverlaysDrawInPriorityOrder) {
    // Records the priorities it is asked to draw, which shows both order and repetition.
    struct OverlayWidget : RecordingWidget {
        using RecordingWidget::RecordingWidget;
        void DrawOverlayPriority(Graphics&, int priority) override { mOut.push_back(priority); }
        std::vector<int> mOut;
    };
    OverlayWidget w(mLog, "o", 0, 0, 10, 10);
    mManager.AddWidget(&w);
    Graphics g;
    // Points at a local object, so it is cleared again before the test ends.
    mManager.mCurG = &g;
    // The entries are out of order on purpose, and one has no widget and must be passed over.
    mManager.mDeferredOverlayWidgets = {{&w, 7}, {&w, 3}, {nullptr, 1}, {&w, 5}};
    mManager.mMinDeferredOverlayPriority = 3;
    // Draws priorities up to 6, so 7 stays in the list and becomes the new minimum.
    mManager.DrawDeferredOverlays(6);
    EXPECT_EQ(w.mOut, (std::vector<int>{3, 5}));
    EXPECT_EQ(mManager.mMinDeferredOverlayPriority, 7);
    // The highest possible limit draws whatever is left and empties the list, without repeating 3
    // and 5.
    mManager.DrawDeferredOverlays(INT_MAX);
    EXPECT_EQ(w.mOut, (std::vector<int>{3, 5, 7}));
    EXPECT_TRUE(mManager.mDeferredOverlayWidgets.empty());
    mManager.mCurG = nullptr;
    mManager.RemoveWidget(&w);
}

} // namespace
} // namespace Kavo::test
