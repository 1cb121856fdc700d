/*
 * Covers two sides of screen-saver behaviour: the program running as a screen saver itself, and
 * the ordinary program living beside the system's one. In the first role, input passes through a
 * filter that swallows it or defers a WM_CLOSE. In the second, a long quiet time pauses the
 * updates, and system commands are refused or passed on depending on the program's state. Messages
 * go straight into WindowProc with a null window, and time comes from a manual clock or from plain
 * arguments, so no test has to wait.
 */
#include <gtest/gtest.h>

#include <string>

#include "kavo/app/kavo_app_base.h"
#include "kavo/widgets/widget_manager.h"
#include "platform/clock.h"
#include "platform/screen_saver_settings.h"
#include "support/scoped_screen_saver_settings.h"
#include "platform/system_screen_saver.h"
#include "platform/window_messages.h"
#include "support/mouse_point.h"

using namespace Kavo;
using namespace platform;

namespace {

// Looking at the last entry is enough, because nothing is deferred behind a close.
bool CloseDeferred(const KavoAppBase& app) {
    return !app.mDeferredMessages.empty() && app.mDeferredMessages.back().message == WM_CLOSE;
}

} // namespace

// Only a change of position counts as a move. Each place is sent twice, and the repeats do not
// bring the close nearer: after six messages the count is 3, and the move to (4, 0) is the one
// that closes.
TEST(ScreenSaverMode, ThreeSmallMovesKeepItRunningTheFourthCloses) {
    KavoAppBase app;
    app.mScreenSaverMode = true;
    app.WindowProc({nullptr, WM_CREATE, 0, 0});
    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(app.WindowProc({nullptr, WM_MOUSEMOVE, 0, MousePoint(i, 0)})) << i;
        EXPECT_TRUE(app.WindowProc({nullptr, WM_MOUSEMOVE, 0, MousePoint(i, 0)})) << "same place " << i;
    }
    EXPECT_FALSE(CloseDeferred(app));
    app.WindowProc({nullptr, WM_MOUSEMOVE, 0, MousePoint(4, 0)});
    EXPECT_TRUE(CloseDeferred(app));
    EXPECT_TRUE(app.mScreenSaverFilter.mClosing);
}

// Calls the filter directly, so the expected answer is the filter's own and not that of the later
// handling. Messages that close are not marked as handled and go on to the usual processing.
TEST(ScreenSaverMode, MessagesThatCloseAndThatAreSwallowed) {
    struct Case {
        WindowMessage message;
        bool handled;
        bool closes;
    };
    // For WM_ACTIVATEAPP a w_param of 0 means that the program loses activation; gaining it must
    // not close the screen saver.
    const Case cases[] = {
        {{nullptr, WM_KEYDOWN, 'A', 0}, false, true},
        {{nullptr, WM_RBUTTONDOWN, 0, 0}, false, true},
        {{nullptr, WM_ACTIVATEAPP, 0, 0}, false, true},
        {{nullptr, WM_ACTIVATEAPP, 1, 0}, false, false},
        {{nullptr, WM_SYSCOMMAND, SC_SCREENSAVE, 0}, true, false},
        {{nullptr, WM_SYSCOMMAND, SC_CLOSE, 0}, true, false},
        {{nullptr, WM_SYSCOMMAND, SC_MONITORPOWER, 2}, false, false},
    };
    for (const Case& c : cases) {
        // Each case needs a new application, since a close from an earlier one would still be set
        // in the filter.
        KavoAppBase app;
        app.mScreenSaverMode = true;
        int64_t result = -1;
        EXPECT_EQ(app.ScreenSaverWindowProc(c.message, result), c.handled) << c.message.message;
        EXPECT_EQ(app.mScreenSaverFilter.mClosing, c.closes) << c.message.message;
    }
}

TEST(ScreenSaverMode, ADeactivationRightAfterMonitorPowerDoesNotClose) {
    ManualClock clock(uint64_t(5000) * 1000000u);
    ScopedClock scoped(clock);
    KavoAppBase app;
    app.mScreenSaverMode = true;
    app.WindowProc({nullptr, WM_SYSCOMMAND, SC_MONITORPOWER, 2});
    clock.advance_ms(900);
    // This deactivation comes 900 ms after the monitor command and is forgiven; the one at 900 +
    // 200 = 1100 ms closes.
    app.WindowProc({nullptr, WM_ACTIVATEAPP, 0, 0});
    EXPECT_FALSE(app.mScreenSaverFilter.mClosing);
    clock.advance_ms(200);
    app.WindowProc({nullptr, WM_ACTIVATEAPP, 0, 0});
    EXPECT_TRUE(app.mScreenSaverFilter.mClosing);
}

