/*
 * Checks the arithmetic and timing of a scroll bar and a slider, with both reporting to the same
 * kind of log. In the bar, maximum, page size and length decide the thumb's size and travel, and a
 * value becomes a position along that travel. A press on the track pages once and later updates
 * repeat it, while held arrows are driven by ticks from their buttons. The slider maps its width
 * less the thumb's onto values from 0 to 1.
 */
#include <gtest/gtest.h>

#include <vector>

#include "kavo/widgets/scroll_listener.h"
#include "kavo/widgets/scrollbar_widget.h"
#include "kavo/widgets/scrollbutton_widget.h"
#include "kavo/widgets/slider.h"
#include "kavo/widgets/slider_listener.h"
#include "kavo/support/recording_image.h"

// Scroll bar geometry, value clamping, paging and arrow repeats; the slider's jumps and drags.
namespace KavoTest {
namespace {

class ValueLog : public Kavo::ScrollListener, public Kavo::SliderListener {
public:
    void ScrollValueChanged(int, double value) override { mValues.push_back(value); }
    void SliderValueChanged(int, double value) override { mValues.push_back(value); }
    std::vector<double> mValues;
};

// A vertical bar 16 x 200 (buttons 16 x 16) over 100 units, 10 visible.
class ScrollbarTest : public ::testing::Test {
protected:
    ScrollbarTest() {
        mBar.ResizeScrollbar(0, 0, 16, 200);
        mBar.SetMaxValue(100);
        mBar.SetPageSize(10);
        // Throws away whatever the setup calls reported, so that a test sees only its own values.
        mLog.mValues.clear();
    }

    ValueLog mLog;
    Kavo::ScrollbarWidget mBar{1, &mLog};
};

TEST_F(ScrollbarTest, TrackThumbAndPositions) {
    // The track is the length of 200 less two buttons of 16.
    EXPECT_EQ(mBar.GetTrackSize(), 168);
    // A tenth of the content is visible: 168 * 10 / 100 is 16.8, rounded to 17.
    EXPECT_EQ(mBar.GetThumbSize(), 17);
    EXPECT_EQ(mBar.GetThumbPosition(), 16);
    mBar.SetValue(90);
    // 90 is the maximum less the page and thus the last value. The thumb then has moved its full
    // travel, 168 - 17 = 151, from the end of the upper button at 16.
    EXPECT_EQ(mBar.GetThumbPosition(), 167);
    EXPECT_TRUE(mBar.IsAtEnd());
    EXPECT_EQ(mBar.mDownButton->mY, 184);
}

TEST_F(ScrollbarTest, ClampedValueIsReportedTwice) {
    mBar.SetValue(-3);
    // The value was 0 already, yet the clamped -3 gives two reports, so a listener has to cope
    // with repeated equal values.
    EXPECT_EQ(mLog.mValues, (std::vector<double>{0, 0}));
    mBar.SetValue(500);
    EXPECT_EQ(mBar.mValue, 90);
}

TEST_F(ScrollbarTest, MaximumEqualToPageDisablesTheBar) {
    mBar.SetMaxValue(10);
    EXPECT_TRUE(mBar.mDisabled);
    EXPECT_TRUE(mBar.mUpButton->mDisabled);
    EXPECT_TRUE(mBar.mDownButton->mDisabled);
    EXPECT_EQ(mBar.GetThumbPosition(), 16);
    // With all the content visible the thumb fills the track. One unit more, below, is enough to
    // enable the bar again.
    EXPECT_EQ(mBar.GetThumbSize(), 168);
    mBar.SetMaxValue(11);
    EXPECT_FALSE(mBar.mDisabled);
}

TEST_F(ScrollbarTest, HideWhenNotNeededFollowsTheMaximum) {
    mBar.SetMaxValue(5);
    mBar.SetHideWhenNotNeeded(true);
    EXPECT_FALSE(mBar.mVisible);
    EXPECT_FALSE(mBar.mUpButton->mVisible);
    // The setting stays in force: a later change of the maximum shows the bar and its buttons
    // without another call.
    mBar.SetMaxValue(100);
    EXPECT_TRUE(mBar.mVisible);
    EXPECT_TRUE(mBar.mDownButton->mVisible);
}

// A press below the thumb pages at once, 25 updates later, then every 5, until the thumb reaches it.
TEST_F(ScrollbarTest, PagingRepeatsUntilTheThumbReachesThePointer) {
    mBar.MouseDownButton(5, 150, 0, 1);
    // The press has already paged once, so the first step is recorded as update 0.
    std::vector<std::pair<int, double>> steps{{0, mBar.mValue}};
    // Runs well past the last expected step at 55, to show that paging has really stopped.
    for (int update = 1; update <= 80; ++update) {
        const double before = mBar.mValue;
        mBar.Update();
        if (mBar.mValue != before)
            steps.emplace_back(update, mBar.mValue);
    }
    // At value 70 the thumb covers 133 to 150, just short of the pointer. At 80 its top is 16 +
    // 151 * 80 / 90, about 150, so it has arrived and the update mode goes back to 0.
    const std::vector<std::pair<int, double>> expected{{0, 10},  {25, 20}, {30, 30}, {35, 40},
                                                       {40, 50}, {45, 60}, {50, 70}, {55, 80}};
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(mBar.mUpdateMode, 0);
}

TEST_F(ScrollbarTest, HeldArrowStepsAtThePressAfter25UpdatesThenEveryUpdate) {
    mBar.ButtonPress(1, 1);
    EXPECT_EQ(mBar.mValue, 1);
    // One tick short of the delay: the value has to stay at 1 until the 25th tick, after which
    // each tick adds a step.
    for (int i = 0; i < 24; ++i)
        mBar.ButtonDownTick(1);
    EXPECT_EQ(mBar.mValue, 1);
    mBar.ButtonDownTick(1);
    EXPECT_EQ(mBar.mValue, 2);
    mBar.ButtonDownTick(1);
    mBar.ButtonDownTick(1);
    EXPECT_EQ(mBar.mValue, 4);
    mBar.ButtonPress(0, 1);
    EXPECT_EQ(mBar.mValue, 3);
}

TEST_F(ScrollbarTest, DraggingTheThumbMovesTheValue) {
    mBar.MouseDownButton(5, 20, 0, 1);
    EXPECT_TRUE(mBar.mPressedOnThumb);
    // Half of the 151 pixels of travel is 75 in whole pixels, about 44.7 of the 90 units, hence
    // the tolerance below.
    mBar.MouseDrag(5, 20 + 151 / 2);
    EXPECT_NEAR(mBar.mValue, 45, 0.5);
    mBar.MouseUpButton(5, 0, 0, 1);
    EXPECT_FALSE(mBar.mPressedOnThumb);
}

// A bar so short that the thumb fills the track has no room to move the value by.
TEST_F(ScrollbarTest, ThumbAsLongAsTheTrackKeepsTheValue) {
    mBar.ResizeScrollbar(0, 0, 16, 40);
    mBar.SetValue(5);
    // The track is 40 - 32 = 8 pixels and the thumb is as long, which leaves a travel of 0 that no
    // position can be divided by.
    ASSERT_EQ(mBar.GetTrackSize(), mBar.GetThumbSize());
    mBar.SetThumbPosition(30);
    EXPECT_EQ(mBar.mValue, 5);
}

class SliderTest : public ::testing::Test {
protected:
    SliderTest() { mSlider.Resize(0, 0, 100, 10); }

