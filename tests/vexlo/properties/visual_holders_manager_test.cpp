/*
 * Sends mouse and key input to the editor and checks which holder is hovered or dragged, where it
 * ends up, and what the undo and redo lists hold. The fixture installs a manager and adds its
 * editor to a widget manager before a test makes holders, because holders register with the
 * installed manager when built and leave it when destroyed. A drag needs press, move and release
 * in that order, since it becomes an undo record only at the release.
 */
#include "vexlo/properties/visual_holders_manager.h"

#include <memory>

#include <gtest/gtest.h>

#include "kavo/widgets/widget_manager.h"
#include "platform/window_messages.h"
#include "vexlo/properties/property_window.h"
#include "vexlo/properties/rectangle_property_holder.h"
#include "vexlo/properties/visual_holders_editor.h"
#include "vexlo/support/installed_property_managers.h"

namespace tarvo::vexlo {
namespace {

using math::Dimensions2;
using math::Point2;

class VisualHoldersManagerTest : public ::testing::Test {
protected:
    VisualHoldersManagerTest() {
        set_visual_holders_manager(&manager);
        widgets.AddWidget(&editor);
    }
    // Holders local to a test are already destroyed when this runs, so they leave the manager
    // while it is still installed.
    ~VisualHoldersManagerTest() override {
        widgets.RemoveWidget(&editor);
        set_visual_holders_manager(nullptr);
        release_property_window();
    }

    std::unique_ptr<RectanglePropertyHolder> holder(const char* path, Point2<int> at) {
        return std::make_unique<RectanglePropertyHolder>(path, at, Dimensions2<int>(50, 50), true);
    }
    void drag(int from_x, int from_y, int to_x, int to_y) {
        editor.MouseDownButton(from_x, from_y, 0, 1);
        editor.MouseDrag(to_x, to_y);
        editor.MouseUpButton(to_x, to_y, 0, 1);
    }
    // Character 26 is what Ctrl+Z types. The editor reads Shift from the widget manager's key
    // table, where it turns undo into redo, so the entry is cleared again for later input.
    void undo(bool shift) {
        widgets.mKeyDown[platform::VK_SHIFT] = shift;
        editor.KeyChar(wchar_t(26));
        widgets.mKeyDown[platform::VK_SHIFT] = false;
    }

    InstalledPropertyManagers managers;
    // Must stay above editor, which is a reference into it; members are initialized in the order
    // they are declared.
    VexloVisualHoldersManager manager;
    VexloVisualHoldersManager::Impl& editor = manager.impl();
    Kavo::WidgetManager widgets{nullptr};
};

TEST_F(VisualHoldersManagerTest, ADragIsOneUndoRecordThatUndoAndRedoReplay) {
    auto box = holder("a", {100, 100});
    editor.MouseDownButton(110, 110, 0, 1);
    editor.MouseDrag(115, 110);
    editor.MouseDrag(120, 110);
    EXPECT_EQ(editor.dragged, box.get());
    EXPECT_TRUE(editor.undo_records.empty()) << "the record waits for the release";
    editor.MouseUpButton(120, 110, 0, 1);
    EXPECT_EQ(box->position(), Point2<int>(110, 100));
    // Two moves of 5 pixels give one record with the whole delta of 10.
    ASSERT_EQ(editor.undo_records.size(), 1u);
    EXPECT_EQ(editor.undo_records.back().delta, math::Vector2<int>(10, 0));
    EXPECT_EQ(editor.dragged, nullptr);

    undo(false);
    EXPECT_EQ(box->position(), Point2<int>(100, 100));
    EXPECT_TRUE(editor.undo_records.empty());
    undo(true);
    EXPECT_EQ(box->position(), Point2<int>(110, 100));
    EXPECT_EQ(editor.undo_records.size(), 1u);
    EXPECT_TRUE(editor.redo_records.empty());
}

TEST_F(VisualHoldersManagerTest, APressWithoutMovingRecordsNothing) {
    auto box = holder("a", {0, 0});
    editor.MouseDownButton(10, 10, 0, 1);
    editor.MouseUpButton(10, 10, 0, 1);
    EXPECT_TRUE(editor.undo_records.empty());
    EXPECT_EQ(editor.pending_record, nullptr);
    // Arrows with nothing selected in the property window move nothing.
    editor.KeyDown(39);
    editor.KeyUp(39);
    EXPECT_EQ(box->position(), Point2<int>(0, 0));
    EXPECT_TRUE(editor.undo_records.empty());
}

TEST_F(VisualHoldersManagerTest, TheLastRegisteredIsOnTopUntilTheWheelTurns) {
    // Both boxes are 50 wide and high, so (30, 30) lies in both, (5, 5) only in the lower one and
    // (80, 80) in neither. The wheel updates hovered at once, without another mouse move.
    auto below = holder("below", {0, 0});
    auto above = holder("above", {20, 20});
    editor.MouseMove(30, 30);
    EXPECT_EQ(editor.hovered, above.get());
    editor.MouseWheel(1);
    EXPECT_EQ(editor.hovered, below.get());
    editor.MouseWheel(-1);
    EXPECT_EQ(editor.hovered, above.get());
    editor.MouseMove(5, 5);
    EXPECT_EQ(editor.hovered, below.get());
    editor.MouseMove(80, 80);
    EXPECT_EQ(editor.hovered, nullptr);
}

TEST_F(VisualHoldersManagerTest, ADeletedHolderLeavesItsRecordsAndHidingForgetsTheHistory) {
    auto kept = holder("kept", {0, 0});
    auto gone = holder("gone", {100, 0});
    // One record for gone, then two for kept. The undo takes back kept's second move, so the undo
    // list holds one record for each holder, and deleting gone must remove its own and leave
    // kept's.
    drag(110, 10, 120, 10);
    drag(10, 10, 20, 10);
    drag(30, 10, 40, 10);
    undo(false);
    ASSERT_EQ(editor.undo_records.size(), 2u);
    ASSERT_EQ(editor.redo_records.size(), 1u);
    gone.reset();
    EXPECT_EQ(editor.undo_records.size(), 1u);
    EXPECT_EQ(manager.holders().size(), 1u);

    manager.show();
    EXPECT_TRUE(visual_holders_active());
    manager.hide();
    EXPECT_FALSE(visual_holders_active());
    EXPECT_TRUE(editor.undo_records.empty());
    EXPECT_TRUE(editor.redo_records.empty());
}

} // namespace
} // namespace tarvo::vexlo
