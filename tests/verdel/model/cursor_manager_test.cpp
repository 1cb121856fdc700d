/*
 * Drives the cursor manager against a fixture application and checks the selected kind, the
 * framework cursor and the drawn picture. Changes come from two sides: a test selects a kind
 * itself, or it alters the application's cursor and lets draw react to it. Pictures and offsets
 * are put into the fixture before the manager that uses them is created.
 */
#include "verdel/model/cursor_manager.h"

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "verdel/support/game_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tarvo::verdel;

namespace {

struct CursorTest : GameFixture {
    // A logged request shows only that the picture was asked for by this exact name; it is logged
    // even when no picture could be given.
    bool requested(const std::string& name) const {
        return std::count(app.image_requests.begin(), app.image_requests.end(), name) > 0;
    }
};

} // namespace

TEST(CursorKinds, NamesAndFrameworkCursors) {
    // Numbers outside 1 to 10, here 0, 11 and -1, have an empty name and fall to framework cursor
    // 11.
    const struct {
        int kind;
        const char* name;
        int system;
    } kinds[] = {{0, "", 11},      {1, "normal", 0},        {2, "gather_product", 1},
                 {3, "select", 1}, {4, "select_helper", 1}, {5, "pour", 10},
                 {6, "attack", 5}, {7, "buy", 1},           {8, "sell", 1},
                 {9, "talk", 1},   {10, "helper_pour", 1},  {11, "", 11},
                 {-1, "", 11}};
    for (const auto& k : kinds) {
        EXPECT_EQ(cursor_kind_name(k.kind), k.name) << k.kind;
        EXPECT_EQ(system_cursor_for_kind(k.kind), k.system) << k.kind;
    }
}

TEST_F(CursorTest, TheSameKindTwiceSetsTheFrameworkCursorOnce) {
    CursorManager cursors;
    cursors.set_cursor(5);
    EXPECT_EQ(app.GetCursor(), 10);
    // Something else changes the framework cursor; the same kind again leaves it.
    app.SetCursor(3);
    cursors.set_cursor(5);
    // The 3 stays because the repeat is judged by the manager's own kind, not by the framework
    // cursor, which no longer fits kind 5.
    EXPECT_EQ(app.GetCursor(), 3);
    EXPECT_EQ(cursors.cursor_kind(), 5);
    EXPECT_TRUE(requested("data/cursors/pour"));
}

TEST_F(CursorTest, TheAttackCursorIsTheWeaponsWhenOneIsNamed) {
    app.image_files["data/cursors/sword_cursor"] = {2, 2};
    CursorManager cursors;
    // The weapon's name is set before kind 6 is selected. It changes the picture only: the
    // framework cursor is still 5, as for any attack cursor.
    cursors.set_weapon_cursor("sword_cursor");
    cursors.set_cursor(6);
    ASSERT_NE(cursors.current_cursor(), nullptr);
    EXPECT_NE(cursors.current_cursor()->image, nullptr);
    EXPECT_EQ(app.GetCursor(), 5);

    CursorManager plain;
    plain.set_cursor(6);
    EXPECT_TRUE(requested("data/cursors/attack"));
    // A picture the cache cannot give: the kind is still selected, nothing to draw.
    ASSERT_NE(plain.current_cursor(), nullptr);
    EXPECT_EQ(plain.current_cursor()->image, nullptr);
}

TEST_F(CursorTest, AFrameworkHandSelectsTheSelectKind) {
    CursorManager cursors;
    cursors.enable_custom_cursor(true);
    EXPECT_EQ(cursors.cursor_kind(), 1);
    app.SetCursor(1); // a framework widget shows its hand
    Kavo::Graphics g;
    // The switch happens inside draw: framework cursor 1 turns kind 1 into 3, and a return to 0
    // brings kind 1 back at the next draw.
    cursors.draw(g);
    EXPECT_EQ(cursors.cursor_kind(), 3);
    app.SetCursor(0);
    cursors.draw(g);
    EXPECT_EQ(cursors.cursor_kind(), 1);
}

TEST_F(CursorTest, ThePictureIsDrawnAtThePositionPlusItsOffset) {
    managers.set_common("root/cursors/normal", "offset", "-3; -5");
    app.image_files["data/cursors/normal"] = {1, 1};
    CursorManager cursors;
    cursors.enable_custom_cursor(true);
    cursors.set_position({10, 10});

    Kavo::MemoryImage target;
    target.Create(20, 20);
    target.Clear();
    Kavo::Graphics g(&target);
    cursors.draw(g);
    // The bits are indexed as row * 20 + column. Position 10, 10 with offset -3, -5 gives column
    // 7, row 5; the picture is a single pixel, so 10, 10 itself stays empty.
    EXPECT_NE(target.GetBits()[5 * 20 + 7], 0u);
    EXPECT_EQ(target.GetBits()[10 * 20 + 10], 0u);

    // A run-time edit moves the picture at once.
    managers.set_common("root/cursors/normal", "offset", "0; 0");
    // Without clearing, the pixel of the first draw would remain in the target beside the new one.
    target.Clear();
    cursors.draw(g);
    EXPECT_NE(target.GetBits()[10 * 20 + 10], 0u);
}

TEST_F(CursorTest, SwitchingCustomCursorsOffAndOnReloadsTheKinds) {
    CursorManager cursors;
    cursors.enable_custom_cursor(true);
    cursors.set_cursor(7);
    cursors.enable_custom_cursor(false);
    EXPECT_EQ(cursors.current_cursor(), nullptr);
    EXPECT_FALSE(cursors.custom_cursor_enabled());

    // Earlier requests are forgotten, so the names found below must come from the second switching
    // on.
    app.image_requests.clear();
    cursors.enable_custom_cursor(true);
    // Kind 7, selected before the switch, does not come back; switching on starts at kind 1.
    EXPECT_EQ(cursors.cursor_kind(), 1);
    for (const char* name : {"normal", "buy", "helper_pour"})
        EXPECT_TRUE(requested(std::string("data/cursors/") + name)) << name;
    // Custom cursors off: nothing is drawn.
    cursors.enable_custom_cursor(false);
    Kavo::MemoryImage target;
    target.Create(4, 4);
    target.Clear();
    Kavo::Graphics g(&target);
    cursors.draw(g);
    EXPECT_EQ(target.GetBits()[0], 0u);
}
