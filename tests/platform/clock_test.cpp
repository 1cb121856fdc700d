#include "platform/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST(Clock, ManualClockDrivesEveryView) {
    platform::ManualClock manual(5000000000ull);
    platform::ScopedClock installed(manual);
    EXPECT_EQ(platform::performance_counter(), 50000000);
    EXPECT_EQ(platform::tick_count(), 5000u);
    manual.advance_ms(250);
    EXPECT_EQ(platform::tick_count(), 5250u);
    EXPECT_EQ(platform::performance_counter(), 52500000);
}

TEST(Clock, TickCountWraps) {
    platform::ManualClock manual((uint64_t(1) << 32) * 1000000u + 7000000u);
    platform::ScopedClock installed(manual);
    EXPECT_EQ(platform::tick_count(), 7u);
}

TEST(Clock, SystemClockMovesEveryViewAtItsRate) {
    // A sleep lasts at least its length on the monotonic clock, in every view.
    const uint64_t ns = platform::clock().now_ns();
    const int64_t counter = platform::performance_counter();
    const uint32_t ticks = platform::tick_count();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GE(platform::clock().now_ns() - ns, 20000000u);
    EXPECT_GE(platform::performance_counter() - counter, 200000);
    EXPECT_GE(platform::tick_count() - ticks, 20u);

    // A manual clock leaves the system clock in force again when it goes.
    {
        platform::ManualClock manual(0);
        platform::ScopedClock installed(manual);
        EXPECT_EQ(platform::clock().now_ns(), 0u);
    }
    EXPECT_GE(platform::clock().now_ns(), ns + 20000000u);
}
