/*
 * Checks the holders that tie the geometry of a control or spot to text properties kept under a
 * path. Building a holder creates missing properties from the item's current geometry or applies
 * the stored ones to it; later changes made through the holder reach the item, while moves made on
 * the item directly do not reach the properties. The tests compare the item, the holder and the
 * text read straight from the property managers.
 */
#include <gtest/gtest.h>

#include "tarvo/properties/properties.h"
#include "tarvo/properties/property.h"
#include "vexlo/gui/basic_spot.h"
#include "vexlo/gui/control.h"
#include "vexlo/gui/control_property_holder.h"
#include "vexlo/gui/property_control_holder.h"
#include "vexlo/gui/property_spot_holder.h"
#include "vexlo/properties/property_manager_registry.h"
#include "vexlo/screens/screen_system.h"
#include "vexlo/support/installed_property_managers.h"
#include "vexlo/support/test_screen_root.h"

namespace tarvo::vexlo {
namespace {

using math::Dimensions2;
using math::Point2;

// Differs from a plain control just in this answer, which is what the last test needs to tell the
// two apart.
class PushButton : public Control {
public:
    bool is_push_button() const override { return true; }
};

class PropertyHoldersTest : public ::testing::Test {
protected:
    InstalledPropertyManagers managers;

    static std::string stored(const std::string& path, const std::string& name, bool common = false) {
        properties::PropertyManager* manager = common ? common_property_manager() : language_property_manager();
        const properties::Properties* set = manager->find_properties(path);
        const properties::Property* property = set ? set->find_property(name) : nullptr;
        return property ? property->value() : "<none>";
    }
    static void store(const std::string& path, const std::string& name, const std::string& text) {
        // Asking for the value with a default makes the property exist, which the unchecked
        // lookups below rely on. Setting it afterwards makes the text hold even if the property
        // already had another value.
        VexloPropertyHolder(path, false).value(name, text);
        language_property_manager()->find_properties(path)->find_property(name)->set_value(text);
    }
};

// The last argument picks the manager: false for the language one, true for the common one. The
// form taking a manager id must reach the same place as the flag.
TEST_F(PropertyHoldersTest, AControlKeepsItsPlaceAndCreatesItsProperties) {
    Control control;
    control.set_position({10, 20});
    control.set_dimensions({100, 30});
    PropertyControlHolder holder(control, "ui/panel", false);
    EXPECT_EQ(stored("ui/panel", "position"), "10; 20");
    EXPECT_EQ(stored("ui/panel", "dimensions"), "100; 30");
    EXPECT_EQ(control.position(), Point2<int>(10, 20));

    PropertyControlHolder common_holder(control, "ui/common_panel", true);
    EXPECT_EQ(stored("ui/common_panel", "position", true), "10; 20");
    PropertyControlHolder by_id(control, common_property_manager_id, "ui/by_id");
    EXPECT_EQ(stored("ui/by_id", "position", true), "10; 20");
}

TEST_F(PropertyHoldersTest, StoredGeometryMovesTheControlAtOnceAndCodeMovesLeaveIt) {
    // Stored before the holder is built, so the control's own (0, 0) or other start must give way
    // to it. The dimensions have no stored text.
    store("ui/panel", "position", "200; 5");
    Control control;
    control.set_dimensions({100, 30});
    PropertyControlHolder holder(control, "ui/panel", false);
    EXPECT_EQ(control.position(), Point2<int>(200, 5));

    control.set_position({1, 1});
    // The holder answers from its property, so it still gives the stored place after the control
    // has moved on.
    EXPECT_EQ(holder.position(), Point2<int>(200, 5));
    holder.set_dimensions({40, 50});
    EXPECT_EQ(control.dimensions(), Dimensions2<int>(40, 50));
}

// Two conditions are needed together: the screen has to be showing and the control must not be
// hidden. Each is switched separately here.
TEST_F(PropertyHoldersTest, ControlHolderIsShownOnlyWhenVisibleOnTheTopScreen) {
    ShownScreen shown;
    Control control(shown.root, "");
    PropertyControlHolder holder(control, "ui/panel", false);
    EXPECT_FALSE(holder.is_shown());
    shown.show();
    EXPECT_TRUE(holder.is_shown());
    control.hide();
    EXPECT_FALSE(holder.is_shown());
}

TEST_F(PropertyHoldersTest, SpotHolderBindsPositionAndOnlyAFreeSize) {
    Control control;
    control.set_position({100, 200});
    BasicSpot fixed;
    fixed.set_position({5, 6});
    fixed.set_dimensions({10, 10});
    // The flags are the fixed size, then the common manager. The size property still takes 40 by
    // 40, but the spot keeps its 10 by 10.
    PropertySpotHolder fixed_holder(fixed, control, "ui/fixed", true, false);
    // A spot's position is relative to its control, so the screen position is the sum: 100 + 5 and
    // 200 + 6.
    EXPECT_EQ(fixed_holder.screen_position(), Point2<int>(105, 206));
    fixed_holder.set_dimensions({40, 40});
    EXPECT_EQ(stored("ui/fixed", "dimensions"), "40; 40");
    EXPECT_EQ(fixed.dimensions(), Dimensions2<int>(10, 10));
    fixed_holder.set_position({7, 8});
    EXPECT_EQ(fixed.position(), Point2<int>(7, 8));

    BasicSpot free;
    free.set_dimensions({10, 10});
    PropertySpotHolder free_holder(free, control, lang_property_manager_id, "ui/free", false);
    free_holder.set_dimensions({40, 40});
    EXPECT_EQ(free.dimensions(), Dimensions2<int>(40, 40));
}

TEST_F(PropertyHoldersTest, ControlPropertyHolderReportsTheActualSizeAndShowsOnlyPushButtons) {
    ShownScreen shown;
    shown.show();

    Control plain(shown.root, "");
    plain.set_dimensions({30, 10});
    ControlPropertyHolder plain_holder(plain, "ui/plain");
    EXPECT_FALSE(plain_holder.is_shown());
    plain_holder.set_position({3, 4});
    EXPECT_EQ(plain.position(), Point2<int>(3, 4));
    plain.set_dimensions({31, 11});
    // Unlike the position, the size is read from the control itself, so it follows the direct
    // resize while the stored text keeps the size from construction.
    EXPECT_EQ(plain_holder.dimensions(), Dimensions2<int>(31, 11));
    EXPECT_EQ(stored("ui/plain", "dimensions"), "30; 10");
    EXPECT_EQ(plain_holder.screen_position(), Point2<int>(3, 4));

    PushButton button;
    shown.root.add_child(button);
    ControlPropertyHolder button_holder(button, "ui/button");
    EXPECT_TRUE(button_holder.is_shown());
}

} // namespace
} // namespace tarvo::vexlo
