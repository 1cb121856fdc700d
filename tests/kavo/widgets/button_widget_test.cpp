/*
 * Drives two push buttons through a widget manager with simulated mouse events and frame updates,
 * then compares the listener's log and the buttons' public fields. Mouse calls change hover and
 * press state at once, while fades and held-button ticks advance on UpdateFrame, so the number of
 * updates between events decides the expected values. The drawing test needs no manager and looks
 * for rectangles among the calls an image recorded.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kavo/graphics/graphics.h"
#include "kavo/widgets/button_listener.h"
#include "kavo/widgets/button_widget.h"
#include "kavo/widgets/widget_manager.h"
#include "kavo/support/recording_image.h"

// Push buttons: reports, hover fades, repaint on hover and the bevel drawing.
namespace KavoTest {
namespace {

// Logs reports in arrival order, so one comparison checks order, ids and missing reports. The
// using-declaration keeps other base overloads of ButtonPress visible beside the override.
class ButtonLog : public Kavo::ButtonListener {
public:
    using Kavo::ButtonListener::ButtonPress;
    void ButtonPress(int id) override { mEvents.push_back("press " + std::to_string(id)); }
    void ButtonDepress(int id) override { mEvents.push_back("depress " + std::to_string(id)); }
    std::vector<std::string> mEvents;
};

class ButtonWidgetTest : public ::testing::Test {
protected:
    // (5, 5) falls on mButton, (105, 5) on mOther and (300, 300) on neither; the tests rely on
    // these spots.
    ButtonWidgetTest() {
        mManager.SetScreenRects(Kavo::Rect(0, 0, 800, 600), Kavo::Rect(0, 0, 800, 600));
        mButton.Resize(0, 0, 50, 20);
        mOther.Resize(100, 0, 50, 20);
        mManager.AddWidget(&mButton);
        mManager.AddWidget(&mOther);
    }
    // The manager is given the buttons by address and, declared first, is destroyed after them, so
    // they are taken out while still alive.
    ~ButtonWidgetTest() override { mManager.RemoveAllWidgets(); }

    Kavo::WidgetManager mManager{nullptr};
    ButtonLog mLog;
    Kavo::ButtonWidget mButton{7, &mLog};
    Kavo::ButtonWidget mOther{8, &mLog};
};

TEST_F(ButtonWidgetTest, FadeInReachesFullStrengthAfterTenUpdatesAndFadeOutZeroDropsAtOnce) {
    mButton.mOverAlphaFadeInSpeed = 0.1;
    mManager.MouseMove(5, 5);
    for (int i = 0; i < 10; ++i)
        mManager.UpdateFrame();
    // Ten steps of 0.1 sum to one short of the last bit; the eleventh clamps to exactly 1.
    EXPECT_NEAR(mButton.mOverAlpha, 1.0, 1e-9);
    mManager.UpdateFrame();
    EXPECT_EQ(mButton.mOverAlpha, 1.0);
    // mOverAlphaSpeed was left at its default, so the strength drops within this call, without an
    // update.
    mManager.MouseMove(300, 300);
    EXPECT_EQ(mButton.mOverAlpha, 0.0);
}

TEST_F(ButtonWidgetTest, FadeOutStartsFromFullStrength) {
    mButton.mOverAlphaSpeed = 0.25;
    mManager.MouseMove(5, 5);
    // No update ran while the mouse was over the button, so the 1.0 below comes from leaving it,
    // not from a fade-in.
    mManager.MouseMove(300, 300);
    EXPECT_EQ(mButton.mOverAlpha, 1.0);
    mManager.UpdateFrame();
    EXPECT_EQ(mButton.mOverAlpha, 0.75);
}

TEST_F(ButtonWidgetTest, ReleaseOutsideIsNoClickAndTheNextPressGoesToTheWidgetThere) {
    mManager.MouseDown(5, 5, 1);
    mManager.MouseDrag(300, 300);
    mManager.MouseUp(300, 300, 1);
    mManager.MouseMove(105, 5);
    mManager.MouseDown(105, 5, 1);
    mManager.MouseUp(105, 5, 1);
    EXPECT_EQ(mLog.mEvents, (std::vector<std::string>{"press 7", "press 8", "depress 8"}));
}

TEST_F(ButtonWidgetTest, HeldButtonTicksWhileTheMouseIsOverIt) {
    class TickLog : public Kavo::ButtonListener {
    public:
        void ButtonDownTick(int) override { ++mTicks; }
        int mTicks = 0;
    } ticks;
    mButton.mButtonListener = &ticks;
    mManager.MouseDown(5, 5, 1);
    mManager.UpdateFrame();
    mManager.UpdateFrame();
    mManager.MouseDrag(300, 300);
    // The third update comes after the drag off the button and adds no tick.
    mManager.UpdateFrame();
    EXPECT_EQ(ticks.mTicks, 2);
    mManager.MouseUp(300, 300, 1);
}

TEST_F(ButtonWidgetTest, ButtonWithoutListenerTakesInputSilently) {
    mButton.mButtonListener = nullptr;
    mManager.MouseMove(5, 5);
    mManager.MouseDown(5, 5, 1);
    mManager.UpdateFrame();
    mManager.MouseUp(5, 5, 1);
    mManager.MouseMove(300, 300);
    EXPECT_FALSE(mButton.mIsOver);
}

// Equal label colours and no over picture: hovering changes nothing that shows.
TEST_F(ButtonWidgetTest, HoverRepaintsOnlyWhenTheLookChanges) {
    mManager.DrawScreen();
    mButton.mDirty = false;
    mManager.MouseMove(5, 5);
    EXPECT_FALSE(mButton.mDirty);
    mManager.MouseMove(300, 300);

    mButton.SetColor(Kavo::ButtonWidget::COLOR_LABEL_HILITE, Kavo::Color(255, 0, 0));
    // Cleared just before the move, so that a set flag can come from the hover alone and not from
    // the colour change.
    mButton.mDirty = false;
    mManager.MouseMove(5, 5);
    EXPECT_TRUE(mButton.mDirty);
}

// The pressed bevel has its medium edge along the top; the idle one along the bottom.
TEST(ButtonWidgetDraw, InvertedButtonDrawsPressedWhileIdle) {
    const auto bevel = [](bool inverted) {
        Kavo::ButtonWidget button(1, nullptr);
        button.Resize(0, 0, 50, 20);
        button.mInverted = inverted;
        RecordingImage image(100, 100);
        Kavo::Graphics g(&image);
        button.Draw(g);
        return image.mCalls;
    };
    const auto has = [](const std::vector<std::string>& calls, const std::string& call) {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    };
    const std::vector<std::string> inverted = bevel(true);
    const std::vector<std::string> idle = bevel(false);
    // For the 50 x 20 button the top edge is row 1 and the bottom one row 18 (20 - 2). Each look
    // is checked for its own edge and for the absence of the other.
    EXPECT_TRUE(has(inverted, "FillRect (1,1,47,1)"));
    EXPECT_FALSE(has(inverted, "FillRect (1,18,48,1)"));
    EXPECT_TRUE(has(idle, "FillRect (1,18,48,1)"));
    EXPECT_FALSE(has(idle, "FillRect (1,1,47,1)"));
}

} // namespace
} // namespace KavoTest
