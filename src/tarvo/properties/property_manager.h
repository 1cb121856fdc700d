#pragma once
// Owns the property sets of one source, keyed by path, and remembers whether
// anything changed since it was loaded or saved. This manager keeps its sets
// in an object-stream file; a subclass may keep another format by replacing
// load and save.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tarvo/properties/properties.h"
#include "tarvo/properties/property_manager_events.h"

namespace tarvo::properties {

class PropertyManager {
public:
    using PropertiesPtr = std::shared_ptr<Properties>;

    PropertyManager() = default;
    // Saves pending changes in this class's format (a subclass with its own
    // format calls save_if_changed in its own destructor first).
    virtual ~PropertyManager();
    PropertyManager(const PropertyManager&) = delete;
    PropertyManager& operator=(const PropertyManager&) = delete;

    // Reads the sets of `file_name` into the manager. A file that cannot be
    // opened throws tarvo::io::Failure; a damaged one is deleted and leaves
    // the manager without sets.
    virtual void load(const std::string& file_name);
    // Writes the sets to a temporary file and renames it over `file_name`;
    // false (logged, the old file intact) when that fails. A temporary file
    // that cannot be created throws tarvo::io::Failure.
    virtual bool save(const std::string& file_name);

    // Remembers the file name, drops every set, loads and clears changed.
    // Runs before any holder binds to the manager.
    void open(const std::string& file_name);
    // Saves when changed and a file name is known; a failed save is logged
    // and leaves the manager changed.
    void save_if_changed();

    bool changed() const { return changed_; }
    void set_changed(bool changed = true) { changed_ = changed; }
    const std::string& file_name() const { return file_name_; }
    const std::map<std::string, PropertiesPtr>& sets() const { return sets_; }

    Properties* find_properties(const std::string& path) const;
    Properties* create_properties(const std::string& path);
    // The set of `path`, made as create_properties makes it when there is none; one look-up either way.
    Properties* find_or_create_properties(const std::string& path);
    // Takes `set` over from the manager that held it, replacing a set of its path.
    void add_properties(PropertiesPtr set);
    // Unbinds the set's holders, undoes its links and drops it; an unknown
    // path does nothing.
    void remove_properties(const std::string& path);

    // Listeners hear of it, and the manager becomes changed.
    void on_property_changed(Property& property);

    void register_holder(PropertyHolder* holder);
    void unregister_holder(PropertyHolder* holder);
    // In no particular order.
    const std::vector<PropertyHolder*>& holders() const { return holders_; }

    void add_listener(PropertyManagerEvents* listener) { listeners_.insert(listener); }
    void remove_listener(PropertyManagerEvents* listener) { listeners_.erase(listener); }

protected:
    // Drops every set without telling listeners or holders (for loading).
    void clear_sets_();
    // Enters a set read from a file: no listener hears of it.
    Properties& load_set_(const std::string& path);

private:
    using SetMap = std::map<std::string, PropertiesPtr>;

    // Enters `set` (of a path the manager has not) where the look-up for its path ended, and tells listeners.
    void enter_set_(SetMap::iterator at, PropertiesPtr set);
    // Enters `set` there, its path becoming the key; the set then names itself by the key.
    Properties& insert_set_(SetMap::iterator at, PropertiesPtr set);
    // Tells every listener through `tell`, by a copy of their set, since one may add or drop
    // listeners; most managers have none, and then no copy is made.
    template <class Tell>
    void tell_listeners_(const Tell& tell) {
        if (listeners_.empty())
            return;
        const std::set<PropertyManagerEvents*> listeners = listeners_;
        for (PropertyManagerEvents* listener : listeners)
            tell(*listener);
    }

    SetMap sets_;
    bool changed_ = false;
    std::string file_name_;
    std::set<PropertyManagerEvents*> listeners_;
    // Unordered; a holder is made and dropped for nearly every object read, and mostly goes
    // before those made after it, so the search runs from the back and no holder costs a node.
    std::vector<PropertyHolder*> holders_;
};

} // namespace tarvo::properties
