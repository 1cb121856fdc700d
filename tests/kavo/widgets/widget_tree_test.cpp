/*
 * Checks the widget tree itself: sibling order, attaching and detaching of subtrees, the per-frame
 * update walk and what the manager forgets when a widget goes away. The tests change the tree
 * through mManager or a parent widget and then read the public fields or the log. Two smaller
 * tests at the end cover a widget's colour table and its digit count.
 */
#include <gtest/gtest.h>

#include "kavo/support/recording_widget.h"

namespace Kavo::test {
namespace {

using Log = std::vector<std::string>;

// Translates a container's child list into names, first child first. The vectors known and names
// run in parallel, so both must grow together. A child missing from known is left out, and a child
// listed twice in the container would show up twice.
std::vector<std::string> Names(const WidgetContainer& container, const std::vector<Widget*>& known,
                               const std::vector<std::string>& names) {
    std::vector<std::string> order;
    for (Widget* child : container.mWidgets) {
        for (size_t i = 0; i < known.size(); ++i) {
            if (known[i] == child)
                order.push_back(names[i]);
        }
    }
    return order;
}

TEST_F(WidgetTreeTest, ZOrderKeepsInsertionOrderWithinEqualKeys) {
    RecordingWidget& a = Make("a", 0, 0, 10, 10, 0);
    RecordingWidget& b = Make("b", 0, 0, 10, 10, 5);
    RecordingWidget& c = Make("c", 0, 0, 10, 10, 5);
    RecordingWidget& d = Make("d", 0, 0, 10, 10, 5);
    std::vector<Widget*> all{&a, &b, &c, &d};
    std::vector<std::string> names{"a", "b", "c", "d"};
    for (Widget* w : all)
        mManager.AddWidget(w);
    EXPECT_EQ(Names(mManager, all, names), (Log{"a", "b", "c", "d"}));

    // Moves stay within the group of equal keys: c goes to the bottom of the widgets with key 5
    // but remains above a, whose key is 0.
    mManager.BringToBack(&c);
    EXPECT_EQ(Names(mManager, all, names), (Log{"a", "c", "b", "d"}));
    mManager.BringToFront(&c);
    EXPECT_EQ(Names(mManager, all, names), (Log{"a", "b", "d", "c"}));
    // The z-order key governs: a reference of another z-order does not place the widget next to it.
    mManager.PutBehind(&a, &d);
    EXPECT_EQ(Names(mManager, all, names), (Log{"a", "b", "d", "c"}));
    // With equal keys the widget lands directly next to the reference: c moves from above d to
    // just below it, and b then goes just above c.
    mManager.PutBehind(&c, &d);
    EXPECT_EQ(Names(mManager, all, names), (Log{"a", "b", "c", "d"}));
    mManager.PutInfront(&b, &c);
    EXPECT_EQ(Names(mManager, all, names), (Log{"a", "c", "b", "d"}));

    // A lower key added last goes to the bottom; quiet no-ops for strangers.
    RecordingWidget& e = Make("e", 0, 0, 10, 10, -1);
    all.push_back(&e);
    names.push_back("e");
    mManager.AddWidget(&e);
    // Adding the same widget a second time must not list it twice; e appears once in the result.
    mManager.AddWidget(&e);
    RecordingWidget& stranger = Make("x", 0, 0, 10, 10);
    mManager.BringToFront(&stranger);
    mManager.RemoveWidget(&stranger);
    EXPECT_EQ(Names(mManager, all, names), (Log{"e", "a", "c", "b", "d"}));
}

// Draw order here is low, inner, high: a parent comes before its children, and a whole subtree
// before the next sibling. A widget in the tree counts as below one that is not, and two equal
// strangers give false.
TEST_F(WidgetTreeTest, IsBelowFollowsDrawOrderThroughChildren) {
    RecordingWidget& low = Make("low", 0, 0, 10, 10);
    RecordingWidget& inner = Make("inner", 0, 0, 10, 10);
    RecordingWidget& high = Make("high", 0, 0, 10, 10);
    RecordingWidget& stranger = Make("x", 0, 0, 10, 10);
    mManager.AddWidget(&low);
    low.AddWidget(&inner);
    mManager.AddWidget(&high);
    EXPECT_TRUE(mManager.IsBelow(&low, &inner));
    EXPECT_TRUE(mManager.IsBelow(&inner, &high));
    EXPECT_FALSE(mManager.IsBelow(&high, &inner));
    EXPECT_TRUE(mManager.IsBelow(&high, &stranger));
    EXPECT_FALSE(mManager.IsBelow(&stranger, &stranger));
}

TEST_F(WidgetTreeTest, AddingAttachesTheSubtreeAndRemovingDetachesIt) {
    RecordingWidget& parent = Make("p", 0, 0, 100, 100);
    RecordingWidget& child = Make("c", 10, 10, 10, 10);
    parent.AddWidget(&child);
    EXPECT_EQ(child.mParent, &parent);
    // The parent has no manager yet, so the child has none either. Adding the parent below passes
    // the manager down to the whole subtree.
    EXPECT_EQ(child.mWidgetManager, nullptr);

    mManager.AddWidget(&parent);
    EXPECT_EQ(child.mWidgetManager, &mManager);
    Point abs = child.GetAbsPos();
    EXPECT_EQ(abs.mX, 10);

    mManager.SetFocus(&child);
    // Only the top link is cut: the parent loses its parent, while the child keeps its own and can
    // be added again along with it. Both lose the manager, and focus held inside the subtree is
    // dropped.
    mManager.RemoveWidget(&parent);
    EXPECT_EQ(parent.mParent, nullptr);
    EXPECT_EQ(parent.mWidgetManager, nullptr);
    EXPECT_EQ(child.mWidgetManager, nullptr);
    EXPECT_EQ(child.mParent, &parent);
    EXPECT_EQ(mManager.mFocusWidget, nullptr);
    EXPECT_FALSE(child.mHasFocus);
}

TEST_F(WidgetTreeTest, RemoveAllWidgetsDeletesOnlyWhenAsked) {
    // Made with plain new because RemoveAllWidgets(true, true) has to delete both, the nested
    // child included; the test has no delete of its own.
    auto* parent = new RecordingWidget(mLog, "p", 0, 0, 10, 10);
    auto* child = new RecordingWidget(mLog, "c", 0, 0, 10, 10);
    parent->AddWidget(child);
    mManager.AddWidget(parent);
    mManager.RemoveAllWidgets(true, true);
    EXPECT_TRUE(mManager.mWidgets.empty());
    // Both were deleted (the sanitiser reports a leak or a double delete otherwise).
}

TEST_F(WidgetTreeTest, UpdateWalkVisitsEachWidgetOnceDespiteRemovalAndReorder) {
    RecordingWidget& a = Make("a", 0, 0, 10, 10);
    RecordingWidget& b = Make("b", 0, 0, 10, 10);
    RecordingWidget& c = Make("c", 0, 0, 10, 10);
    RecordingWidget& d = Make("d", 0, 0, 10, 10);
    for (Widget* w : {&a, &b, &c, &d})
        mManager.AddWidget(w);
    // Both callbacks change the list while it is being walked. Removing a must not make the walk
    // skip b, and moving b behind d must not have it updated twice in the frame.
    a.mOnUpdate = [&] { mManager.RemoveWidget(&a); };
    b.mOnUpdate = [&] { mManager.BringToFront(&b); };
    mManager.UpdateFrame();
    EXPECT_EQ(TakeLog(), (Log{"a:update", "b:update", "c:update", "d:update"}));

    // Without the callbacks the second frame shows the order left by the first: a is gone and b
    // comes last.
    a.mOnUpdate = nullptr;
    b.mOnUpdate = nullptr;
    mManager.UpdateFrame();
    EXPECT_EQ(TakeLog(), (Log{"c:update", "d:update", "b:update"}));
}

TEST_F(WidgetTreeTest, UpdateFlagsOfAContainerStopItsOwnUpdateButNotItsChildren) {
    RecordingWidget& parent = Make("p", 0, 0, 10, 10);
    RecordingWidget& child = Make("c", 0, 0, 10, 10);
    parent.AddWidget(&child);
    mManager.AddWidget(&parent);
    // The parent's own update is off, yet the walk must still go down to the child, which asks for
    // the flag itself.
    parent.mWidgetFlagsMod.mRemoveFlags = WIDGET_FLAG_UPDATE;
    child.mWidgetFlagsMod.mAddFlags = WIDGET_FLAG_UPDATE;
    mManager.UpdateFrame();
    EXPECT_EQ(TakeLog(), (Log{"c:update"}));
    EXPECT_EQ(mManager.mUpdateCnt, 1);
}

TEST_F(WidgetTreeTest, UpdateFrameAnswersTrueOnceSomethingWasMarked) {
    RecordingWidget& a = Make("a", 0, 0, 10, 10);
    EXPECT_FALSE(mManager.UpdateFrame());
    mManager.AddWidget(&a);
    EXPECT_TRUE(mManager.UpdateFrame());
    // Drawing does not reset the answer: UpdateFrame still returns true afterwards.
    mManager.DrawScreen();
    EXPECT_TRUE(mManager.UpdateFrame());
}

TEST_F(WidgetTreeTest, DeletingAWidgetStillInTheTreeLeavesNoPointerToIt) {
    RecordingWidget& parent = Make("p", 0, 0, 100, 100);
    mManager.AddWidget(&parent);
    auto* doomed = new RecordingWidget(mLog, "d", 0, 0, 50, 50);
    auto* inner = new RecordingWidget(mLog, "i", 20, 20, 10, 10);
    doomed->AddWidget(inner);
    parent.AddWidget(doomed);
    // From here on the manager is given as many references to doomed as possible: hover, pressed
    // widget, focus, default tab, modal layer and a waiting overlay. Deleting it must clear each
    // of them.
    mManager.MouseMove(5, 5);
    mManager.MouseDown(5, 5, 1);
    mManager.SetFocus(doomed);
    mManager.mDefaultTab = doomed;
    mManager.SetPopupCommandWidget(&Make("popup", 700, 0, 10, 10));
    mManager.AddBaseModalDefault(doomed);
    mManager.mDeferredOverlayWidgets.push_back({doomed, 1});

    delete doomed;
    EXPECT_FALSE(parent.HasWidget(doomed));
    // Children are detached, not deleted, with their parent, so inner survives and the test has to
    // delete it.
    EXPECT_EQ(inner->mParent, nullptr);
    EXPECT_EQ(inner->mWidgetManager, nullptr);
    EXPECT_EQ(mManager.mOverWidget, nullptr);
    EXPECT_EQ(mManager.mLastDownWidget, nullptr);
    EXPECT_EQ(mManager.mFocusWidget, nullptr);
    EXPECT_EQ(mManager.mBaseModalWidget, nullptr);
    EXPECT_EQ(mManager.mDefaultTab, nullptr);
    // The overlay entry and the saved modal record stay in their lists with a null pointer, so
    // code that walks them must expect null.
    EXPECT_EQ(mManager.mDeferredOverlayWidgets[0].first, nullptr);
    EXPECT_EQ(mManager.mPreModalInfoList.back().mModalWidget, nullptr);
    // Deleting the inner widget afterwards touches neither its dead parent nor the manager.
    delete inner;
    // A move and a draw make the manager use its state again, null entries included.
    mManager.MouseMove(6, 6);
    mManager.DrawScreen();
}

TEST_F(WidgetTreeTest, ColourTableGrowsWithOpaqueBlackAndAnswersBlackPastItsEnd) {
    RecordingWidget& w = Make("w", 0, 0, 10, 10);
    // Setting index 2 grows the table to three entries, filling 0 and 1. Reading past the end does
    // not grow it; GetColorOr returns the caller's fallback there.
    w.SetColor(2, Color(1, 2, 3, 4));
    ASSERT_EQ(w.mColors.size(), 3u);
    EXPECT_EQ(w.mColors[0], Color(0, 0, 0, 255));
    EXPECT_EQ(w.GetColor(2), Color(1, 2, 3, 4));
    EXPECT_EQ(w.GetColor(7), Color(0, 0, 0, 255));
    EXPECT_EQ(w.GetColorOr(7, Color(9, 9, 9)), Color(9, 9, 9));
    const int rgb[][3] = {{10, 20, 30}};
    // The table is replaced, not extended: it shrinks from three entries to one, and alpha becomes
    // 255.
    w.SetColorsRGB(rgb, 1);
    ASSERT_EQ(w.mColors.size(), 1u);
    EXPECT_EQ(w.mColors[0], Color(10, 20, 30, 255));
}

TEST_F(WidgetTreeTest, NumberOfDigits) {
    RecordingWidget& w = Make("w", 0, 0, 10, 10);
    // Zero counts as one digit. The other values lie on both sides of powers of ten, where the
    // count changes, up to nine digits.
    const std::pair<int, int> cases[] = {{0, 1}, {9, 1}, {10, 2}, {99, 2}, {100, 3}, {999999999, 9}, {100000000, 9}};
    for (auto [number, digits] : cases)
        EXPECT_EQ(w.GetNumDigits(number), digits) << number;
}

} // namespace
} // namespace Kavo::test
