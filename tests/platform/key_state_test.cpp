/*
 * Checks that the key state follows the messages posted to a window, not the ones it has handled:
 * no test here runs a message loop. Key-down and key-up records, plain or system, set and clear a
 * key by its code.
 */
#include "platform/key_state.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/window.h"

using namespace platform;

namespace {

// A letter's key code is its capital in ASCII, so the posted 0x44 is 'D'.
constexpr int key_d = 0x44;

TEST(KeyState, PostedKeyMessagesHoldTheirKeyUntilReleased) {
    setenv("VERDEL_HEADLESS", "1", 1);
    Window window("keys", 32, 32, false);
    EXPECT_FALSE(is_key_down_now(key_d));

    window.post_message({&window, WM_KEYDOWN, key_d, 0});
    EXPECT_TRUE(is_key_down_now(key_d)) << "down from the moment it is posted, before it is handled";
    EXPECT_FALSE(is_key_down_now('E'));
    window.post_message({&window, WM_CHAR, 'd', 0});
    EXPECT_TRUE(is_key_down_now(key_d)) << "a character record does not release the key";
    window.post_message({&window, WM_KEYUP, key_d, 0});
    EXPECT_FALSE(is_key_down_now(key_d));

    // Alt combinations arrive as system keys.
    window.post_message({&window, WM_SYSKEYDOWN, VK_MENU, 0});
    EXPECT_TRUE(is_key_down_now(VK_MENU));
    window.post_message({&window, WM_SYSKEYUP, VK_MENU, 0});
    EXPECT_FALSE(is_key_down_now(VK_MENU));
}

TEST(KeyState, CodesOutsideTheKeyRangeAreNeverDown) {
    setenv("VERDEL_HEADLESS", "1", 1);
    Window window("keys", 32, 32, false);
    // This is 0x1044, whose remainder by 256 is 0x44; wrapping the code would press D.
    window.post_message({&window, WM_KEYDOWN, 0x1000 + key_d, 0});
    EXPECT_FALSE(is_key_down_now(key_d)) << "a code is not taken modulo the table size";
    for (int code : {-1, 0, 256, 0x1044})
        EXPECT_FALSE(is_key_down_now(code)) << code;
}

} // namespace
