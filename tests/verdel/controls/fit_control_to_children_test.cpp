/*
 * Checks that fitting sizes a parent to the farthest right and bottom edges among its children,
 * and to nothing when it has none.
 */
#include <gtest/gtest.h>

#include "verdel/controls/fit_control_to_children.h"
#include "vexlo/gui/control.h"

using namespace tarvo;

TEST(FitControlToChildren, TakesTheFarthestEdgesOfTheChildren) {
    vexlo::Control parent;
    parent.set_dimensions({500, 500});
    verdel::fit_control_to_children(parent);
    EXPECT_EQ(parent.dimensions(), (math::Dimensions2<int>{0, 0})) << "no children";

    vexlo::Control wide;
    vexlo::Control tall;
    parent.add_child(wide);
    parent.add_child(tall);
    wide.set_position({50, 5});
    wide.set_dimensions({10, 10});
    tall.set_position({10, 20});
    tall.set_dimensions({30, 40});
    // The rightmost child is not the widest one, nor the lowest the tallest.
    verdel::fit_control_to_children(parent);
    // wide ends at 50 + 10 = 60 across and tall at 20 + 40 = 60 down.
    EXPECT_EQ(parent.dimensions(), (math::Dimensions2<int>{60, 60}));
}
