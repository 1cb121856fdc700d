/*
 * Checks Stopwatch against a manual clock, so the elapsed times are exact and nothing sleeps. A
 * ManualClock is installed for the length of each test that needs one, and advancing it moves the
 * tick counter the stopwatches read. One test puts its own tick source in place of the counter and
 * has to take it away again before counter readings mean anything.
 */
#include "tarvo/stopwatch.h"

#include <gtest/gtest.h>

#include "platform/clock.h"

namespace {

constexpr int64_t ticks_per_ms = 10000; // the performance counter runs at 10 MHz

class StopwatchTest : public ::testing::Test {
protected:
    platform::ManualClock clock{1000000000000ull}; // 1000 s after the origin
    // Members are made in order and destroyed in reverse, so the clock exists before it is
    // installed and outlives the installation.
    platform::ScopedClock installed{clock};
};

TEST_F(StopwatchTest, CountsFromConstructionAndOffset) {
    // The expected tick values below hold only at this rate, so another one ends the test here.
    ASSERT_EQ(tarvo::tick_frequency(), 1000 * ticks_per_ms);
    tarvo::Stopwatch watch;
    EXPECT_EQ(watch.elapsed_ms(), 0u);
    clock.advance_ms(250);
    EXPECT_EQ(watch.elapsed_ms(), 250u);
    EXPECT_EQ(watch.time_ms(), 250u);
    EXPECT_EQ(watch.elapsed_ticks(), 250 * ticks_per_ms);

    // A negative offset puts the start in the past: 5000 ms back reads as 5000 ms elapsed.
    const tarvo::Stopwatch ahead(-5000 * ticks_per_ms);
    EXPECT_EQ(ahead.elapsed_ms(), 5000u);
}

TEST_F(StopwatchTest, PauseFreezesAndResumeContinues) {
    tarvo::Stopwatch watch;
    clock.advance_ms(100);
    watch.pause();
    EXPECT_TRUE(watch.paused());
    clock.advance_ms(40);
    watch.pause(); // a second pause keeps the first frozen value
    clock.advance_ms(60);
    EXPECT_EQ(watch.elapsed_ms(), 100u);
    // Running ticks ignore the pause: 100 + 40 + 60 = 200 ms.
    EXPECT_EQ(watch.running_ticks(), 200 * ticks_per_ms);
    watch.resume();
    watch.resume();
    EXPECT_FALSE(watch.paused());
    // The 100 ms spent paused are left out, and the second resume must not shift the start again.
    EXPECT_EQ(watch.elapsed_ms(), 100u);
    clock.advance_ms(30);
    EXPECT_EQ(watch.elapsed_ms(), 130u);
}

TEST_F(StopwatchTest, ResetKeepsThePausedState) {
    tarvo::Stopwatch watch;
    clock.advance_ms(500);
    watch.pause();
    watch.restart();
    clock.advance_ms(70);
    EXPECT_EQ(watch.elapsed_ms(), 0u);
    watch.resume();
    clock.advance_ms(20);
    EXPECT_EQ(watch.elapsed_ms(), 20u);

    watch.reset(3 * ticks_per_ms);
    EXPECT_FALSE(watch.paused());
    clock.advance_ms(4);
    // Reset sets the value to count on from: 3 + 4 = 7.
    EXPECT_EQ(watch.elapsed_ms(), 7u);
}

// A demo's update clock: stopwatches follow the source and ignore the counter until it is taken away.
TEST_F(StopwatchTest, ASourceStandsInForTheCounter) {
    // Static, because a lambda without captures can read it; the next line clears what an earlier
    // run left.
    static int64_t source_ticks = 0;
    source_ticks = 0;
    tarvo::set_stopwatch_ticks([] { return source_ticks; });
    tarvo::Stopwatch watch;
    clock.advance_ms(1000);
    EXPECT_EQ(watch.elapsed_ms(), 0u);
    source_ticks = 30 * ticks_per_ms;
    EXPECT_EQ(watch.elapsed_ms(), 30u);
    watch.restart();
    source_ticks += 5 * ticks_per_ms;
    EXPECT_EQ(watch.elapsed_ms(), 5u);
    tarvo::set_stopwatch_ticks(nullptr);
    const tarvo::Stopwatch counter_watch;
    clock.advance_ms(7);
    EXPECT_EQ(counter_watch.elapsed_ms(), 7u);
}

TEST(Stopwatch, ResetBeyondTheCounterReadingStillReadsTheValue) {
    platform::ManualClock clock(5000000); // 5 ms after the origin
    platform::ScopedClock installed(clock);
    tarvo::Stopwatch watch;
    // The counter stands at 5 ms, so the implied start is 5 - 60000 = -59995 ms, before the
    // origin.
    watch.reset(60000 * ticks_per_ms);
    clock.advance_ms(10);
    EXPECT_EQ(watch.elapsed_ms(), 60010u);
}

TEST(Stopwatch, TicksToMilliseconds) {
    EXPECT_EQ(tarvo::ticks_to_ms(0), 0u);
    EXPECT_EQ(tarvo::ticks_to_ms(ticks_per_ms - 1), 0u);
    EXPECT_EQ(tarvo::ticks_to_ms(ticks_per_ms), 1u);
    EXPECT_EQ(tarvo::ticks_to_ms(-ticks_per_ms), 0u);
    EXPECT_EQ(tarvo::ticks_to_ms(int64_t(86400000) * ticks_per_ms), 86400000u);
}

} // namespace
