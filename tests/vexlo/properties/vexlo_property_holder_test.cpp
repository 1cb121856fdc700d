/*
 * Tests the property holders, which read and write typed values such as points, sizes and colours
 * as text in a property manager. A holder is bound to a path in the common or the language
 * manager, and reading a value that is missing stores the default there. The tests seed texts with
 * put, go through a holder, and look at the raw text in each manager with text. That way they
 * check both the value returned and what was stored, moved or left alone.
 */
#include "vexlo/properties/rectangle_property_holder.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>

#include "support/raw_file.h"
#include "support/temp_dir.h"
#include "tarvo/properties/properties.h"
#include "tarvo/properties/property.h"
#include "tarvo/properties/value_updater.h"
#include "vexlo/properties/property_manager_registry.h"
#include "vexlo/support/installed_property_managers.h"

using namespace tarvo::vexlo;
using tarvo::math::Dimensions2;
using tarvo::math::Point2;
using tarvo::math::Vector2;

namespace {

// Installs fresh managers for each test, since googletest builds a new fixture object every time.
// The accessors dereference the lookup result, so they depend on that installation.
class HolderTest : public ::testing::Test {
protected:
    static std::string text(tarvo::properties::PropertyManager& manager, const std::string& path,
                            const std::string& name) {
        const tarvo::properties::Properties* set = manager.find_properties(path);
        const tarvo::properties::Property* property = set ? set->own_property(name) : nullptr;
        return property ? property->value() : "<none>";
    }
    // Adds to the set already at the path if there is one, so several calls can build up a single
    // set.
    static void put(tarvo::properties::PropertyManager& manager, const std::string& path, const std::string& name,
                    const std::string& value) {
        tarvo::properties::Properties* set = manager.find_properties(path);
        if (!set)
            set = manager.create_properties(path);
        set->add(std::make_shared<tarvo::properties::Property>(name, value));
    }
    tarvo::properties::PropertyManager& common() { return *common_property_manager(); }
    tarvo::properties::PropertyManager& language() { return *language_property_manager(); }

private:
    InstalledPropertyManagers managers_;
};

// Counts the value reads of a property: "position" listeners.
class CountingUpdater : public tarvo::properties::PropertyValueUpdaterBase {
public:
    // Runs once when the updater is registered and again after a change, so a test compares counts
    // against a starting value of 1.
    void update(const std::string& value) override {
        ++calls;
        last = value;
    }
    int calls = 0;
    std::string last;
};

} // namespace

TEST_F(HolderTest, RectangleHolderCreatesItsGeometryProperties) {
    // The last argument picks the common manager. A width of 0 is replaced by the default 50 while
    // the height of 20 is kept; the texts join the two numbers with "; ".
    RectanglePropertyHolder holder("screen/button", Point2<int>(5, 6), Dimensions2<int>(0, 20), true);
    EXPECT_EQ(text(common(), "screen/button", "position"), "5; 6");
    EXPECT_EQ(text(common(), "screen/button", "dimensions"), "50; 20");
    EXPECT_EQ(holder.dimensions(), Dimensions2<int>(50, 20));
    EXPECT_EQ(holder.manager_id(), common_property_manager_id);

    RectanglePropertyHolder plain(lang_property_manager_id, "screen/label");
    EXPECT_EQ(text(language(), "screen/label", "position"), "0; 0");
    EXPECT_EQ(text(language(), "screen/label", "dimensions"), "50; 50");
    EXPECT_TRUE(plain.is_shown());
}

TEST_F(HolderTest, RectangleHolderKeepsAPositionFromTheFile) {
    TempDir dir;
    write_raw(dir / "p.xml", "<root><panel position=\"30; 40\"/></root>");
    common().open(dir / "p.xml");
    // The file gives a position, so (1, 2) is ignored. It gives no dimensions, so those come from
    // the argument, with the height of -1 replaced by 50.
    RectanglePropertyHolder holder("root/panel", Point2<int>(1, 2), Dimensions2<int>(10, -1), true);
    EXPECT_EQ(holder.position(), Point2<int>(30, 40));
    EXPECT_EQ(holder.screen_position(), Point2<int>(30, 40));
    EXPECT_EQ(holder.dimensions(), Dimensions2<int>(10, 50));
}

TEST_F(HolderTest, SettingGeometryNotifiesOnlyChanges) {
    RectanglePropertyHolder holder("root/spot", Point2<int>(1, 2), Dimensions2<int>(3, 4), true);
    auto counter = std::make_shared<CountingUpdater>();
    // Reading with an updater also registers it as a listener to the property.
    holder.point_value("position", Point2<int>(), counter);
    EXPECT_EQ(counter->calls, 1); // told the value at once
    // Setting the value already held must not reach listeners.
    holder.set_position(Point2<int>(1, 2));
    EXPECT_EQ(counter->calls, 1);
    holder.set_position(Point2<int>(7, 8));
    EXPECT_EQ(counter->calls, 2);
    EXPECT_EQ(counter->last, "7; 8");
    // The counter listens to "position" alone, so a change of dimensions leaves it at 2.
    holder.set_dimensions(Dimensions2<int>(9, 10));
    EXPECT_EQ(holder.dimensions(), Dimensions2<int>(9, 10));
    EXPECT_EQ(counter->calls, 2);
}

