// An idle loop's wait: on screen it ends at the window's next event, which then comes out of
// next_message without the queue being asked again; headless it sleeps by the clock.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "platform/clock.h"
#include "platform/window.h"
#include "support/virtual_display.h"

using namespace platform;

TEST(WindowWait, HeadlessItSleepsByTheClock) {
    setenv("VERDEL_HEADLESS", "1", 1);
    ManualClock clock;
    ScopedClock scoped(clock);
    Window window("wait", 64, 48, false);
    window.wait_for_event(30);
    EXPECT_EQ(clock.now_ns(), 30'000'000u);
}

TEST(WindowWait, OnScreenTheNextEventEndsTheWait) {
    VirtualDisplay display;
    if (!display.ready())
        GTEST_SKIP() << "no X display for the window: " << display.error();
    Window window("wait", 64, 48, false);
    ASSERT_FALSE(window.headless());
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    ASSERT_EQ(SDL_PushEvent(&close), 1);
    // What the window's making queued comes first; each wait ends with an event (a long wait that
    // slept through would stall the test).
    WindowMessage message;
    bool closed = false;
    for (int waits = 0; waits < 20 && !closed; ++waits) {
        window.wait_for_event(60'000);
        while (!closed && window.next_message(message))
            closed = message.message == WM_CLOSE;
    }
    EXPECT_TRUE(closed);
}
