#pragma once
// What a property manager tells its listeners; every hook is empty here.
namespace tarvo::properties {

class Properties;
class Property;
class PropertyHolder;

class PropertyManagerEvents {
public:
    virtual ~PropertyManagerEvents() = default;
    virtual void properties_attached(Properties& /*set*/) {}
    // Before the set leaves its manager.
    virtual void properties_removed(Properties& /*set*/) {}
    virtual void property_changed(Property& /*property*/) {}
    virtual void holder_registered(PropertyHolder& /*holder*/) {}
    virtual void holder_unregistered(PropertyHolder& /*holder*/) {}
};

} // namespace tarvo::properties
