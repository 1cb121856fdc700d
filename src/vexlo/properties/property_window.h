#pragma once
// The developer's property window: a separate library, loaded on first use,
// that lists the property sets of the registered managers and edits them
// through a callback object. Without the library every operation does
// nothing, and nothing is open or selected.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tarvo/properties/property_manager_events.h"
#include "vexlo/properties/property_wnd_interface.h"

namespace tarvo::vexlo {

class PropertyWndCallback : public prop_wnd::PropertyWndCallback, public properties::PropertyManagerEvents {
public:
    // Takes the sets and holder counts of every registered manager and listens to them.
    PropertyWndCallback();
    ~PropertyWndCallback() override;

    int property_set_count() override { return int(property_sets_.size()); }
    properties::Properties* property_set(int index) override;
    bool has_holders(properties::Properties* set) override { return holder_counts_.contains(set); }
    void set_value(properties::Property& property, const std::string& value) override;
    // Copies the sets under `source_prefix` to `destination_prefix`, into the
    // manager that already has a set there (the language manager for its own sets).
    void copy_properties(const std::string& source_prefix, const std::string& destination_prefix) override;
    void remove_properties(const std::string& path) override;
    void save_all() override;

    void properties_attached(properties::Properties& set) override;
    void properties_removed(properties::Properties& set) override;
    void holder_registered(properties::PropertyHolder& holder) override;
    void holder_unregistered(properties::PropertyHolder& holder) override;

private:
    friend class PropertyWindow;

    prop_wnd::PropertyWndInterface* window_ = nullptr;
    std::vector<properties::Properties*> property_sets_;
    std::map<properties::Properties*, int> holder_counts_;
    void* library_ = nullptr;
    prop_wnd::InterfaceEntry interface_entry_ = nullptr;
    bool load_tried_ = false;
    bool open_ = false;
};

class PropertyWindow {
public:
    // The library's bare name; the process's window uses "property_wnd".
    explicit PropertyWindow(std::string library = "property_wnd");
    // Takes the callback back from the window and frees the library.
    ~PropertyWindow();
    PropertyWindow(const PropertyWindow&) = delete;
    PropertyWindow& operator=(const PropertyWindow&) = delete;

    // Tried once.
    void load();
    // Appends the window's selection; true when there was any.
    bool selected_property_sets(std::vector<properties::Properties*>& sets);
    void open();
    void close();
    bool is_open() const { return callback_->open_; }
    bool is_available();
    // Shows `set` and the set of its path in the other manager, at a screen point.
    void open_at(properties::Properties& set, int screen_x, int screen_y);
    PropertyWndCallback& callback() { return *callback_; }

private:
    std::string library_name_;
    std::unique_ptr<PropertyWndCallback> callback_;
};

// The process's window, made on first use.
PropertyWindow& property_window();
void release_property_window();

} // namespace tarvo::vexlo
