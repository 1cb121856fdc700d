/*
 * Pins down the behaviour of Control: geometry and its hooks, hit testing with a mask, parent and
 * child links, the bridge to the underlying widget, drawing on demand, skin properties and the
 * question whether its screen is on top. RecordingControl logs hook calls, so tests can check
 * which hooks ran, in what order, and which did not. The fixture installs a small skin for each
 * test, and the geometry tests read their numbers from it. The last test needs no skin and checks
 * references that learn of a control's death.
 */
#include "vexlo/gui/control.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "kavo/widgets/widget_manager.h"
#include "tarvo/properties/properties.h"
#include "tarvo/properties/property.h"
#include "vexlo/gui/control_impl.h"
#include "vexlo/properties/property_manager_registry.h"
#include "vexlo/screens/screen_system.h"
#include "vexlo/support/installed_skin.h"
#include "vexlo/support/test_screen_root.h"

namespace tarvo::vexlo {
namespace {

using math::Dimensions2;
using math::Point2;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The panel is an ordinary entry, "shared" may be used by several controls at once, and the label
// gives only an anchor point and an alignment, with no size.
const char* const skin_xml = R"(<root>
  <panel position="10,20" dimensions="100,30"/>
  <shared position="3,4" dimensions="5,6" multi_instances="true"/>
  <label position="100,50" align="center"/>
</root>)";

class RecordingControl : public Control {
public:
    using Control::Control;
    std::vector<std::string> calls;
    // (-1, -1) means that adjust_position() leaves the requested position alone; any other value
    // replaces it.
    Point2<int> adjusted_to{-1, -1};

