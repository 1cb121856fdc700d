// The window's title, class icon and client coordinates, and the system cursor's display count, headless.
#include <gtest/gtest.h>

#include "platform/cursor.h"
#include "platform/window.h"

using namespace platform;

// Each call returns the new count. The count belongs to the process, so the checks are relative to
// its starting value, and the two hides are matched by two shows to restore it.
TEST(WindowCursor, TheDisplayCountMovesByOneAndShowsFromZeroOn) {
    const int start = cursor_display_count();
    EXPECT_EQ(change_cursor_display_count(false), start - 1);
    EXPECT_EQ(change_cursor_display_count(false), start - 2);
    EXPECT_EQ(change_cursor_display_count(true), start - 1);
    EXPECT_EQ(change_cursor_display_count(true), start);
}

TEST(WindowCursor, DesktopPointsBecomeClientPoints) {
    Window window("Verdel", 800, 600, false);
    window.move_to(100, 50);
    set_global_cursor_position(150, 40);
    int x = 0;
    int y = 0;
    ASSERT_TRUE(global_cursor_position(x, y));
    window.screen_to_client(x, y);
    // 150 - 100 = 50 and 40 - 50 = -10: a point above the window stays negative and is not
    // clamped.
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, -10);
}

TEST(WindowCursor, TitleAndTheClassIconOfWindowsMadeAfterIt) {
    Window before("Verdel", 80, 60, false);
    before.set_title("Верди");
    EXPECT_EQ(before.title(), "Верди");

    // A 2 by 2 icon needs four pixels and this has three. A window takes the class icon when it is
    // made, so the earlier one stays without.
    set_window_class_icon({0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u}, 2, 2);
    EXPECT_TRUE(window_class_icon().pixels.empty()) << "a picture of the wrong size is no icon";
    set_window_class_icon(std::vector<uint32_t>(4, 0xFF00FF00u), 2, 2);
    Window after("Verdel", 80, 60, false);
    EXPECT_FALSE(before.has_icon());
    EXPECT_TRUE(after.has_icon());
    // Clears the shared icon, which windows of later tests would otherwise take.
    set_window_class_icon({}, 0, 0);
}