    // The images are declared before the slider, which is built with their addresses.
    RecordingImage mTrack{30, 10};
    RecordingImage mThumb{10, 10};
    ValueLog mLog;
    Kavo::Slider mSlider{&mTrack, &mThumb, 4, &mLog};
};

TEST_F(SliderTest, TrackClickJumpsWithoutReportAndReportsOnRelease) {
    mSlider.MouseDownButton(50, 5, 0, 1);
    // The thumb is centred on the click: (50 - 5) / 90 = 0.5, where 90 is the width of 100 less
    // the thumb's 10.
    EXPECT_EQ(mSlider.mVal, 0.5);
    EXPECT_TRUE(mLog.mValues.empty());
    mSlider.MouseUpXY(50, 5);
    EXPECT_EQ(mLog.mValues, (std::vector<double>{0.5}));
}

TEST_F(SliderTest, ThumbDragReportsChangesClamped) {
    mSlider.MouseDownButton(3, 5, 0, 1);
    EXPECT_TRUE(mSlider.mDragging);
    // The thumb was caught 3 pixels from its edge and keeps that distance: (48 - 3) / 90 = 0.5.
    // Repeating the same position reports nothing, and 500 is clamped to 1.
    mSlider.MouseDrag(48, 5);
    mSlider.MouseDrag(48, 5);
    mSlider.MouseDrag(500, 5);
    EXPECT_EQ(mLog.mValues, (std::vector<double>{0.5, 1.0}));
}

TEST_F(SliderTest, TrackNoLongerThanTheThumbKeepsTheValue) {
    // Width and thumb are both 10, so the travel is 0 and neither click nor drag may compute a
    // value from it.
    mSlider.Resize(0, 0, 10, 10);
    mSlider.SetValue(0.25);
    mSlider.MouseDownButton(1, 5, 0, 1);
    mSlider.MouseDrag(8, 5);
    EXPECT_EQ(mSlider.mVal, 0.25);
}

TEST_F(SliderTest, DrawsCapsMiddleCellsAndThumb) {
    RecordingImage screen(200, 50);
    Kavo::Graphics g(&screen);
    mSlider.SetValue(0.5);
    mSlider.Draw(g);
    // One left cap, eight middle cells of 10 pixels for the 80 between the caps, one right cap and
    // the thumb, which is drawn last at 0.5 * 90 = 45.
    ASSERT_EQ(screen.mCalls.size(), 1u + 8u + 1u + 1u);
    EXPECT_EQ(screen.mCalls.front(), "Blt 0,0 (0,0,10,10) #ffffffff");
    EXPECT_EQ(screen.mCalls.back(), "Blt 45,0 (0,0,10,10) #ffffffff");
}

} // namespace
} // namespace KavoTest
