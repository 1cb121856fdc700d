#include "platform/clock.h"

#include <gtest/gtest.h>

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

TEST(Clock, SystemClockIsMonotonic) {
    const uint64_t a = platform::clock().now_ns();
    const uint64_t b = platform::clock().now_ns();
    EXPECT_LE(a, b);
}