TEST(ScreenSaverIdle, PausesAfterTheSystemTimeoutLessTwoSeconds) {
    struct Case {
        int timeoutSeconds;
        bool active;
        int quietMs;
        int dueMs;
    };
    // For 60 s the limit is 60000 - 2000 = 58000 ms, and the pause begins only once it is
    // exceeded. For 2 s and 1 s the subtraction would give 0 and -1000, so a floor of 1000 ms
    // applies.
    const Case cases[] = {{60, true, 58000, 58001}, {2, true, 1000, 1001}, {1, true, 1000, 1001}, {60, false, 0, 0}};
    for (const Case& c : cases) {
        ScopedScreenSaverSettings settings({c.timeoutSeconds, c.active, false});
        KavoAppBase app;
        const uint32_t start = 100000;
        app.mLastInputTime = start;
        app.CheckSystemScreenSaver(start + uint32_t(c.quietMs));
        EXPECT_FALSE(app.mScreenSaverDue) << c.timeoutSeconds;
        // With the system's screen saver inactive, even a full hour without input starts no pause.
        app.CheckSystemScreenSaver(start + (c.active ? uint32_t(c.dueMs) : 3600000u));
        EXPECT_EQ(app.mScreenSaverDue, c.active) << c.timeoutSeconds;
        if (!c.active)
            continue;
        // No update runs while the pause is due.
        EXPECT_FALSE(app.RunOneUpdate());
        // Input brings the program back.
        app.mLastInputTime = start + uint32_t(c.dueMs) + 10;
        // Only 10 ms have passed since the new input, far below each limit, so the next check
        // lifts the pause.
        app.CheckSystemScreenSaver(start + uint32_t(c.dueMs) + 20);
        EXPECT_FALSE(app.mScreenSaverDue);
    }
}

TEST(ScreenSaverIdle, TheSystemAnswersInactive) {
    KavoAppBase app;
    // No settings are put in place here, so the answer is the platform's own, and 10000 s without
    // input still cause no pause.
    app.mLastInputTime = 0;
    app.CheckSystemScreenSaver(10000000);
    EXPECT_FALSE(app.mScreenSaverDue);
}


TEST(SystemScreenSaver, RefusedUntilLoadedUnlessAllowedAndTheMonitorStaysOnInFullScreen) {
    struct Case {
        bool allowScreenSaver;
        bool loaded;
        bool windowed;
        bool screenSave;   // SC_SCREENSAVE goes on
        bool monitorPower; // SC_MONITORPOWER goes on
    };
    // In these rows SC_SCREENSAVE goes on only when it is allowed and loading is done, and
    // SC_MONITORPOWER only when loading is done and the program is windowed.
    const Case cases[] = {
        {true, false, true, false, false}, {true, true, true, true, true},    {false, true, true, false, true},
        {true, true, false, true, false},  {false, false, false, false, false},
    };
    for (const Case& c : cases) {
        KavoAppBase app;
        app.mAllowScreenSaver = c.allowScreenSaver;
        app.mLoadingCompletedHandled = c.loaded;
        app.mWindowedNow = c.windowed;
        // Answered means refused; default processing lets the command go on.
        EXPECT_EQ(app.WindowProc({nullptr, WM_SYSCOMMAND, SC_SCREENSAVE, 0}), !c.screenSave)
            << c.allowScreenSaver << c.loaded << c.windowed;
        EXPECT_EQ(app.WindowProc({nullptr, WM_SYSCOMMAND, SC_MONITORPOWER, 2}), !c.monitorPower)
            << c.allowScreenSaver << c.loaded << c.windowed;
        EXPECT_FALSE(app.WindowProc({nullptr, WM_SYSCOMMAND, SC_CLOSE, 0}));
        // The system's one switch follows at the next message step.
        bool updated = false;
        // The switch is first set to the opposite of the expected state, so the check below passes
        // only if the loop step really changed it.
        allow_system_screen_saver(!(c.screenSave && c.monitorPower));
        app.RunLoopStep(updated);
        // One switch has to serve both commands, so it is on only if both may go on: the fourth
        // row permits the first command alone and ends with it off.
        EXPECT_EQ(system_screen_saver_allowed(), c.screenSave && c.monitorPower)
            << c.allowScreenSaver << c.loaded << c.windowed;
    }
    // The switch outlives the application objects, so it is put back for the tests that follow.
    allow_system_screen_saver(true);
}