    void on_draw(Kavo::Graphics&) override { calls.push_back("draw"); }
    void on_select_press(int, int) override { calls.push_back("select press"); }
    void on_select_release(int, int) override { calls.push_back("select release"); }
    void on_open(int, int) override { calls.push_back("open"); }
    void on_context_press(int, int) override { calls.push_back("context press"); }
    void on_context_open(int, int) override { calls.push_back("context open"); }

protected:
    void adjust_position(Point2<int>& position) override {
        calls.push_back("adjust");
        if (adjusted_to != Point2<int>(-1, -1))
            position = adjusted_to;
    }
    void on_moved() override { calls.push_back("moved"); }
    void on_child_added() override { calls.push_back("child added"); }
};

class ControlTest : public ::testing::Test {
protected:
    InstalledSkin installed{skin_xml};
};

TEST_F(ControlTest, GeometryRules) {
    RecordingControl control;
    // A negative width becomes 0 and the valid height is kept.
    control.set_dimensions({-5, 10});
    EXPECT_EQ(control.dimensions(), Dimensions2<int>(0, 10));

    // Asking for the position already held stops before adjust_position() is called.
    control.set_position({0, 0});
    EXPECT_THAT(control.calls, IsEmpty());
    control.set_position({4, 5});
    EXPECT_THAT(control.calls, ElementsAre("adjust", "moved"));
    control.calls.clear();
    // The adjusted position is compared again: (9, 9) is turned into (4, 5), where the control
    // already stands, so "moved" does not follow "adjust".
    control.adjusted_to = {4, 5};
    control.set_position({9, 9});
    EXPECT_THAT(control.calls, ElementsAre("adjust"));
    EXPECT_EQ(control.position(), Point2<int>(4, 5));
}

TEST_F(ControlTest, InputMaskHits) {
    Kavo::MemoryImage mask_source;
    mask_source.Create(10, 10);
    uint32_t* bits = mask_source.GetBits();
    // Pixels are stored row by row, so y * width + x picks column 2 of row 5, and the next line
    // column 3.
    bits[5 * 10 + 2] = 0x00FFFFFF; // alpha 0
    bits[5 * 10 + 3] = 0x01000000; // alpha 1
    mask_source.BitsChanged();

    Control control;
    control.set_dimensions({20, 20});
    control.set_position({100, 100});
    EXPECT_TRUE(control.contains_point({115, 105}));
    // The mask is read relative to the control: (102, 105) less (100, 100) is pixel (2, 5) with
    // alpha 0, a miss; (103, 105) is pixel (3, 5), where alpha 1 is already enough for a hit.
    control.set_input_mask(&mask_source);
    EXPECT_FALSE(control.contains_point({115, 105})); // in the control, outside the mask
    EXPECT_FALSE(control.contains_point({102, 105}));
    EXPECT_TRUE(control.contains_point({103, 105}));
    EXPECT_FALSE(control.contains_point({99, 105}));
    control.set_input_mask(nullptr);
    EXPECT_TRUE(control.contains_point({115, 105}));
}

TEST_F(ControlTest, AddChildMovesTheChildBetweenParents) {
    RecordingControl first;
    RecordingControl second;
    Control child(first, "");
    first.set_position({10, 10});
    EXPECT_EQ(child.absolute_position(), Point2<int>(10, 10));
    // add_child() also takes the child out of its former parent. The first parent gets no hook
    // call for the loss; its "child added" comes from the child's constructor.
    second.add_child(child);
    EXPECT_EQ(child.parent(), &second);
    EXPECT_FALSE(first.impl()->HasWidget(child.impl()));
    EXPECT_TRUE(second.impl()->HasWidget(child.impl()));
    EXPECT_THAT(first.calls, ElementsAre("child added", "adjust", "moved"));
    EXPECT_THAT(second.calls, ElementsAre("child added"));
}

TEST_F(ControlTest, ChildrenForgetADestroyedParent) {
    Control child;
    {
        Control parent;
        parent.add_child(child);
    }
    EXPECT_EQ(child.parent(), nullptr);
    // With the parent gone there is nothing to leave, and the call must cope with that.
    child.remove_from_parent();
}

TEST_F(ControlTest, OwnerOfAnswersOnlyForAControlsWidget) {
    RecordingControl control;
    Kavo::Widget plain;
    EXPECT_EQ(Control::owner_of(control.impl()), &control);
    EXPECT_EQ(Control::owner_of(&plain), nullptr);
    EXPECT_EQ(Control::owner_of(nullptr), nullptr);
}

TEST_F(ControlTest, WidgetClicksReachTheMouseHooks) {
    RecordingControl control;
    Kavo::Widget& widget = *control.impl();
    // The last argument carries button and click count: 1 and 2 give select press and open, -1 and
    // -2 the context pair. The release after a double click and the value 3 reach no hook.
    widget.MouseDown(1, 1, 1);
    widget.MouseUp(1, 1, 1);
    widget.MouseDown(1, 1, 2);
    widget.MouseUp(1, 1, 2);
    widget.MouseDown(1, 1, -1);
    widget.MouseDown(1, 1, -2);
    widget.MouseDown(1, 1, 3);
    EXPECT_THAT(control.calls, ElementsAre("select press", "select release", "open", "context press", "context open"));
}

TEST_F(ControlTest, DrawIntoDrawsAFrozenControlButNotAHiddenOne) {
    Kavo::WidgetManager manager(nullptr);
    RecordingControl control;
    control.set_dimensions({10, 10});
    manager.AddWidget(control.impl());
    control.impl()->mWidgetFlagsMod.mRemoveFlags = Kavo::WIDGET_FLAG_DRAW; // a covered screen's root
    Kavo::MemoryImage target;
    target.Create(10, 10);
    Kavo::Graphics g(&target);
    // A translation other than zero, so the test can tell that draw_into() puts it back after
    // drawing.
    g.mTransX = 3;
    control.draw_into(g, 0, 0);
    EXPECT_THAT(control.calls, ElementsAre("draw"));
    EXPECT_EQ(g.mTransX, 3);
    // The draw flag is lifted at most for the duration of the call; afterwards the control must be
    // as frozen as before.
    EXPECT_EQ(control.impl()->mWidgetFlagsMod.mRemoveFlags, Kavo::WIDGET_FLAG_DRAW);

    control.calls.clear();
    control.hide();
    control.draw_into(g, 0, 0);
    EXPECT_THAT(control.calls, IsEmpty());
    manager.RemoveWidget(control.impl());
}

TEST_F(ControlTest, SkinGeometryIsBoundToProperties) {
    Control panel("root/panel");
    EXPECT_EQ(panel.position(), Point2<int>(10, 20));
    EXPECT_EQ(panel.dimensions(), Dimensions2<int>(100, 30));
    properties::Properties* set = language_property_manager()->find_properties("root/panel");
    ASSERT_NE(set, nullptr);
    // Writing text to the property moves the live control, because its geometry is bound to the
    // property set found under its skin path.
    set->find_property("position")->set_value("200; 5");
    EXPECT_EQ(panel.position(), Point2<int>(200, 5));

    Control shared("root/shared");
    EXPECT_TRUE(shared.is_multi_instance());
    // A multi-instance control takes its geometry from the skin once but is not bound to it, so
    // changing the property leaves it at (3, 4).
    language_property_manager()->find_properties("root/shared")->find_property("position")->set_value("7; 7");
    EXPECT_EQ(shared.position(), Point2<int>(3, 4));
}

TEST_F(ControlTest, AlignToSkinPosition) {
    Control label;
    label.set_dimensions({31, 5});
    label.align_to_skin_position("root/label");
    // Centring moves x left by half the width in whole numbers: 31 / 2 is 15, and 100 - 15 is 85.
    // The y value is used as it is.
    EXPECT_EQ(label.position(), Point2<int>(85, 50));
    Control plain;
    plain.set_dimensions({31, 5});
    plain.align_to_skin_position("root/panel"); // no "align"
    EXPECT_EQ(plain.position(), Point2<int>(0, 0));
}

TEST_F(ControlTest, OnTopScreenAsksTheRootsScreen) {
    screens::ScreenSystem system;
    screens::Screen lower(system);
    screens::Screen upper(system);
    TestRootControl root(lower);
    Control middle(root, "");
    Control leaf(middle, "");
    Control loose;
    EXPECT_FALSE(leaf.is_on_top_screen());
    system.push_screen(&lower);
    // push_screen() only queues a request; the screen becomes the top one in update().
    system.update();
    EXPECT_TRUE(leaf.is_on_top_screen());
    // A control whose chain of parents does not end in a screen's root has no screen to ask.
    EXPECT_FALSE(loose.is_on_top_screen());
    system.push_screen(&upper);
    system.update();
    EXPECT_FALSE(leaf.is_on_top_screen());
}

TEST(VitalityInformerTest, ReferencesSeeTheObjectDie) {
    // A reference that was never tied to an object counts as dead.
    VitalityInformer::Reference kept;
    EXPECT_FALSE(kept.is_alive());
    {
        Control control;
        VitalityInformer::Reference first = control.vitality_reference();
        // The copy must follow the control on its own, since the reference it came from goes away
        // in the same block.
        kept = first;
        EXPECT_TRUE(kept.is_alive());
    }
    EXPECT_FALSE(kept.is_alive());
}

} // namespace
} // namespace tarvo::vexlo
