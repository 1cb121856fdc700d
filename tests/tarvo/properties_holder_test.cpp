/*
 * Checks how a holder reads named text properties as strings, numbers, booleans and pairs, and how
 * registered updaters follow the text. A read looks the name up in the bound set and the sets
 * linked to it; if nothing is found, the default is written as text and then read back.
 * Registering an updater delivers the current value at once and later changes after that. Most
 * tests share one manager and one bound holder, and change text directly in the set to trigger the
 * updaters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tarvo/properties/property_holder.h"
#include "tarvo/properties/property_manager.h"

namespace {

using namespace tarvo::properties;
using tarvo::math::Dimensions2;
using tarvo::math::Point2;

// The manager is declared before the holder because the holder is built from it and, members being
// destroyed in reverse order, must also go first.
class PropertiesHolder : public ::testing::Test {
protected:
    PropertyManager manager;
    PropertyHolder holder{manager, "game/params"};

    // Returns the raw text, without a typed conversion. The name must already exist, because the
    // lookup gives null for an unknown one and the result is dereferenced here.
    std::string stored(const std::string& name) { return holder.properties()->find_property(name)->value(); }
    void set(const std::string& name, const std::string& value) {
        holder.properties()->find_property(name)->set_value(value);
    }
};

TEST_F(PropertiesHolder, MissingPropertiesAreCreatedWithTheFirstDefault) {
    EXPECT_EQ(holder.path(), "game/params");
    // Clears the flag after the fixture's setup, so that the check below depends on the creation
    // of "title" alone.
    manager.set_changed(false);
    EXPECT_EQ(holder.value("title", "Farm"), "Farm");
    EXPECT_TRUE(manager.changed());
    // The property exists now, so the second default is ignored and the stored text wins.
    EXPECT_EQ(holder.value("title", "Other"), "Farm");

    EXPECT_EQ(holder.int_value("count", 7), 7);
    EXPECT_EQ(stored("count"), "7");
    EXPECT_EQ(holder.int_value("count", 9), 7);
    EXPECT_EQ(holder.int_value("negative", -12), -12);

    // Text keeps six significant digits, and the read returns what the text holds: 1234567 is
    // stored as "1.23457e+06" and comes back as 1234570, not as the default passed in.
    const struct {
        float value;
        const char* text;
    } floats[] = {{0.5f, "0.5"}, {0.1f, "0.1"}, {2.0f, "2"}, {1234567.0f, "1.23457e+06"}, {0.00001f, "1e-05"}};
    for (const auto& f : floats) {
        // The text is part of the name so that each case creates its own property. With a shared
        // name the first default would stay and the later cases would read it.
        const std::string name = std::string("f") + f.text;
        EXPECT_FLOAT_EQ(holder.float_value(name, f.value), std::stof(f.text));
        EXPECT_EQ(stored(name), f.text);
    }

    EXPECT_TRUE(holder.bool_value("on", true));
    EXPECT_EQ(stored("on"), "true");
    EXPECT_FALSE(holder.bool_value("off", false));
    EXPECT_EQ(stored("off"), "false");
}

TEST_F(PropertiesHolder, TypedReadsFollowTheRuntimeConversions) {
    holder.value("b", "x");
    // Near misses of "true" read as false although the default is true: the default stands in for
    // a missing property, not for text that cannot be understood.
    for (const char* text : {"True", "1", "true ", "TRUE"}) {
        set("b", text);
        EXPECT_FALSE(holder.bool_value("b", true)) << text;
    }
    // The same text is read both ways. The integer read stops at the first character that does not
    // fit, so "1e3" is 1 as an int but 1000 as a float, and "99999999999" is held at the largest
    // int.
    const struct {
        const char* text;
        int number;
        float real;
    } numbers[] = {{"42", 42, 42.0f},
                   {"  -3x", -3, -3.0f},
                   {"abc", 0, 0.0f},
                   {"2.75", 2, 2.75f},
                   {"+8", 8, 8.0f},
                   {"1e3", 1, 1000.0f},
                   {"99999999999", 2147483647, 1e11f},
                   {"", 0, 0.0f}};
    // Creates "n" so that `set` can find it. From here on the default 5 must not show up, not even
    // for the empty text, which reads as 0.
    holder.value("n", "0");
    for (const auto& n : numbers) {
        set("n", n.text);
        EXPECT_EQ(holder.int_value("n", 5), n.number) << n.text;
        EXPECT_FLOAT_EQ(holder.float_value("n", 5.0f), n.real) << n.text;
    }
}

TEST_F(PropertiesHolder, UnboundHolderReturnsDefaultsAndCreatesNothing) {
    // With neither a parent holder nor a set, there is nowhere to look up or store a property.
    PropertyHolder unbound(manager, nullptr, nullptr);
    int told = 0;
    EXPECT_EQ(unbound.value("a", "d", make_int_updater(told)), "d");
    EXPECT_EQ(unbound.int_value("i", 3), 3);
    EXPECT_FLOAT_EQ(unbound.float_value("f", 1.5f), 1.5f);
    EXPECT_TRUE(unbound.bool_value("b", true));
    // The fixture's holder has already created "game/params", so the null comes from the missing
    // binding and not from a missing target.
    EXPECT_EQ(unbound.link("l", "game/params"), nullptr);
    EXPECT_EQ(unbound.link_or_create("l", "new"), nullptr);
    EXPECT_EQ(manager.find_properties("new"), nullptr);
}

TEST_F(PropertiesHolder, UpdatersHearTheValueAtOnceAndEveryChange) {
    int speed = 0;
    int notified = 0;
    // The second callback runs after the value is delivered: once at registration with 4 and once
    // for the change to 6, hence two notifications.
    holder.int_value("speed", 4, make_int_updater(speed, [&] { ++notified; }));
    EXPECT_EQ(speed, 4);
    set("speed", "6");
    EXPECT_EQ(speed, 6);
    EXPECT_EQ(notified, 2);

    // A change arriving through a linked set.
    PropertyHolder base(manager, "base");
    base.value("size", "3; 4");
    Dimensions2<int> size;
    // The link has to come before "size" is read. Without it the next call would create an own
    // "size" of "0; 0" instead of finding the base's "3; 4".
    holder.link("parent", "base");
    holder.value("size", "0; 0", make_dimensions_updater(size));
    EXPECT_EQ(size, Dimensions2<int>(3, 4));
    base.properties()->find_property("size")->set_value("5;6");
    EXPECT_EQ(size, Dimensions2<int>(5, 6));
    base.properties()->find_property("size")->set_value("5;6;7"); // three numbers: no pair
    EXPECT_EQ(size, Dimensions2<int>(5, 6));

    // One updater given twice is told twice.
    std::vector<Point2<int>> points;
    auto updater = make_point_callback_updater([&](const Point2<int>& p) { points.push_back(p); });
    holder.value("at", "1,2", updater);
    holder.value("at", "1,2", updater);
    set("at", "8,9");
    EXPECT_EQ(points, (std::vector<Point2<int>>{{1, 2}, {1, 2}, {8, 9}, {8, 9}}));
}

TEST_F(PropertiesHolder, DestroyingAHolderStopsOnlyItsUpdaters) {
    std::string seen_by_other;
    std::string seen_by_gone;
    PropertyHolder other(manager, "game/params");
    other.value("name", "a", make_string_updater(seen_by_other));
    {
        // Bound to the same set as the other two holders, so leaving the block ends this holder's
        // registrations while the set and its property live on.
        PropertyHolder gone(manager, "game/params");
        gone.value("name", "a", make_string_updater(seen_by_gone));
        EXPECT_EQ(holder.properties()->updater_count("name"), 2u);
    }
    EXPECT_EQ(holder.properties()->updater_count("name"), 1u);
    EXPECT_EQ(holder.properties()->updater_count("name", &other), 1u);
    set("name", "b");
    EXPECT_EQ(seen_by_other, "b");
    // Still the value told at registration, since "b" was set after the holder had gone.
    EXPECT_EQ(seen_by_gone, "a");
    EXPECT_EQ(other.value("name", "z"), "b");
}

TEST_F(PropertiesHolder, ManyHoldersOfOneSetLeaveInAnyOrder) {
    // Holder i registers under "a" and "b", and once more under "a" after all the others; the
    // holders then leave in the listed order, and a change of "a" must reach exactly those left,
    // in the order they registered.
    const std::vector<std::vector<size_t>> orders{
        {0, 1, 2, 3, 4, 5}, {5, 4, 3, 2, 1, 0}, {1, 3, 5, 0, 2, 4}, {2, 3, 1, 4, 0, 5}};
    for (const std::vector<size_t>& order : orders) {
        std::vector<size_t> heard;
        std::vector<std::unique_ptr<PropertyHolder>> holders;
        // The index is captured by value because each callback must remember its own holder. "0"
        // is skipped since it is the text told at registration; just the later changes are
        // recorded.
        const auto listen = [&](size_t i, const std::string& name) {
            holders[i]->value(name, "0", make_string_callback_updater([&heard, i](const std::string& value) {
                                  if (value != "0")
                                      heard.push_back(i);
                              }));
        };
        for (size_t i = 0; i < order.size(); ++i) {
            holders.push_back(std::make_unique<PropertyHolder>(manager, "crowd"));
            listen(i, "a");
            listen(i, "b");
        }
        // A second round after the first is complete, so the order under "a" is 0 to 5 and then 0
        // to 5 again, not pairs of the same holder.
        for (size_t i = 0; i < order.size(); ++i)
            listen(i, "a");
        std::vector<size_t> expected;
        for (size_t i = 0; i < order.size(); ++i)
            expected.push_back(i);
        expected.insert(expected.end(), expected.begin(), expected.end());
        // The set owns the property, so this pointer stays good while the holders leave, until the
        // set is removed at the end of the round.
        Property* a = manager.find_properties("crowd")->own_property("a");
        for (const size_t leaving : order) {
            holders[leaving].reset();
            // Removes both entries of the leaving holder. Half of what remains is therefore the
            // number of holders left, which matches their single registrations under "b".
            std::erase(expected, leaving);
            heard.clear();
            // Alternates between "1" and "2", because setting the same text again would notify
            // nobody and "0" would be ignored by the callbacks.
            a->set_value(a->value() == "1" ? "2" : "1");
            EXPECT_EQ(heard, expected) << "holder " << leaving << " left";
            EXPECT_EQ(manager.find_properties("crowd")->updater_count("b"), expected.size() / 2);
        }
        // The next order starts with a new set, without the property text left by this one.
        manager.remove_properties("crowd");
    }
}

TEST_F(PropertiesHolder, ChildHoldersRegisterUnderTheirParent) {
    Properties* item = manager.create_properties("item");
    float scale = 0;
    {
        PropertyHolder child(manager, &holder, item);
        EXPECT_FLOAT_EQ(child.float_value("scale", 1.5f, make_float_updater(scale)), 1.5f);
        // The missing property went into both sets; the updater sits with the parent.
        EXPECT_NE(item->own_property("scale"), nullptr);
        EXPECT_NE(holder.properties()->own_property("scale"), nullptr);
        EXPECT_EQ(item->updater_count("scale"), 0u);
        EXPECT_EQ(holder.properties()->updater_count("scale", &holder), 1u);
        EXPECT_EQ(holder.properties()->updater_count("scale", &child), 0u);
    }
    // The parent's table keeps the updater after the child is gone.
    set("scale", "2.5");
    EXPECT_FLOAT_EQ(scale, 2.5f);
}

TEST_F(PropertiesHolder, LinkOrCreateMakesTheMissingSet) {
    // The target set does not exist, so the result is null, yet the property is still created with
    // the path and marked as a link.
    EXPECT_EQ(holder.link("style", "styles/none"), nullptr);
    EXPECT_TRUE(holder.properties()->own_property("style")->is_link());
    Properties* created = holder.link_or_create("skin", "skins/default");
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created, manager.find_properties("skins/default"));
    // "style" adds nothing here, as its path leads to no set.
    EXPECT_EQ(holder.properties()->links(), (std::set<Properties*>{created}));
}

TEST(PropertiesCallbacks, BoundMemberFunctionsAndStringCallbacks) {
    // The parameter type of the bound member decides the conversion: `set_title` gets the text as
    // it is, while `set_level` gets "12x" read as the int 12.
    struct Screen {
        std::string title;
        int level = 0;
        void set_title(const std::string& t) { title = t; }
        void set_level(int l) { level = l; }
    } screen;
    PropertyManager manager;
    PropertyHolder holder(manager, "screen");
    holder.value("title", "Shop", make_bound_callback_updater(&Screen::set_title, &screen));
    holder.value("level", "12x", make_bound_callback_updater(&Screen::set_level, &screen));
    EXPECT_EQ(screen.title, "Shop");
    EXPECT_EQ(screen.level, 12);
    float real = 0;
    holder.value("ratio", "0.25", make_float_callback_updater([&](float f) { real = f; }));
    EXPECT_FLOAT_EQ(real, 0.25f);
}

} // namespace
