#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <unistd.h>

#include "kavo/app/kavo_app_base.h"
#include "kavo/widgets/widget.h"
#include "platform/clock.h"
#include "platform/instance_lock.h"
#include "support/app_environment.h"

using namespace Kavo;

namespace {

// Writes 'U' per update, 'D' per draw attempt and 'M' per instance message.
class LoopApp : public KavoAppBase {
public:
    std::string mEvents;

    void UpdateFrames() override {
        mEvents += 'U';
        KavoAppBase::UpdateFrames();
    }
    bool DrawChangedScreen() override {
        mEvents += 'D';
        return KavoAppBase::DrawChangedScreen();
    }
    void HandleInstanceMessage(uint64_t, int64_t) override { mEvents += 'M'; }
};

// Loop passes until the loop first sleeps (or the step limit); the events they made.
std::string RunUntilSleep(LoopApp& app, int maxSteps = 1000) {
    app.mEvents.clear();
    const int sleeps = app.mSleepCount;
    for (int i = 0; i < maxSteps && app.mSleepCount == sleeps; ++i) {
        bool updated = false;
        EXPECT_TRUE(app.RunLoopStep(updated));
    }
    return app.mEvents;
}

// Full screen, vertical-sync pacing wanted, at 60 Hz, loading done.
void UseVSyncAt60Hz(LoopApp& app) {
    app.mVSyncWanted = true;
    app.mWindowedNow = false;
    app.mSyncRefreshRate = 60;
    app.mLoadingCompletedHandled = true;
}

// The state of a loop pass that asks whether an update is due in vertical-sync pacing.
void StartVSyncCheck(LoopApp& app, bool updatedSinceDraw) {
    app.mStepState = 1;
    app.mUpdatesSinceDraw = 0;
    app.mUpdatedSinceDraw = updatedSinceDraw;
    app.mLastDrawSkipped = false;
}

} // namespace

TEST(MainLoop, StallCatchUpIsCappedAndDrawsAreAttemptedBetweenRuns) {
    struct Case {
        double multiplier;
        uint64_t startMs;
        uint64_t stallMs;
        const char* events;
    };
    const Case cases[] = {
        // 200 ms at most are made up: 20 updates, a draw attempt after every 9.
        {1.0, 10000, 1000, "UUUUUUUUUDUUUUUUUUUDUUD"},
        {1.0, 10000, 35, "UUUD"},
        // A 40 ms period: 5 updates, at most 2 in a row (ceil(2.5) - 1).
        {0.25, 10000, 1000, "UUDUUDUD"},
        // The tick count wraps during the stall.
        {1.0, (uint64_t(1) << 32) - 500, 1000, "UUUUUUUUUDUUUUUUUUUDUUD"},
    };
    for (const Case& c : cases) {
        platform::ManualClock clock(c.startMs * 1000000u);
        platform::ScopedClock scoped(clock);
        LoopApp app;
        app.mUpdateMultiplier = c.multiplier;
        app.mLoadingCompletedHandled = true;
        app.ResetFrameTimer();
        clock.advance_ms(c.stallMs);
        EXPECT_EQ(RunUntilSleep(app), c.events) << c.multiplier << " " << c.stallMs;
        // Idle: the loop sleeps until the next update is due, updates, attempts a draw, sleeps.
        EXPECT_EQ(RunUntilSleep(app), "UD") << c.multiplier;
    }
}

TEST(MainLoop, AnIdleLoopSleepsPastTheNextUpdateAsAskedThenRunsTheDueUpdatesBackToBack) {
    struct OversleepingApp : LoopApp {
        uint32_t IdleOversleepMs(uint32_t nextUpdateMs) override {
            mAsked.push_back(nextUpdateMs);
            return mOversleepMs;
        }
        uint32_t mOversleepMs = 24;
        std::vector<uint32_t> mAsked;
    };
    for (const bool throttled : {false, true}) {
        platform::ManualClock clock(uint64_t(10000) * 1000000u);
        platform::ScopedClock scoped(clock);
        OversleepingApp app;
        app.mLoadingCompletedHandled = true;
        app.mLoadingThrottle = throttled;
        app.ResetFrameTimer();
        const uint64_t start = clock.now_ns();
        EXPECT_EQ(RunUntilSleep(app), "D") << "the first frame";
        if (throttled) {
            // The loader's throttle weighs each sleep against the loop's time: not lengthened.
            RunUntilSleep(app);
            EXPECT_TRUE(app.mAsked.empty());
            continue;
        }
        EXPECT_EQ(clock.now_ns() - start, uint64_t(34) * 1000000u) << "10 ms to the update, 24 past it";
        EXPECT_EQ(RunUntilSleep(app), "UUUD");
        EXPECT_EQ(RunUntilSleep(app), "UUUD") << "one wake-up per three updates";
        EXPECT_EQ(app.mAsked, (std::vector<uint32_t>{10, 6, 6})) << "4 ms are left over each time";
        app.mOversleepMs = 0;
        RunUntilSleep(app);
        EXPECT_EQ(RunUntilSleep(app), "UD") << "one wake-up per update again";
        // No longer than the catch-up cap of 200 ms keeps every update.
        app.mOversleepMs = 1000;
        const uint64_t before = clock.now_ns();
        RunUntilSleep(app);
        EXPECT_EQ(clock.now_ns() - before, uint64_t(200) * 1000000u);
        EXPECT_EQ(RunUntilSleep(app), "UUUUUUUUUDUUUUUUUUUDUUD") << "20 updates";
    }
}