TEST_F(HolderTest, TypedGettersReadAndCreateTexts) {
    put(common(), "c", "tint", "10;20;30");
    put(common(), "c", "short", "1");
    put(common(), "c", "spot", "  4 ,5,6");
    VexloPropertyHolder holder("c", true);
    // Three numbers are enough for a colour, and alpha becomes 255. With fewer, as in "1", the
    // result is opaque black and not the default, unlike a pair.
    EXPECT_EQ(holder.color_value("tint", Kavo::Color(1, 1, 1)), Kavo::Color(10, 20, 30, 255));
    EXPECT_EQ(text(common(), "c", "tint"), "10;20;30"); // not rewritten
    EXPECT_EQ(holder.color_value("short", Kavo::Color(1, 1, 1)), Kavo::Color(0, 0, 0, 255));
    // Commas separate as well as semicolons, spaces around numbers are skipped, and the third
    // number is ignored.
    EXPECT_EQ(holder.point_value("spot", Point2<int>()), Point2<int>(4, 5));
    // A pair text with fewer than two numbers gives the default.
    EXPECT_EQ(holder.point_value("short", Point2<int>(8, 9)), Point2<int>(8, 9));

    // For a missing property the default is returned and also written, in the spaced form "-3; 4".
    EXPECT_EQ(holder.offset_value("shift", Vector2<int>(-3, 4)), Vector2<int>(-3, 4));
    EXPECT_EQ(text(common(), "c", "shift"), "-3; 4");
    EXPECT_EQ(holder.color_value("new", Kavo::Color(1, 2, 3, 4)), Kavo::Color(1, 2, 3, 4));
    EXPECT_EQ(text(common(), "c", "new"), "1; 2; 3; 4");
    // Channels are stored as whole ints, without clamping to 0 to 255. These values make some of
    // the longest texts a channel can have.
    holder.color_value("extremes", Kavo::Color(INT_MIN, INT_MAX, 0, -1));
    EXPECT_EQ(text(common(), "c", "extremes"), "-2147483648; 2147483647; 0; -1");
}

TEST_F(HolderTest, AReadMovesThePropertyIntoTheHoldersManager) {
    put(common(), "root/a", "position", "11; 12");
    put(common(), "root/a", "other", "x");
    // With false the holder belongs to the language manager. Reading "position" takes it out of
    // the common manager, while "other", not read yet, stays there.
    VexloPropertyHolder holder("root/a", false);
    EXPECT_EQ(holder.point_value("position", Point2<int>()), Point2<int>(11, 12));
    EXPECT_EQ(text(language(), "root/a", "position"), "11; 12");
    EXPECT_EQ(text(common(), "root/a", "position"), "<none>");
    EXPECT_EQ(text(common(), "root/a", "other"), "x");
    // A holder of another manager id moves nothing.
    register_property_manager(*property_manager_registry(), "mine", "");
    // The id has to be registered first, as the holder is found its manager by that name.
    VexloPropertyHolder own("mine", "root/a");
    own.value("other", "default");
    EXPECT_EQ(text(common(), "root/a", "other"), "x");
}

TEST_F(HolderTest, ChildHolders) {
    put(common(), "menu/items", "count", "2");
    put(common(), "menu", "linked", "shared/look");
    put(common(), "shared/look", "tint", "1; 2; 3");
    VexloPropertyHolder holder("menu", true);
    // The set "menu/items" exists, so the child is bound to it and keeps the parent's manager id.
    const auto items = holder.child("items");
    ASSERT_TRUE(items);
    EXPECT_EQ(items->manager_id(), common_property_manager_id);
    EXPECT_EQ(items->path(), "menu/items");
    // There is no set "menu/linked"; the property "linked" holds the path "shared/look", and the
    // child is bound to that set. A name that is neither a set nor a property gives a null child.
    const auto linked = holder.child("linked");
    ASSERT_TRUE(linked);
    EXPECT_EQ(linked->color_value("tint", Kavo::Color()), Kavo::Color(1, 2, 3, 255));
    EXPECT_FALSE(holder.child("none"));

    // An unbound holder gives every default back and creates nothing.
    VexloPropertyHolder unbound(&holder, nullptr, common_property_manager_id);
    EXPECT_EQ(unbound.point_value("p", Point2<int>(1, 2)), Point2<int>(1, 2));
    EXPECT_EQ(unbound.color_value("c", Kavo::Color(1, 2, 3, 4)), Kavo::Color(1, 2, 3, 4));
    EXPECT_EQ(text(common(), "menu", "p"), "<none>");
}

// A plain TEST, because the HolderTest fixture would install the managers whose absence is the
// point. It also relies on earlier tests having left no registry installed.
TEST(PropertyHolderWithoutManagers, IsRefusedClearly) {
    EXPECT_THROW(VexloPropertyHolder("a", true), std::logic_error);
}
