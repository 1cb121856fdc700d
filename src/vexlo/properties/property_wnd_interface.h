#pragma once
// The boundary to the developer's property window library ("property_wnd",
// entry point "property_wnd_interface" returning a PropertyWndInterface* or
// null). Lists of property sets cross it as vectors of the same build.
#include <string>
#include <vector>

namespace tarvo::properties {
class Properties;
class Property;
class PropertyHolder;
}

namespace tarvo::prop_wnd {

using PropertySets = std::vector<properties::Properties*>;

// What the window calls back.
class PropertyWndCallback {
public:
    virtual ~PropertyWndCallback() = default;
    virtual int property_set_count() = 0;
    // Throws std::out_of_range outside the sets.
    virtual properties::Properties* property_set(int index) = 0;
    virtual bool has_holders(properties::Properties* set) = 0;
    virtual void set_value(properties::Property& property, const std::string& value) = 0;
    virtual void copy_properties(const std::string& source_prefix, const std::string& destination_prefix) = 0;
    virtual void remove_properties(const std::string& path) = 0;
    virtual void save_all() = 0;
};

// The window, implemented by the library.
class PropertyWndInterface {
public:
    // Never called by the program.
    virtual void release() = 0;
    virtual void set_callback(PropertyWndCallback* callback) = 0;
    virtual void show_properties(const PropertySets& sets, int screen_x, int screen_y) = 0;
    // Null when nothing is selected.
    virtual const PropertySets* selected_properties() = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void properties_removed(properties::Properties* set) = 0;
    virtual void properties_inserted(properties::Properties* set) = 0;
    virtual void holder_registered(properties::PropertyHolder* holder) = 0;
    virtual void holder_unregistered(properties::PropertyHolder* holder) = 0;

protected:
    ~PropertyWndInterface() = default;
};

using InterfaceEntry = PropertyWndInterface* (*)();

} // namespace tarvo::prop_wnd
