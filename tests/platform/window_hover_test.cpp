/*
 * Tests hover messages on a hand-moved clock, so the waits are exact and take no real time. A
 * request, a mouse move and enough rest after it together give one WM_MOUSEHOVER.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/clock.h"
#include "platform/window.h"
#include "window_drain.h"

using namespace platform;

namespace {

TEST(WindowHover, ARestingMouseGivesOneHoverPerRequest) {
    setenv("VERDEL_HEADLESS", "1", 1);
    ManualClock clock;
    ScopedClock scoped(clock);
    Window window("hover", 64, 48, false);

    // No mouse seen yet: nothing hovers.
    window.track_mouse_hover(-1);
    clock.advance_ms(1000);
    EXPECT_TRUE(drain(window).empty());

    window.post_message({&window, WM_MOUSEMOVE, 0, 7 | (9 << 16)});
    EXPECT_EQ(drain(window), std::vector<uint32_t>{WM_MOUSEMOVE});
    // The request of -1 waits 400 ms from the move: nothing at 399, the hover at 400, carrying the
    // move's position.
    clock.advance_ms(399);
    EXPECT_TRUE(drain(window).empty());
    clock.advance_ms(1);
    WindowMessage hover;
    ASSERT_TRUE(window.next_message(hover));
    EXPECT_EQ(hover.message, WM_MOUSEHOVER);
    EXPECT_EQ(hover.l_param, 7 | (9 << 16));
    // The hover used up the request, so further rest gives nothing.
    clock.advance_ms(1000);
    EXPECT_TRUE(drain(window).empty());

    // A new request with its own time; a move starts the wait again.
    window.track_mouse_hover(50);
    clock.advance_ms(40);
    window.post_message({&window, WM_MOUSEMOVE, 0, 0});
    drain(window);
    // 80 ms have passed since the request but only 40 since the move; 10 more complete the 50.
    clock.advance_ms(40);
    EXPECT_TRUE(drain(window).empty());
    clock.advance_ms(10);
    EXPECT_EQ(drain(window), std::vector<uint32_t>{WM_MOUSEHOVER});
}

} // namespace
