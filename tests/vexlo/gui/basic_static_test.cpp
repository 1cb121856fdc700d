/*
 * Covers how a BasicStatic is built from a skin path, with or without a parent, and how it can let
 * the mouse through to what lies beneath. The click test stacks real widgets in a widget manager
 * and asks which one is hit, so it checks the effect of the flags as well as their values.
 */
#include "vexlo/gui/basic_static.h"

#include <gtest/gtest.h>

#include "kavo/widgets/widget_manager.h"
#include "vexlo/gui/control_impl.h"
#include "vexlo/support/installed_skin.h"

namespace tarvo::vexlo {
namespace {

TEST(BasicStaticTest, ConstructsLikeAControl) {
    InstalledSkin installed{R"(<root><icon position="4,5" dimensions="6,7"/></root>)"};
    Control parent;
    BasicStatic child(parent, "root/icon");
    EXPECT_EQ(child.parent(), &parent);
    EXPECT_EQ(child.position(), math::Point2<int>(4, 5));
    EXPECT_EQ(child.dimensions(), math::Dimensions2<int>(6, 7));
    BasicStatic alone("root/icon");
    EXPECT_EQ(alone.parent(), nullptr);
    EXPECT_EQ(alone.skin_path(), "root/icon");
}

// A transparent static lets the click reach the control beneath it, and so
// does everything inside it; switched back, it takes the mouse again.
TEST(BasicStaticTest, MouseTransparencyPassesClicksBeneath) {
    Kavo::WidgetManager manager(nullptr);
    Control below;
    below.set_dimensions({20, 20});
    BasicStatic over;
    over.set_dimensions({20, 20});
    Control inside(over, "");
    inside.set_dimensions({10, 10});
    manager.AddWidget(below.impl());
    manager.AddWidget(over.impl());
    // All three controls cover (5, 5). The widget added last is on top, and its child comes before
    // the widget itself, so inside wins.
    EXPECT_EQ(manager.GetWidgetAt(5, 5, nullptr, nullptr), inside.impl());

    over.set_mouse_transparent(true);
    // The switch works through the widget's flag modifier: the mouse flag sits in either the add
    // or the remove set, not in both.
    EXPECT_EQ(over.impl()->mWidgetFlagsMod.mAddFlags, 0);
    EXPECT_EQ(over.impl()->mWidgetFlagsMod.mRemoveFlags, Kavo::WIDGET_FLAG_ALLOW_MOUSE);
    EXPECT_EQ(manager.GetWidgetAt(5, 5, nullptr, nullptr), below.impl());

    over.set_mouse_transparent(false);
    EXPECT_EQ(over.impl()->mWidgetFlagsMod.mAddFlags, Kavo::WIDGET_FLAG_ALLOW_MOUSE);
    EXPECT_EQ(over.impl()->mWidgetFlagsMod.mRemoveFlags, 0);
    EXPECT_EQ(manager.GetWidgetAt(5, 5, nullptr, nullptr), inside.impl());
    // The manager was declared first and so outlives the controls; their widgets must leave it
    // before they are destroyed.
    manager.RemoveWidget(over.impl());
    manager.RemoveWidget(below.impl());
}

} // namespace
} // namespace tarvo::vexlo
