// A headless window takes the focus as a shown window on a desktop does: raising it activates it
// once, and again only after it lost the focus.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/window.h"
#include "window_drain.h"

using namespace platform;

namespace {

// The activations that came out: their wParam, 1 for gained and 0 for lost.
std::vector<uint64_t> activations(Window& window) {
    std::vector<uint64_t> out;
    for (const WindowMessage& message : drain_messages(window)) {
        EXPECT_EQ(message.message, WM_ACTIVATEAPP);
        EXPECT_EQ(message.target, &window);
        out.push_back(message.w_param);
    }
    return out;
}

TEST(WindowFocus, RaisingAHeadlessWindowActivatesItOnceUntilItLosesTheFocus) {
    setenv("VERDEL_HEADLESS", "1", 1);
    Window window("focus", 64, 48, false);
    ASSERT_TRUE(window.headless());
    EXPECT_TRUE(activations(window).empty()) << "made, not yet raised";

    window.raise();
    window.raise();
    EXPECT_EQ(activations(window), std::vector<uint64_t>{1}) << "two raises before the queue is read";
    window.raise();
    EXPECT_TRUE(activations(window).empty()) << "active already";

    window.post_message({&window, WM_ACTIVATEAPP, 0, 0});
    EXPECT_EQ(activations(window), std::vector<uint64_t>{0});
    window.raise();
    EXPECT_EQ(activations(window), std::vector<uint64_t>{1});

    // A loss still waiting in the queue is followed by the new activation.
    window.post_message({&window, WM_ACTIVATEAPP, 0, 0});
    window.raise();
    EXPECT_EQ(activations(window), (std::vector<uint64_t>{0, 1}));
}

} // namespace
