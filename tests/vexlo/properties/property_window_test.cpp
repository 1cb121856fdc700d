/*
 * Drives a PropertyWindow and the callback through which it works on the common and language
 * property managers. Each test puts sets into the managers, acts through the window or its
 * callback, then looks in the managers for the outcome. The managers must be installed before sets
 * can be made, which the fixture sees to.
 */
#include "vexlo/properties/property_window.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "tarvo/properties/properties.h"
#include "tarvo/properties/property_holder.h"
#include "vexlo/properties/property_manager_registry.h"
#include "vexlo/support/installed_property_managers.h"

namespace tarvo::vexlo {
namespace {

using properties::Properties;
using properties::Property;

// Member order matters: managers installs the registry first, because the two lookups below it
// give null without one.
class PropertyWindowTest : public ::testing::Test {
protected:
    // Each set gets one property, so that a copy can be checked for its contents as well as its
    // existence.
    static Properties* make(properties::PropertyManager* manager, const std::string& path) {
        Properties* set = manager->create_properties(path);
        set->add(std::make_shared<Property>("position", "1 2"));
        return set;
    }
    static std::vector<Properties*> selection(PropertyWindow& window) {
        std::vector<Properties*> sets;
        window.selected_property_sets(sets);
        return sets;
    }

    InstalledPropertyManagers managers;
    properties::PropertyManager* common = common_property_manager();
    properties::PropertyManager* language = language_property_manager();
};

TEST_F(PropertyWindowTest, WithoutTheLibraryNothingOpensAndNothingIsSelected) {
    // A library name that cannot be loaded leaves a usable object: open and open_at do nothing,
    // and selected_property_sets returns false without adding to the list.
    PropertyWindow window("property_wnd_missing");
    EXPECT_FALSE(window.is_available());
    window.open();
    EXPECT_FALSE(window.is_open());
    window.open_at(*make(common, "a"), 0, 0);
    std::vector<Properties*> sets;
    EXPECT_FALSE(window.selected_property_sets(sets));
    EXPECT_TRUE(sets.empty());
}

TEST_F(PropertyWindowTest, OpenAndCloseFollowTheCallsAndOpenAtShowsBothManagersSets) {
    Properties* mine = make(common, "screen/a");
    Properties* twin = make(language, "screen/a");
    PropertyWindow window;
    ASSERT_TRUE(window.is_available());
    window.open();
    EXPECT_TRUE(window.is_open());
    window.close();
    EXPECT_FALSE(window.is_open());
    // The count runs over both managers, one set in each here, so valid indexes are 0 and 1 and
    // index 2 throws.
    EXPECT_EQ(window.callback().property_set_count(), 2);
    EXPECT_THROW(window.callback().property_set(2), std::out_of_range);

    // One set is passed, yet the selection holds two: the language set given, then the common
    // manager's set of the same path.
    window.open_at(*twin, 5, 6);
    EXPECT_EQ(selection(window), (std::vector<Properties*>{twin, mine}));

    // Removing through the window removes the path from both managers.
    window.callback().remove_properties("screen/a");
    EXPECT_EQ(common->find_properties("screen/a"), nullptr);
    EXPECT_EQ(language->find_properties("screen/a"), nullptr);
    EXPECT_EQ(window.callback().property_set_count(), 0);
    EXPECT_TRUE(selection(window).empty());
}

TEST_F(PropertyWindowTest, CopiesGoToTheManagerThatHasTheDestination) {
    make(common, "src/x");
    make(language, "only/y");
    PropertyWindow window;
    // "src" is in the common manager and "only" in the language one, so no copy is made in either.
    // Once "dst" exists beside "src" in the common manager, the same call copies "x" with its
    // property.
    window.callback().copy_properties("src", "only");
    EXPECT_EQ(language->find_properties("only/x"), nullptr);
    EXPECT_EQ(common->find_properties("only/x"), nullptr);

    make(common, "dst/y");
    window.callback().copy_properties("src", "dst");
    const Properties* copy = common->find_properties("dst/x");
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->own_property("position"), nullptr);
    EXPECT_EQ(copy->own_property("position")->value(), "1 2");
    EXPECT_EQ(language->find_properties("dst/x"), nullptr);
}

TEST_F(PropertyWindowTest, HoldersAreCountedWhileTheyLive) {
    Properties* set = make(common, "screen/b");
    PropertyWindow window;
    {
        properties::PropertyHolder holder(*common, "screen/b");
        EXPECT_TRUE(window.callback().has_holders(set));
    }
    EXPECT_FALSE(window.callback().has_holders(set));
}

} // namespace
} // namespace tarvo::vexlo
