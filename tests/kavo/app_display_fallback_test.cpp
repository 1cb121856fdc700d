/*
 * Checks which screen mode MakeWindow settles on when the wanted one is refused, and how the
 * program ends when no mode is left. Each block builds its own fixture for one desktop pixel
 * format, sets the application's mode fields directly and then calls MakeWindow.
 */
#include <gtest/gtest.h>

#include "display_fixture.h"
#include "kavo/widgets/widget_manager.h"
#include "platform/video/direct_draw.h"

using namespace Kavo;
using KavoTest::Desktop;
using KavoTest::DisplayFixture;
using platform::PixelFormat;

TEST(DisplayFallback, RefusedModesSwitchOnce) {
    {
        // A colour depth the windowed mode cannot use: full screen instead, for good.
        DisplayFixture f(Desktop(PixelFormat::RGB888));
        f.mApp.mWindowed = true;
        f.mApp.MakeWindow();
        EXPECT_TRUE(f.mApp.mFullScreenForced);
        EXPECT_FALSE(f.mApp.mWindowedNow);
        EXPECT_EQ(f.mApp.mDisplayResult, DDInterface::RESULT_OK);
        // The forced flag outlasts MakeWindow, so a later request for the windowed mode leaves the
        // application in full screen.
        f.mApp.SwitchScreenModeWindowed(true);
        EXPECT_FALSE(f.mApp.mWindowedNow);
    }
    {
        // Full screen refused: the windowed mode.
        DisplayFixture f(Desktop(PixelFormat::XRGB8888));
        platform::ScopedDirectDrawFaults faults({.display_mode = true});
        f.mApp.mWindowed = false;
        f.mApp.MakeWindow();
        EXPECT_TRUE(f.mApp.mWindowedForced);
        EXPECT_TRUE(f.mApp.mWindowedNow);
        EXPECT_EQ(f.mApp.mDisplayResult, DDInterface::RESULT_OK);
        EXPECT_NE(f.mApp.mWidgetManager->mImage, nullptr);
    }
}

TEST(DisplayFallbackDeathTest, DisplaysThatCannotBeSetUpEndTheProgramWithCodeOne) {
    // The statement runs in a child process, so its exit leaves the test runner alive; the text is
    // a pattern matched against the child's error output. Presetting mWindowedForced rules out the
    // full screen fallback.
    EXPECT_EXIT(
        {
            DisplayFixture f(Desktop(PixelFormat::RGB888));
            f.mApp.mWindowedForced = true;
            f.mApp.MakeWindow();
        },
        testing::ExitedWithCode(1), "Please set your desktop color depth to 16 bit.");
    EXPECT_EXIT(
        {
            DisplayFixture f(Desktop(PixelFormat::XRGB8888));
            platform::ScopedDirectDrawFaults faults({.create = true});
            f.mApp.MakeWindow();
        },
        testing::ExitedWithCode(1),
        "Failed to initialize DirectDraw: RESULT_DD_CREATE_FAIL: DirectDrawCreate: DDERR_GENERIC");
}
