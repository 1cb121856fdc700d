/*
 * Checks the debug keys and what they switch: the overlay, slow motion, single stepping,
 * performance and video message boxes, and 3D mode, and also the numbering of screenshots. Most
 * tests call DebugKeyDown directly through Press; one sends key messages through the deferred
 * queue to see which keys go on to the focused widget. Manual clocks make the timing exact, and
 * MessageBoxRecorder collects the boxes so that their texts can be compared.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "kavo/app/debug_overlays.h"
#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/dd_image.h"
#include "kavo/paths.h"
#include "kavo/widgets/widget_manager.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/window_messages.h"
#include "support/app_environment.h"
#include "support/recording_widget.h"

using namespace Kavo;
using namespace platform;

namespace {

// DebugKeyDown takes its modifiers from the widget manager's key table, so they are set there for
// one call and cleared again, or they would leak into the next press. The result tells whether the
// key was used up.
void Press(KavoAppBase& app, std::vector<int> modifiers, int key, bool consumed) {
    auto& keys = app.mWidgetManager->mKeyDown;
    keys.fill(false);
    for (int modifier : modifiers)
        keys[size_t(modifier)] = true;
    EXPECT_EQ(app.DebugKeyDown(key), consumed) << key;
    keys.fill(false);
}

} // namespace

// Shift+F3 steps through two overlay modes, 0 to 1 and back to 0, and leaves the overlay on; plain
// F3 turns it on and off. Ctrl+F10 switches the speed between 1.0 and 0.25.
TEST(DebugKeys, OverlayStepAndSpeedKeys) {
    ManualClock clock(uint64_t(5000) * 1000000u);
    ScopedClock scoped(clock);
    KavoAppBase app;

    Press(app, {}, VK_F3, false);
    EXPECT_TRUE(app.mShowOverlay);
    EXPECT_EQ(app.mOverlayMode, 0);
    Press(app, {VK_SHIFT}, VK_F3, false);
    EXPECT_EQ(app.mOverlayMode, 1);
    Press(app, {VK_SHIFT}, VK_F3, false);
    EXPECT_TRUE(app.mShowOverlay);
    EXPECT_EQ(app.mOverlayMode, 0);
    Press(app, {}, VK_F3, false);
    EXPECT_FALSE(app.mShowOverlay);

    Press(app, {VK_CONTROL}, VK_F10, true);
    EXPECT_EQ(app.mUpdateMultiplier, 0.25);
    Press(app, {VK_CONTROL}, VK_F10, true);
    EXPECT_EQ(app.mUpdateMultiplier, 1.0);
    Press(app, {}, VK_F10, true);
    EXPECT_EQ(app.mDebugStepMode, 1);
    Press(app, {VK_SHIFT}, VK_F10, true);
    EXPECT_EQ(app.mDebugStepMode, 0);

    Press(app, {}, 'Q', false);
    Press(app, {}, 'R', false);
}

TEST(DebugKeys, FrameRateReadsZeroUntilASecondHasPassed) {
    ManualClock clock(uint64_t(5000) * 1000000u);
    ScopedClock scoped(clock);
    KavoAppBase app;
    Press(app, {}, VK_F3, false);
    DebugOverlays& overlays = app.Overlays();
    overlays.UpdateFPSOverlay();
    EXPECT_EQ(overlays.GetFPS(), 0);
    // The first call above came at time 0. These 49 frames reach 49 x 20 = 980 ms, still short of
    // a second; the next one reaches 1000 ms and 50 frames, which reads as 50.
    for (int frame = 0; frame < 49; ++frame) {
        clock.advance_ms(20);
        overlays.UpdateFPSOverlay();
        EXPECT_EQ(overlays.GetFPS(), 0) << frame;
    }
    clock.advance_ms(20);
    overlays.UpdateFPSOverlay();
    EXPECT_EQ(overlays.GetFPS(), 50);
}

TEST(DebugKeys, StepModeRunsExactlyOneUpdateThenWaits) {
    ManualClock clock(uint64_t(5000) * 1000000u);
    ScopedClock scoped(clock);
    KavoAppBase app;
    app.mLoadingCompletedHandled = true;
    Press(app, {}, VK_F10, true);
    app.mStepState = 1;
    bool updated = false;
    const int before = app.mUpdateCount;
    // Twenty loop steps are far more than one update needs, so a count that grows by just one
    // shows that the loop stopped itself. The step mode has then gone from 1 (run one) to 2
    // (wait), until F10 is pressed again.
    for (int i = 0; i < 20; ++i)
        app.RunLoopStep(updated);
    EXPECT_EQ(app.mUpdateCount, before + 1);
    EXPECT_EQ(app.mDebugStepMode, 2);
    Press(app, {}, VK_F10, true);
    for (int i = 0; i < 20; ++i)
        app.RunLoopStep(updated);
    EXPECT_EQ(app.mUpdateCount, before + 2);
}

TEST(DebugKeys, F2AndF3ReachTheWidgetsToo) {
    KavoAppBase app;
    std::vector<std::string> log;
    test::RecordingWidget widget(log, "w", 0, 0, 100, 100);
    app.mWidgetManager->AddWidget(&widget);
    app.mWidgetManager->SetFocus(&widget);
    app.mDebugKeysEnabled = true;
    MessageBoxRecorder boxes;
    // Two presses of F2 give one box, as the second press shows the results. F10 is used up by the
    // debug keys, so the widget does not see it.
    for (int key : {VK_F2, VK_F2, VK_F3, VK_F10})
        app.mDeferredMessages.push_back({nullptr, WM_KEYDOWN, uint64_t(key), 0});
    app.ProcessDeferredMessages(false);
    // The widget is declared after the application and so is destroyed first; it has to leave the
    // manager before that.
    app.mWidgetManager->RemoveWidget(&widget);
    EXPECT_NE(std::find(log.begin(), log.end(), "w:keydown " + std::to_string(VK_F2)), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "w:keydown " + std::to_string(VK_F3)), log.end());
    EXPECT_EQ(std::find(log.begin(), log.end(), "w:keydown " + std::to_string(VK_F10)), log.end());
    ASSERT_EQ(boxes.records().size(), 1u);
    EXPECT_EQ(boxes.records()[0].caption, "Perf Results");
    EXPECT_TRUE(app.mShowOverlay);
}

TEST(DebugKeys, ShiftF8SwitchesTo3DAndSaysSo) {
    AppEnvironment environment;
    KavoTest::DisplayFixture fixture;
    ASSERT_EQ(fixture.Open(), DDInterface::RESULT_OK);
    ASSERT_FALSE(fixture.mApp.Is3DAccelerated());
    MessageBoxRecorder boxes;
    Press(fixture.mApp, {VK_SHIFT}, VK_F8, true);
    EXPECT_TRUE(fixture.mApp.Is3DAccelerated());
    ASSERT_EQ(boxes.records().size(), 1u);
    EXPECT_EQ(boxes.records()[0].text, "3D-Mode: ON");
    EXPECT_EQ(boxes.records()[0].caption, "Mode Switch");

    Press(fixture.mApp, {}, VK_F8, true);
    ASSERT_EQ(boxes.records().size(), 2u);
    EXPECT_EQ(boxes.records()[1].caption, "Video Stats");
    // Only the first 47 characters, up to "system", are compared, so the rest of the statistics
    // may vary.
    EXPECT_EQ(boxes.records()[1].text.substr(0, 47), "3D-Mode is On (3D is Unsupported on this system");
}

TEST(DebugKeys, OverlayIsDrawnAtTheBottomRight) {
    AppEnvironment environment;
    KavoTest::DisplayFixture fixture;
    ASSERT_EQ(fixture.Open(), DDInterface::RESULT_OK);
    KavoAppBase& app = fixture.mApp;
    DDImage* screen = fixture.Display().GetScreenImage();
    // A white screen first, so that the black box stands out. It covers x from 740 to 789, which
    // is 50 pixels, and its last row is 589.
    screen->FillRect(Rect(0, 0, 800, 600), Color(255, 255, 255), 0);
    Press(app, {}, VK_F3, false);
    app.DrawChangedScreen();
    screen->DeleteAllNonSurfaceData();
    const uint32_t* bits = screen->GetBits();
    ASSERT_NE(bits, nullptr);
    const auto at = [&](int x, int y) { return bits[y * 800 + x] & 0xFFFFFF; };
    // A black box 50 pixels wide ending 10 pixels from the right and bottom edges.
    EXPECT_EQ(at(800 - 11, 600 - 11), 0u);
    EXPECT_EQ(at(800 - 60, 600 - 11), 0u);
    // White is read back from the screen, so the comparison does not depend on how the surface
    // stores it.
    const uint32_t white = at(0, 0);
    EXPECT_NE(white, 0u);
    EXPECT_EQ(at(800 - 10, 600 - 11), white);
    EXPECT_EQ(at(800 - 61, 600 - 11), white);
    EXPECT_EQ(at(800 - 11, 600 - 10), white);
}

// Numbers compare by value, so 12 beats 3 and the next is 13. imageX has no number, shot99 has
// another prefix and image40 another extension, so none of them counts.
TEST(Screenshots, NextNumberFollowsTheHighestImageName) {
    TempDir dir;
    for (const char* name : {"image3.png", "image12.png", "imageX.png", "shot99.png", "image40.jpg"})
        std::ofstream(dir / name) << "x";
    EXPECT_EQ(KavoAppBase::NextScreenshotName(dir.path() + "/"), dir.path() + "/image13.png");
    TempDir empty;
    EXPECT_EQ(KavoAppBase::NextScreenshotName(empty.path() + "/"), empty.path() + "/image1.png");
}