TEST(MainLoop, MultiplierZeroStopsUpdatesAndDrawsButMessagesArePumped) {
    AppEnvironment environment;
    platform::ManualClock clock(uint64_t(10000) * 1000000u);
    platform::ScopedClock scoped(clock);
    LoopApp app;
    const std::string channel = "NotifyLoopTest" + std::to_string(::getpid());
    app.mInstanceChannel = std::make_unique<platform::InstanceChannel>(channel);
    app.mUpdateMultiplier = 0;
    app.ResetFrameTimer();
    clock.advance_ms(1000);
    ASSERT_TRUE(platform::send_instance_message(channel, {}));
    EXPECT_EQ(RunUntilSleep(app, 100), "M");
    EXPECT_EQ(app.mUpdateCount, 0);
    EXPECT_EQ(app.mSleepCount, 0);
}

TEST(MainLoop, PendingWidgetsAreDeletedWhileNothingUpdates) {
    struct Watched : Widget {
        explicit Watched(bool& deleted) : mDeleted(deleted) {}
        ~Watched() override { mDeleted = true; }
        bool& mDeleted;
    };
    for (const auto& [paused, multiplier] : {std::pair{true, 1.0}, std::pair{false, 0.0}, std::pair{false, -1.0}}) {
        platform::ManualClock clock(uint64_t(10000) * 1000000u);
        platform::ScopedClock scoped(clock);
        LoopApp app;
        app.mPaused = paused;
        app.mUpdateMultiplier = multiplier;
        bool deleted = false;
        app.DeleteWidgetLater(new Watched(deleted));
        EXPECT_TRUE(app.Process(false));
        EXPECT_TRUE(deleted) << paused << " " << multiplier;
        EXPECT_EQ(app.mEvents, "") << "nothing updates or draws";
    }
}

TEST(MainLoop, VerticalSyncPacingAt60Hz) {
    platform::ManualClock clock(uint64_t(10000) * 1000000u);
    platform::ScopedClock scoped(clock);
    LoopApp app;
    UseVSyncAt60Hz(app);
    // Due at trunc(16.67 x 0.75) = 12 ms accumulated.
    for (const auto& [accumulated, updates] : {std::pair{11.0, 0}, std::pair{12.0, 1}}) {
        StartVSyncCheck(app, true);
        app.mTimeAccumulator = accumulated;
        const int before = app.mUpdateCount;
        app.Process(false);
        EXPECT_EQ(app.mUpdateCount - before, updates) << accumulated;
    }
    // A batch runs 1000 / (10 x 60) = 1.667 updates on average.
    const int before = app.mUpdateCount;
    for (int batch = 0; batch < 300; ++batch) {
        StartVSyncCheck(app, false);
        app.Process(false);
        app.Process(false);
    }
    EXPECT_NEAR((app.mUpdateCount - before) / 300.0, 1.667, 0.005);
}

TEST(MainLoop, ThreeFastBatchesInARowBreakVerticalSync) {
    // A batch is 100 updates; one in 800 ms or less is fast. The first batch only starts the timing.
    for (const auto& [msPerUpdate, broken] : {std::pair{5, true}, std::pair{8, true}, std::pair{9, false}}) {
        platform::ManualClock clock(uint64_t(10000) * 1000000u);
        platform::ScopedClock scoped(clock);
        LoopApp app;
        UseVSyncAt60Hz(app);
        for (int update = 1; update <= 400; ++update) {
            StartVSyncCheck(app, false);
            app.Process(false);
            clock.advance_ms(msPerUpdate);
            if (update == 399) {
                EXPECT_FALSE(app.mVSyncBroken) << msPerUpdate;
            }
        }
        EXPECT_EQ(app.mVSyncBroken, broken) << msPerUpdate;
    }
}

TEST(MainLoop, ADueScreenSaverHoldsTheUpdateAndTheLoadingCompletion) {
    LoopApp app;
    app.mLoadingThreadDone = true;
    app.mScreenSaverDue = true;
    EXPECT_FALSE(app.RunOneUpdate());
    EXPECT_FALSE(app.mLoadingCompletedHandled);
    EXPECT_EQ(app.mEvents, "");
    app.mScreenSaverDue = false;
    EXPECT_TRUE(app.RunOneUpdate());
    EXPECT_TRUE(app.mLoadingCompletedHandled);
    EXPECT_EQ(app.mEvents, "U");
}
