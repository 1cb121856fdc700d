/*
 * Bool, int and float reads and links all go through value(), which looks the text up in the bound
 * set and its linked sets, stores the default when nothing is found, then registers the updater
 * and calls it. The typed reads turn their default into text and parse the answer back, while
 * link() takes the text as the path of the set to inherit from. The manager has to outlive its
 * holders, since construction registers them there and destruction unregisters them.
 */
#include "tarvo/properties/property_holder.h"

#include "tarvo/properties/property_manager.h"

namespace tarvo::properties {

PropertyHolder::PropertyHolder(PropertyManager& manager, const std::string& path)
    : manager_(&manager), properties_(manager.find_or_create_properties(path)), parent_(nullptr) {
    manager.register_holder(this);
}

PropertyHolder::PropertyHolder(PropertyManager& manager, PropertyHolder* parent, Properties* set)
    : manager_(&manager), properties_(set), parent_(parent) {
    manager.register_holder(this);
}

PropertyHolder::~PropertyHolder() {
    // A holder with a parent registered its updaters under the parent.
    if (properties_ && !parent_)
        properties_->remove_updaters_of(this, updaters_);
    manager_->unregister_holder(this);
}

std::string PropertyHolder::path() const { return properties_ ? properties_->name() : std::string(); }

Properties* PropertyHolder::child_properties(const std::string& name) const {
    if (!properties_)
        return nullptr;
    if (Properties* direct = manager_->find_properties(properties_->name() + "/" + name))
        return direct;
    const Property* named = properties_->find_property(name);
    return named ? manager_->find_properties(named->value()) : nullptr;
}

std::string PropertyHolder::value(const std::string& name, const std::string& default_value, UpdaterPtr updater) {
    if (!properties_)
        return default_value;
    Property* found = properties_->find_property(name);
    // The first default sticks: reading a missing "w" with "1" and later with "2" gives "1" both
    // times.
    if (!found) {
        auto created = std::make_shared<Property>(name, default_value);
        found = created.get();
        properties_->add(std::move(created));
    }
    Properties* parent_set = parent_ ? parent_->properties() : nullptr;
    // The parent's set gets the default, not the value found: a child holding "5", read with
    // default "3", leaves "3" there.
    if (parent_set && !parent_set->find_property(name))
        parent_set->add(std::make_shared<Property>(name, default_value));
    if (!updater)
        return found->value();
    if (parent_) {
        if (parent_set)
            parent_set->add_updater(name, parent_, updater, parent_->updaters_);
    } else {
        properties_->add_updater(name, this, updater, updaters_);
    }
    // The value is copied first: an updater may change it.
    std::string result = found->value();
    updater->update(result);
    return result;
}

bool PropertyHolder::bool_value(const std::string& name, bool default_value, UpdaterPtr updater) {
    if (!properties_)
        return default_value;
    return value(name, default_value ? "true" : "false", std::move(updater)) == "true";
}

int PropertyHolder::int_value(const std::string& name, int default_value, UpdaterPtr updater) {
    if (!properties_)
        return default_value;
    return c_atoi(value(name, format_int(default_value), std::move(updater)));
}

float PropertyHolder::float_value(const std::string& name, float default_value, UpdaterPtr updater) {
    if (!properties_)
        return default_value;
    // A default that gets stored comes back with six significant digits: 0.1234567 is written as
    // "0.123457" and read as that.
    return c_atof_float(value(name, format_float(default_value), std::move(updater)));
}

Properties* PropertyHolder::link(const std::string& name, const std::string& default_path) {
    if (!properties_)
        return nullptr;
    const std::string path = value(name, default_path);
    // A link found only in an inherited set flags nothing here; the link is
    // still made with the inherited value.
    if (Property* own = properties_->own_property(name))
        own->set_link(true);
    return properties_->link(path);
}

Properties* PropertyHolder::link_or_create(const std::string& name, const std::string& default_path) {
    if (Properties* linked = link(name, default_path))
        return linked;
    if (!properties_)
        return nullptr;
    // Reached only when the manager has no set at the path; creating over an existing one would
    // remove it and unbind its holders. The path is read again because a stored value wins over
    // default_path.
    manager_->create_properties(value(name, default_path));
    return link(name, default_path);
}

} // namespace tarvo::properties
