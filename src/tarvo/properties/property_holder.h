#pragma once
// A view on one property set of a manager that reads values as text, bool,
// int or float, creating a missing property with the caller's default, so
// that the set ends up holding every property the program asked for. A read
// may pass an updater, told the value at once and on every change.
#include <memory>
#include <string>

#include "tarvo/properties/properties.h"
#include "tarvo/properties/value_updater.h"

namespace tarvo::properties {

class PropertyManager;

class PropertyHolder {
public:
    // Binds to the manager's set of `path`, creating an empty one when missing.
    PropertyHolder(PropertyManager& manager, const std::string& path);
    // Binds to `set` (may be null); updaters then register under `parent`'s
    // set, and missing properties are added to both sets.
    PropertyHolder(PropertyManager& manager, PropertyHolder* parent, Properties* set);
    virtual ~PropertyHolder();
    PropertyHolder(const PropertyHolder&) = delete;
    PropertyHolder& operator=(const PropertyHolder&) = delete;

    PropertyManager& manager() const { return *manager_; }
    Properties* properties() const { return properties_; }
    PropertyHolder* parent() const { return parent_; }
    // The bound set's path, or empty when unbound.
    std::string path() const;
    // The child set of that name below the bound set (path + "/" + name), else
    // the set that a property of that name names; null when none or unbound.
    Properties* child_properties(const std::string& name) const;
    // Called by the manager when it removes the bound set.
    void unbind() { properties_ = nullptr; }

    // The value of `name`, adding (name, default) when no set holds it; an
    // unbound holder returns the default and keeps no updater.
    virtual std::string value(const std::string& name, const std::string& default_value, UpdaterPtr updater = {});
    // True only for the exact text "true".
    bool bool_value(const std::string& name, bool default_value, UpdaterPtr updater = {});
    int int_value(const std::string& name, int default_value, UpdaterPtr updater = {});
    float float_value(const std::string& name, float default_value, UpdaterPtr updater = {});

    // Declares `name` a link to the set its value names (default_path when
    // missing); the bound set then inherits that set's properties. The linked
    // set, or null.
    Properties* link(const std::string& name, const std::string& default_path);
    // As link, creating an empty set at the path when there is none.
    Properties* link_or_create(const std::string& name, const std::string& default_path);

private:
    PropertyManager* manager_;
    Properties* properties_;
    PropertyHolder* parent_;
    // The updaters registered under this holder, in its own set.
    Properties::UpdaterSpan updaters_;
};

} // namespace tarvo::properties
