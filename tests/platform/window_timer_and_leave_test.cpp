/*
 * Checks which messages a headless Window gives out, and when, for its timers and for a pointer
 * that moves and leaves. Each test sets VERDEL_HEADLESS and installs a ManualClock before making
 * the window, so its time passes only through advance_ms. Draining then shows what has come due or
 * been let through.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/clock.h"
#include "platform/window.h"
#include "window_drain.h"

using namespace platform;

namespace {

// The casts to uint16_t keep a negative x from spreading its sign bits over y: point(-3, 10) packs
// to 0x000AFFFD, x in the low word.
int64_t point(int x, int y) { return (int64_t(uint16_t(y)) << 16) | uint16_t(x); }

TEST(WindowTimer, TicksWhenNothingElseWaitsAndMissedPeriodsMerge) {
    setenv("VERDEL_HEADLESS", "1", 1);
    ManualClock clock;
    ScopedClock scoped(clock);
    Window window("timer", 64, 48, false);
    window.set_timer(100, 10);
    clock.advance_ms(9);
    EXPECT_TRUE(drain(window).empty());
    clock.advance_ms(1);
    // Posted after the tick fell due at 10 ms, the key still comes out before it.
    window.post_message({&window, WM_KEYDOWN, 65, 0});
    const std::vector<WindowMessage> first = drain_messages(window);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].message, WM_KEYDOWN);
    EXPECT_EQ(first[1].message, WM_TIMER);
    EXPECT_EQ(first[1].w_param, 100u);
    EXPECT_EQ(first[1].target, &window);
    // Three and a half periods give one tick; the next period counts from it.
    clock.advance_ms(35);
    EXPECT_EQ(drain(window), std::vector<uint32_t>{WM_TIMER});
    // The merged tick came out at 45 ms, so the next is due at 55, not at 50 as counted from the
    // start.
    clock.advance_ms(9);
    EXPECT_TRUE(drain(window).empty());
    clock.advance_ms(1);
    EXPECT_EQ(drain(window), std::vector<uint32_t>{WM_TIMER});

    window.set_timer(7, 20);
    window.kill_timer(100);
    clock.advance_ms(20);
    const std::vector<WindowMessage> other = drain_messages(window);
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(other[0].w_param, 7u);
    window.kill_timer(7);
    clock.advance_ms(100);
    EXPECT_TRUE(drain(window).empty());
}

TEST(WindowPointer, MouseMessagesPlaceThePointerAndOnlyATrackedLeaveComesOut) {
    setenv("VERDEL_HEADLESS", "1", 1);
    ManualClock clock;
    ScopedClock scoped(clock);
    Window window("pointer", 64, 48, false);
    EXPECT_FALSE(window.pointer_inside());
    window.post_message({&window, WM_MOUSEMOVE, 0, point(63, 47)});
    drain(window);
    EXPECT_TRUE(window.pointer_inside());
    EXPECT_EQ(window.pointer_x(), 63);
    EXPECT_EQ(window.pointer_y(), 47);
    // Outside the client area while a button holds the mouse.
    window.post_message({&window, WM_LBUTTONUP, 0, point(-3, 10)});
    drain(window);
    EXPECT_FALSE(window.pointer_inside());
    // The low word 0xFFFD reads back signed, as -3 and not 65533.
    EXPECT_EQ(window.pointer_x(), -3);
    window.post_message({&window, WM_MOUSEMOVE, 0, point(5, 5)});
    drain(window);

    // Untracked, a leave only moves the pointer out.
    window.post_message({&window, WM_MOUSELEAVE, 0, 0});
    EXPECT_TRUE(drain(window).empty());
    EXPECT_FALSE(window.pointer_inside());

    // One request lets one leave out: the second is swallowed but still moves the pointer out.
    window.track_mouse_leave();
    window.post_message({&window, WM_MOUSEMOVE, 0, point(5, 5)});
    window.post_message({&window, WM_MOUSELEAVE, 0, 0});
    window.post_message({&window, WM_MOUSEMOVE, 0, point(6, 5)});
    window.post_message({&window, WM_MOUSELEAVE, 0, 0});
    EXPECT_EQ(drain(window), (std::vector<uint32_t>{WM_MOUSEMOVE, WM_MOUSELEAVE, WM_MOUSEMOVE}));
    EXPECT_FALSE(window.pointer_inside());
}

} // namespace
