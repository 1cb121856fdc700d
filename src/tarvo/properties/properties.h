#pragma once
// A property set: the properties of one path in the order they were added,
// the sets it inherits from (links), the sets that inherit from it
// (referrers), and per property name the value updaters that follow it.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tarvo/properties/property.h"

namespace tarvo::properties {

class PropertyHolder;
class PropertyManager;
class PropertyValueUpdaterBase;

class Properties {
public:
    using PropertyPtr = std::shared_ptr<Property>;
    using UpdaterPtr = std::shared_ptr<PropertyValueUpdaterBase>;

    explicit Properties(std::string name) : own_name_(std::move(name)) {}
    ~Properties();
    Properties(const Properties&) = delete;
    Properties& operator=(const Properties&) = delete;

    // While a manager holds the set, the manager's key of it: a reference taken then lasts until
    // the set leaves the manager.
    const std::string& name() const { return *name_; }
    const std::vector<PropertyPtr>& property_list() const { return list_; }
    PropertyManager* manager() const { return manager_; }

    // The property of that name here, else the first found in the linked
    // sets (depth first); null when none holds it.
    Property* find_property(const std::string& name) const;
    // The property of that name in this set's own map, or null.
    Property* own_property(const std::string& name) const;

    // Takes the property over (replacing a map entry of its name, while an
    // older property of the name stays in the list) and marks the manager changed.
    void add(PropertyPtr property);
    // Room for `count` properties in all, so that a loader adding them takes its list at once.
    void reserve(size_t count);
    void remove_property(const std::string& name);
    // As remove_property, handing the property over instead of dropping it; null when there is none.
    PropertyPtr take_property(const std::string& name);

    // The manager's set of `path`, linked first when needed; null when the
    // manager has none.
    Properties* link(const std::string& path);
    // Undoes the link of `path` on both sides; the set that was linked, or null.
    Properties* unlink(const std::string& path);
    const std::set<Properties*>& links() const { return links_; }
    const std::set<Properties*>& referrers() const { return referrers_; }

    // Tells updaters, this set's link bookkeeping, inheriting sets and the
    // manager that `property` changed from `old_value`.
    void on_property_changed(Property& property, const std::string& old_value);

    // Where one holder's updaters are in a set: the registration number of its first, and how many
    // it registered. The holder keeps it, so that dropping its updaters passes over no one else's.
    struct UpdaterSpan {
        std::uint64_t first = 0;
        std::size_t count = 0;
    };
    // Appends `updater` to those registered for `holder` under `name`, counting it into `span`.
    void add_updater(const std::string& name, PropertyHolder* holder, UpdaterPtr updater, UpdaterSpan& span);
    // Drops every updater `holder` registered, as `span` counted them.
    void remove_updaters_of(PropertyHolder* holder, const UpdaterSpan& span);
    // How many updaters are registered under `name`: for any holder, or for `holder` only.
    std::size_t updater_count(const std::string& name, const PropertyHolder* holder = nullptr) const;

private:
    friend class PropertyManager;

    void notify_(Property& property, const std::string& old_value, std::vector<const Properties*>& visited);
    Property* find_property_(const std::string& name, std::vector<const Properties*>& visited) const;
    void mark_changed_();
    // Undoes the link to `target` on both sides, whatever path it was linked by.
    void unlink_set_(Properties* target);
    // Drops the entries of dropped updaters, keeping the order of the others.
    void compact_updaters_();
    // Keeps its path itself again, on leaving the manager whose key it was.
    void take_name_back_(std::string path) {
        own_name_ = std::move(path);
        name_ = &own_name_;
    }

    PropertyManager* manager_ = nullptr;
    // The path is kept once: in own_name_ outside a manager, as the manager's key inside one.
    std::string own_name_;
    const std::string* name_ = &own_name_;
    // Sorts the list into by_name_, from now on.
    void index_();

    // Sorted by the name each property holds, which no property changes; each is in the list too.
    // A vector, not a map: a set holds a handful, and a property added costs no node of its own.
    // Only once indexed_: a set of a few properties of distinct names, as most are, finds them in
    // its list and needs no second array.
    std::vector<Property*> by_name_;
    bool indexed_ = false;
    std::vector<PropertyPtr> list_;
    std::set<Properties*> links_;
    std::map<std::string, Properties*> links_by_path_;
    std::set<Properties*> referrers_;
    // One flat list in registration order: a set gets its updaters while objects load, so an
    // entry costs no node of its own. A dropped updater leaves its entry empty (no updater) until
    // they are half of the list: many holders of one set, each dropping its own, then move the
    // others along once in a while, not each time.
    struct UpdaterEntry {
        std::string name;
        PropertyHolder* holder;
        UpdaterPtr updater;
        std::uint64_t number;
    };
    std::vector<UpdaterEntry> updaters_;
    std::size_t dropped_updaters_ = 0;
    std::uint64_t next_updater_number_ = 0;
};

} // namespace tarvo::properties
