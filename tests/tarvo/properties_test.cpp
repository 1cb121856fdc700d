/*
 * Checks the property sets themselves and the manager that owns them by path. A change of a
 * property's text runs from its set to that set's updaters, on to the sets that link to it, and to
 * the manager's changed flag and listeners. Links are properties whose text is a path, so changing
 * that text moves the link and replays the new set's values to those that inherit. Further tests
 * compare name lookup with a plain map and follow sets as they are removed, replaced or moved
 * between managers. The helpers record events and heard values as strings, so that order and count
 * can be compared.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tarvo/properties/property_holder.h"
#include "tarvo/properties/property_manager.h"

namespace {

using namespace tarvo::properties;

// Records what the manager tells its listeners.
class Recorder : public PropertyManagerEvents {
public:
    // Entries stay in call order, so comparing the whole list checks the sequence as well as the
    // content.
    std::vector<std::string> events;
    void properties_attached(Properties& set) override { events.push_back("attached " + set.name()); }
    void property_changed(Property& p) override { events.push_back("changed " + p.name() + "=" + p.value()); }
    void holder_registered(PropertyHolder& h) override { events.push_back("registered " + h.path()); }
    void holder_unregistered(PropertyHolder& h) override { events.push_back("unregistered " + h.path()); }
};

// Puts the property straight into the set without looking for an existing one, which lets tests
// add the same name twice. The returned reference stays valid as long as the set or another shared
// pointer keeps the property.
Property& add(Properties& set, const std::string& name, const std::string& value) {
    auto property = std::make_shared<Property>(name, value);
    Property& result = *property;
    set.add(std::move(property));
    return result;
}

using Heard = std::shared_ptr<std::vector<std::string>>;

// Every later value an updater registered through `holder` hears under `name`.
Heard listen(PropertyHolder& holder, const std::string& name) {
    // The callback holds its own share of the list, so the list lives as long as either the
    // updater or the test needs it.
    auto heard = std::make_shared<std::vector<std::string>>();
    // If the name cannot be found, this call also creates it in the holder's set with the empty
    // default.
    holder.value(name, "", make_string_callback_updater([heard](const std::string& v) { heard->push_back(v); }));
    heard->clear(); // the value told at registration
    return heard;
}

using Strings = std::vector<std::string>;

TEST(Properties, ChangesReachUpdatersListenersAndTheChangedFlag) {
    PropertyManager manager;
    Recorder recorder;
    manager.add_listener(&recorder);
    Properties& set = *manager.create_properties("a");
    Property& p = add(set, "x", "1");
    PropertyHolder holder(manager, "a");
    const Heard heard = listen(holder, "x");
    manager.set_changed(false);
    // Drops the attach and register events from the setup, so that an empty list below means the
    // assignment reported nothing.
    recorder.events.clear();

    p.set_value("1"); // the same text: nothing happens
    EXPECT_TRUE(heard->empty());
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_FALSE(manager.changed());

    p.set_value("2");
    EXPECT_EQ(*heard, Strings{"2"});
    EXPECT_EQ(recorder.events, Strings{"changed x=2"});
    EXPECT_TRUE(manager.changed());
}

TEST(Properties, LinkedSetsLendPropertiesAndPassChangesOn) {
    PropertyManager manager;
    Properties& base = *manager.create_properties("base");
    Property& shared = add(base, "speed", "5");
    PropertyHolder derived_holder(manager, "derived");
    PropertyHolder base_holder(manager, "base");
    // Stored as ordinary text first. The `link` call then finds "parent" already there, uses its
    // path "base" and ignores its own default "unused".
    derived_holder.value("parent", "base");
    ASSERT_EQ(derived_holder.link("parent", "unused"), &base);

    // Found through the link, without a copy in the derived set.
    EXPECT_EQ(derived_holder.value("speed", "0"), "5");
    EXPECT_EQ(derived_holder.properties()->own_property("speed"), nullptr);
    EXPECT_EQ(derived_holder.properties()->find_property("speed"), &shared);

    const Heard in_derived = listen(derived_holder, "speed");
    const Heard in_base = listen(base_holder, "speed");
    // One assignment in the base set has to reach updaters registered in two different sets, once
    // each.
    shared.set_value("7");
    EXPECT_EQ(*in_derived, Strings{"7"});
    EXPECT_EQ(*in_base, Strings{"7"});
}

TEST(Properties, TurningALinkReplaysTheNewSetThroughItsInheritors) {
    PropertyManager manager;
    add(*manager.create_properties("A"), "color", "red");
    Properties& b = *manager.create_properties("B");
    add(b, "color", "blue");
    add(b, "size", "3");
    PropertyHolder holder(manager, "item");
    Properties& item = *holder.properties();
    // Creates "style" in the item with the path "A" and links to that set, so "color" is now found
    // as "red".
    ASSERT_NE(holder.link("style", "A"), nullptr);
    // A set inheriting from the item hears the replay too.
    PropertyHolder child(manager, "child");
    child.link("base", "item");
    // Found two links away, through the item to A. The "red" told at registration is cleared by
    // the helper.
    const Heard heard = listen(child, "color");

    // Assigning the text is enough to move the link; `link` is not called again.
    item.own_property("style")->set_value("B");
    EXPECT_EQ(item.links(), (std::set<Properties*>{&b}));
    // Referrers are the reverse of links, and both sides have to be updated together when a link
    // moves.
    EXPECT_TRUE(manager.find_properties("A")->referrers().empty());
    // The child inherits the link property and follows it too: it hears B's
    // colour through the item's replay and through its own.
    EXPECT_EQ(child.properties()->links(), (std::set<Properties*>{&item, &b}));
    EXPECT_EQ(*heard, (Strings{"blue", "blue"}));
    EXPECT_EQ(child.value("size", "0"), "3");

    // To a path without a set: only the old link goes.
    item.own_property("style")->set_value("missing");
    EXPECT_TRUE(item.links().empty());
    EXPECT_TRUE(b.referrers().empty());
    EXPECT_EQ(child.properties()->links(), (std::set<Properties*>{&item}));
    // No linked set offers "color" any longer, so the default is used.
    EXPECT_EQ(child.value("color", "none"), "none");
}

TEST(Properties, LinkCyclesEndLookupsAndNotifications) {
    PropertyManager manager;
    PropertyHolder a(manager, "a");
    PropertyHolder b(manager, "b");
    a.value("next", "b");
    b.value("next", "a");
    // These calls turn the two texts into real links, closing the circle from a to b and back to
    // a.
    ASSERT_NE(a.link("next", ""), nullptr);
    ASSERT_NE(b.link("next", ""), nullptr);
    // A missing name is the hard case, as no hit ends the search early: the lookup must notice
    // that it has come back to a set it has already visited.
    EXPECT_EQ(a.properties()->find_property("absent"), nullptr);

    const Heard heard = listen(a, "next");
    // No set has the path "c", so this opens the cycle by dropping a's link.
    a.properties()->own_property("next")->set_value("c");
    a.properties()->own_property("next")->set_value("b"); // links the cycle again, replaying b
    ASSERT_FALSE(heard->empty());
    // Just the first entry is pinned down; closing the cycle again may add further values through
    // the replay.
    EXPECT_EQ(heard->front(), "c");
    EXPECT_EQ(a.properties()->links(), (std::set<Properties*>{b.properties()}));
    // b follows a's link property to its own path, which links nothing.
    EXPECT_EQ(b.properties()->links(), (std::set<Properties*>{a.properties()}));
}

TEST(Properties, AnInheritedLinkChangeMovesTheInheritorsLinkToo) {
    PropertyManager manager;
    for (const char* path : {"C", "D"})
        manager.create_properties(path);
    add(*manager.find_properties("D"), "size", "4");
    PropertyHolder base(manager, "B");
    // Builds a chain in which T inherits from S, S from B, and B links to C through "style". D
    // stands aside until the style changes.
    base.link("style", "C");
    PropertyHolder item(manager, "S");
    item.link("parent", "B");
    // S finds "style" in B, so the default is ignored, and S gets a direct link to C besides the
    // one to its parent.
    ASSERT_EQ(item.link("style", "unused"), manager.find_properties("C")); // the inherited path
    PropertyHolder child(manager, "T");
    child.link("parent", "S");
    // Only D has a "size", and it is not linked yet, so T gets its own empty one here. Its updater
    // must still hear D's value once the link moves.
    const Heard heard = listen(child, "size");
    Properties* b = manager.find_properties("B");
    Properties* c = manager.find_properties("C");
    Properties* d = manager.find_properties("D");

    // A single assignment in B has to move the links of B, S and T from C to D.
    base.properties()->own_property("style")->set_value("D");
    EXPECT_EQ(base.properties()->links(), (std::set<Properties*>{d}));
    // The link made by "parent" is untouched; only the one following "style" was exchanged.
    EXPECT_EQ(item.properties()->links(), (std::set<Properties*>{b, d}));
    // The child inherits the link through the item and follows it as well.
    EXPECT_EQ(child.properties()->links(), (std::set<Properties*>{item.properties(), d}));
    EXPECT_TRUE(c->referrers().empty());
    EXPECT_EQ(d->referrers(), (std::set<Properties*>{base.properties(), item.properties(), child.properties()}));
    // The sets inheriting from the newly linked one hear its values.
    ASSERT_FALSE(heard->empty());
    EXPECT_EQ(heard->back(), "4");
}

TEST(Properties, AddRemoveAndDuplicateNames) {
    PropertyManager manager;
    Properties& set = *manager.create_properties("s");
    add(set, "k", "first");
    // The second property does not replace the first: both stay in the list, and lookup gives the
    // one added last.
    add(set, "k", "second");
    EXPECT_EQ(set.property_list().size(), 2u);
    EXPECT_EQ(set.find_property("k")->value(), "second");

    PropertyHolder holder(manager, "s");
    const Heard heard = listen(holder, "k");
    // A shared copy of the newer "k", which keeps it alive so that it can be examined after the
    // set has let it go.
    const auto kept = set.property_list().back();
    manager.set_changed(false);
    // Takes out the property that lookup finds, together with the updaters registered under its
    // name.
    set.remove_property("k");
    EXPECT_TRUE(manager.changed());
    EXPECT_EQ(kept->owner(), nullptr);
    EXPECT_EQ(set.updater_count("k"), 0u);
    EXPECT_EQ(set.property_list().size(), 1u); // the older one of the name stays
    kept->set_value("alone");                  // ownerless: stored, nobody told
    EXPECT_TRUE(heard->empty());

    manager.set_changed(false);
    // An unknown name is not an error and must leave the changed flag alone.
    set.remove_property("nothing");
    EXPECT_FALSE(manager.changed());
}

TEST(Properties, FindsEachNameWhateverTheOrderOfAdding) {
    PropertyManager manager;
    Properties& set = *manager.create_properties("s");
    // Chosen to strain ordering: the empty name, names that begin with another one ("a" and "ab",
    // "m" and "mm"), and a byte above 0x7F, which sorts differently depending on whether char is
    // signed.
    const Strings names{"m", "b", "zz", "a", "", "z", "ab", "\xE9", "b0", "mm", "c"};
    for (const std::string& name : names)
        add(set, name, "v" + name);
    add(set, "ab", "again");
    // Removing "m" must not disturb its neighbour "mm".
    set.remove_property("m");
    for (const std::string& name : names) {
        const Property* found = set.own_property(name);
        if (name == "m") {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_NE(found, nullptr) << name;
        EXPECT_EQ(found->value(), name == "ab" ? "again" : "v" + name);
    }
    // Never added, but it would sort between "mm" and "z", so a search that settles for the
    // nearest name would fail here.
    EXPECT_EQ(set.own_property("mz"), nullptr);
}

// A set of a few distinct names finds them in its list, a larger one or one given a name twice in
// its sorted index: at every size a name finds what a map of names, the last added winning, gives.
TEST(Properties, LookupsAtEverySizeMatchAMapOfNames) {
    // Thirteen distinct names, in no sorted order.
    const auto name_of = [](size_t i) { return "n" + std::to_string((i * 5 + 3) % 13); };
    // Stops at 12 of the 13 names, so at least one name is always absent and the misses are
    // checked too.
    for (size_t count = 1; count <= 12; ++count) {
        for (const size_t again : {count, size_t(0), count / 2}) { // `count`: no name given twice
            PropertyManager manager;
            Properties& set = *manager.create_properties("s");
            // Sizes 11 and 12 reserve space first, the smaller ones grow as they go, and lookup
            // must not depend on the difference.
            if (count > 10)
                set.reserve(count);
            // Holds addresses, not texts, so a lookup that returns the older of two equally named
            // properties is noticed.
            std::map<std::string, const Property*> model;
            const auto put = [&](const std::string& name, const std::string& value) {
                model[name] = &add(set, name, value);
            };
            const auto check = [&](const char* step) {
                for (size_t i = 0; i < 13; ++i) {
                    const std::string name = name_of(i);
                    const auto it = model.find(name);
                    EXPECT_EQ(set.own_property(name), it == model.end() ? nullptr : it->second)
                        << step << ": " << name << " of " << count << ", again " << again;
                }
            };
            for (size_t i = 0; i < count; ++i)
                put(name_of(i), "v");
            if (again < count)
                put(name_of(again), "again");
            check("added");
            // With count 3 and again 1, this is n8, the very name given twice. The model then
            // expects null, meaning that the older n8 must not come back into lookup once the
            // newer one is taken.
            const std::string removed = name_of(count / 3);
            EXPECT_NE(set.take_property(removed), nullptr);
            model.erase(removed);
            check("removed");
            // The name returns at the end of the list instead of its former place, and must be
            // found there.
            put(removed, "back");
            check("added back");
        }
    }
}

TEST(PropertyManager, HoldersLeaveInAnyOrder) {
    PropertyManager manager;
    manager.create_properties("s");
    auto first = std::make_unique<PropertyHolder>(manager, "s");
    auto second = std::make_unique<PropertyHolder>(manager, "s");
    auto third = std::make_unique<PropertyHolder>(manager, "s");
    // The first and then the last holder leave, so the remaining one must keep its entry while the
    // list shrinks on both sides of it.
    first.reset();
    EXPECT_EQ(manager.holders().size(), 2u);
    third.reset();
    ASSERT_EQ(manager.holders().size(), 1u);
    EXPECT_EQ(manager.holders().front(), second.get());
    manager.remove_properties("s");
    // The holder outlives its set and is left unbound, not pointing at a removed set.
    EXPECT_EQ(second->properties(), nullptr);
}

TEST(PropertyManager, RemovingASetUnlinksItAndUnbindsItsHolders) {
    PropertyManager manager;
    Recorder recorder;
    manager.add_listener(&recorder);
    add(*manager.create_properties("shared"), "v", "1");
    PropertyHolder user(manager, "user");
    ASSERT_NE(user.link("base", "shared"), nullptr);
    PropertyHolder bound(manager, "shared");
    // A holder for a new path attaches the set before it is registered. The second holder finds
    // "shared" existing, so there is no further attach event, and linking or adding a property
    // reports nothing here.
    EXPECT_EQ(recorder.events, (Strings{"attached shared", "attached user", "registered user", "registered shared"}));

    manager.remove_properties("shared");
    EXPECT_EQ(manager.find_properties("shared"), nullptr);
    EXPECT_TRUE(user.properties()->links().empty());
    EXPECT_EQ(bound.properties(), nullptr);
    EXPECT_EQ(bound.path(), "");
    EXPECT_EQ(bound.value("v", "default"), "default");
    // "v" used to come through the link as "1". With the link gone the name is missing, so the
    // default takes effect.
    EXPECT_EQ(user.value("v", "own"), "own");
    manager.remove_properties("shared"); // unknown now: nothing happens
}

TEST(PropertyManager, AddingASetMovesItBetweenManagers) {
    PropertyManager first;
    PropertyManager second;
    Recorder recorder;
    second.add_listener(&recorder);
    Properties* set = first.create_properties("moving");
    PropertyHolder holder(first, "moving");
    // This copy keeps the set alive to the end of the test, so `set` can still be asked for its
    // manager after the replacement has pushed it out.
    const auto keep = first.sets().at("moving");
    second.add_properties(keep);
    EXPECT_EQ(first.find_properties("moving"), nullptr);
    EXPECT_EQ(second.find_properties("moving"), set);
    EXPECT_EQ(set->manager(), &second);
    // The holder belongs to the first manager and does not follow the set to the second one.
    EXPECT_EQ(holder.properties(), nullptr);
    EXPECT_EQ(recorder.events, Strings{"attached moving"});

    // A new set of a known path replaces the old one.
    const Properties* replacement = second.create_properties("moving");
    EXPECT_NE(replacement, set);
    EXPECT_EQ(set->manager(), nullptr);
}

// A manager keeps a set's path once, as its key: a set still held elsewhere keeps its path
// however it leaves.
TEST(PropertyManager, AHeldSetKeepsItsPathWhenItLeaves) {
    using Leave = void (*)(std::unique_ptr<PropertyManager>&, const std::string&);
    // In order: removing the set, replacing it with a new one of the same path, and destroying the
    // manager.
    const Leave ways[] = {
        [](std::unique_ptr<PropertyManager>& manager, const std::string& path) { manager->remove_properties(path); },
        [](std::unique_ptr<PropertyManager>& manager, const std::string& path) { manager->create_properties(path); },
        [](std::unique_ptr<PropertyManager>& manager, const std::string&) {
            manager->set_changed(false);
            manager.reset();
        },
    };
    // Longer than the buffer common string implementations keep inside the object, so its
    // characters are allocated separately and go when the key goes.
    const std::string path = "root/a path longer than a short string";
    for (const Leave leave : ways) {
        auto manager = std::make_unique<PropertyManager>();
        manager->create_properties("root/before");
        manager->create_properties(path);
        const auto held = manager->sets().at(path);
        // Compares addresses, not text: while the set is attached, its name is the map key itself.
        EXPECT_EQ(&held->name(), &manager->sets().find(path)->first);
        // The set must take over the path before the key disappears, or the name read below would
        // refer to a destroyed string.
        leave(manager, path);
        EXPECT_EQ(held->manager(), nullptr);
        EXPECT_EQ(held->name(), path);
        // A second manager accepts the set under the kept path and gives it up again, which
        // repeats the handover from key to set.
        PropertyManager other;
        other.add_properties(held);
        EXPECT_EQ(other.find_properties(path), held.get());
        other.remove_properties(path);
        EXPECT_EQ(held->name(), path);
    }
}

TEST(PropertyManager, FindOrCreateFindsAsFindAndCreatesAsCreate) {
    // Both managers go through the same paths, one with separate find and create calls and the
    // other with the combined call, and must not differ in results, flags or events.
    PropertyManager plain;
    PropertyManager combined;
    Recorder plain_events;
    Recorder combined_events;
    plain.add_listener(&plain_events);
    combined.add_listener(&combined_events);
    // The repeated "b" and "a" take the finding branch, the others the creating one, so four sets
    // remain in each manager.
    for (const char* path : {"b", "a", "b", "c", "a", ""}) {
        // Reset in each round, so that the flag tells whether this one step created something.
        plain.set_changed(false);
        combined.set_changed(false);
        Properties* found = plain.find_properties(path);
        if (!found)
            found = plain.create_properties(path);
        Properties* either = combined.find_or_create_properties(path);
        EXPECT_EQ(either, combined.find_properties(path));
        EXPECT_EQ(either->name(), found->name());
        EXPECT_EQ(combined.changed(), plain.changed()) << path;
    }
    EXPECT_EQ(combined_events.events, plain_events.events);
    EXPECT_EQ(combined.sets().size(), plain.sets().size());
}

TEST(PropertyManager, SaveIfChangedWithoutAFileNameStaysChanged) {
    PropertyManager manager;
    manager.create_properties("x");
    EXPECT_TRUE(manager.changed());
    // There is no file to write to, so the flag has to survive; clearing it would make the unsaved
    // change look stored.
    manager.save_if_changed();
    EXPECT_TRUE(manager.changed());
}

} // namespace
