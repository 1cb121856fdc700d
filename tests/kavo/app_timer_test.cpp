#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kavo/app/kavo_app_base.h"
#include "kavo/widgets/widget_manager.h"
#include "platform/clock.h"
#include "platform/screen_saver_settings.h"
#include "support/scoped_screen_saver_settings.h"
#include "platform/system_screen_saver.h"
#include "platform/url_open.h"
#include "platform/window.h"
#include "platform/window_messages.h"
#include "support/recording_widget.h"
#include "support/mouse_point.h"

// The window timer's ticks as the main loop takes them: the pointer leaving the window, the idle
// clock of the screen-saver pause and the verdict on a URL open.
using namespace Kavo;
using namespace platform;

namespace {

// A headless application with its window (and the window's timer), inside its main loop.
class TimerApp : public KavoAppBase {
public:
    TimerApp() {
        MakeWindow();
        // The new window comes up with the focus: that activation is taken before a test's own input.
        Pump();
        mInMainLoop = true;
    }
    ~TimerApp() override { allow_system_screen_saver(true); }
    void URLOpenFailed(const std::string& url) override {
        mVerdicts.push_back("failed");
        KavoAppBase::URLOpenFailed(url);
    }
    void URLOpenSucceeded(const std::string& url) override {
        mVerdicts.push_back("succeeded");
        KavoAppBase::URLOpenSucceeded(url);
    }
    void Post(uint32_t message, uint64_t wParam = 0, int64_t lParam = 0) {
        mMainWindow->post_message({mMainWindow.get(), message, wParam, lParam});
    }
    // Message steps until the window and the deferred list are empty.
    void Pump() {
        bool updated = false;
        do {
            mStepState = 0;
            RunLoopStep(updated);
        } while (!mDeferredMessages.empty());
    }
    std::vector<std::string> mVerdicts;
};

} // namespace

TEST(WindowTimer, TheTickNoticesThePointerLeavingAndTheDemoReplaysIt) {
    ManualClock clock(uint64_t(10000) * 1000000u);
    ScopedClock scoped(clock);
    std::vector<std::string> log;
    std::vector<std::string> recorded;
    Buffer stream;
    {
        TimerApp app;
        test::RecordingWidget widget(log, "w", 0, 0, 640, 480);
        app.mWidgetManager->AddWidget(&widget);
        app.mRecordingDemo = true;
        app.Post(WM_MOUSEMOVE, 0, MousePoint(10, 10));
        app.Pump();
        EXPECT_TRUE(app.mMouseInWindow);
        // The pointer goes; the next tick notices it, and later ticks find nothing new.
        app.Post(WM_MOUSELEAVE);
        app.Pump();
        EXPECT_TRUE(app.mMouseInWindow) << "no tick yet";
        for (int tick = 0; tick < 3; ++tick) {
            clock.advance_ms(10);
            app.Pump();
        }
        EXPECT_FALSE(app.mMouseInWindow);
        app.Post(WM_MOUSEMOVE, 0, MousePoint(12, 10));
        app.Pump();
        EXPECT_TRUE(app.mMouseInWindow);
        recorded = log;
        stream.SetData(app.mDemoBuffer.GetDataPtr(), app.mDemoBuffer.GetDataLen());
        app.mRecordingDemo = false;
        app.mWidgetManager->RemoveWidget(&widget);
    }
    ASSERT_NE(std::find(recorded.begin(), recorded.end(), "w:leave"), recorded.end());

    // A short move, entered (7), left (8), a short move, entered.
    Buffer expected;
    const auto longCommand = [&](int code) {
        expected.WriteNumBits(0, 4);
        expected.WriteNumBits(0, 1);
        expected.WriteNumBits(code, 5);
    };
    const auto shortMove = [&](int dx, int dy) {
        expected.WriteNumBits(0, 4);
        expected.WriteNumBits(1, 1);
        expected.WriteNumBits(0, 1);
        expected.WriteNumBits(dx, 6);
        expected.WriteNumBits(dy, 6);
    };
    shortMove(10, 10);
    longCommand(7);
    longCommand(8);
    shortMove(2, 0);
    longCommand(7);
    ASSERT_EQ(stream.GetDataLen(), expected.GetDataLen());
    EXPECT_EQ(std::vector<uint8_t>(stream.GetDataPtr(), stream.GetDataPtr() + stream.GetDataLen()),
              std::vector<uint8_t>(expected.GetDataPtr(), expected.GetDataPtr() + expected.GetDataLen()));

    std::vector<std::string> replayed;
    KavoAppBase app;
    test::RecordingWidget widget(replayed, "w", 0, 0, 640, 480);
    app.mWidgetManager->AddWidget(&widget);
    app.mPlayingDemo = true;
    app.mDemoBuffer.SetData(stream.GetDataPtr(), stream.GetDataLen());
    app.ReplayDemoCommands();
    EXPECT_EQ(replayed, recorded);
    EXPECT_TRUE(app.mMouseInWindow);
    app.mWidgetManager->RemoveWidget(&widget);
}

TEST(WindowTimer, InputKeepsTheIdleClockOfTheScreenSaverPauseGoing) {
    // A system timeout of 3 s pauses after 1 s without input.
    ScopedScreenSaverSettings settings({3, true, false});
    ManualClock clock(uint64_t(100000) * 1000000u);
    ScopedClock scoped(clock);
    TimerApp app;
    const auto idleFor = [&](int ms) {
        for (int passed = 0; passed < ms; passed += 10) {
            clock.advance_ms(10);
            app.Pump();
        }
        app.CheckSystemScreenSaver(tick_count());
    };
    idleFor(10);
    app.Post(WM_KEYDOWN, 'A');
    idleFor(900);
    EXPECT_FALSE(app.mScreenSaverDue);
    idleFor(200);
    EXPECT_TRUE(app.mScreenSaverDue);
    EXPECT_FALSE(app.RunOneUpdate());
    // A key brings the program back: its time is the latest tick's.
    app.Post(WM_KEYUP, 'A');
    idleFor(10);
    EXPECT_FALSE(app.mScreenSaverDue);
}

TEST(WindowTimer, AURLOpenIsJudgedByTheTicks) {
    struct Case {
        bool active;
        int quietMs; // no verdict yet
        int judgedMs;
        const char* verdict;
    };
    const Case cases[] = {{false, 8000, 8020, "succeeded"}, {true, 12000, 12020, "failed"}};
    for (const Case& c : cases) {
        clear_opened_urls();
        ManualClock clock(uint64_t(100000) * 1000000u);
        ScopedClock scoped(clock);
        TimerApp app;
        app.mActive = c.active;
        ASSERT_TRUE(app.OpenURL("http://example.com/", false));
        int passed = 0;
        for (; passed < c.judgedMs; passed += 10) {
            clock.advance_ms(10);
            app.Pump();
            if (passed == c.quietMs - 10) {
                EXPECT_TRUE(app.mVerdicts.empty()) << c.verdict;
            }
        }
        EXPECT_EQ(app.mVerdicts, std::vector<std::string>{c.verdict});
        EXPECT_FALSE(app.mURLOpenPending);
    }
    clear_opened_urls();
}
