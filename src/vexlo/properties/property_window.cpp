/*
 * Links an optional window library to the registered property managers. The callback object copies
 * the managers' sets and holder counts when it is made, follows later changes as a listener,
 * forwards them to the window and carries the window's edits back. The window pointer lives in the
 * callback and is set by load(), which the window operations call first; while it is null they do
 * nothing. The registry and its managers have to be in place before a PropertyWindow is made,
 * because the managers to listen to are picked in the callback's constructor.
 */
#include "vexlo/properties/property_window.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "platform/shared_library.h"
#include "tarvo/properties/properties.h"
#include "tarvo/properties/property_holder.h"
#include "tarvo/properties/property_manager.h"
#include "vexlo/properties/property_manager_registry.h"

namespace tarvo::vexlo {

namespace {

using properties::Properties;
using properties::PropertyManager;

// Without an installed registry nothing is visited, and ids that hold a null manager are skipped.
template <class Visit>
void for_each_manager(Visit visit) {
    if (PropertyManagerRegistry* registry = property_manager_registry())
        for (const auto& [id, manager] : *registry)
            if (manager)
                visit(*manager);
}

std::unique_ptr<PropertyWindow>& process_window() {
    static std::unique_ptr<PropertyWindow> window;
    return window;
}

} // namespace

// Takes over what exists already; later sets and holders arrive through the listener methods. A
// set with two holders starts with a count of 2, and holders without a set are not counted.
PropertyWndCallback::PropertyWndCallback() {
    for_each_manager([this](PropertyManager& manager) {
        for (const auto& [path, set] : manager.sets())
            property_sets_.push_back(set.get());
        for (properties::PropertyHolder* holder : manager.holders())
            if (holder->properties())
                ++holder_counts_[holder->properties()];
        manager.add_listener(this);
    });
}

PropertyWndCallback::~PropertyWndCallback() {
    for_each_manager([this](PropertyManager& manager) { manager.remove_listener(this); });
}

// Valid indexes run from 0 to property_set_count() - 1: with three sets, 2 is the last and 3
// throws.
Properties* PropertyWndCallback::property_set(int index) {
    if (index < 0 || size_t(index) >= property_sets_.size())
        throw std::out_of_range("property set index out of range");
    return property_sets_[size_t(index)];
}

void PropertyWndCallback::set_value(properties::Property& property, const std::string& value) {
    property.set_value(value);
}

// Sources are gathered before anything is copied: a set attached during the copying is pushed onto
// property_sets_ by properties_attached(), which must not happen while that vector is being looped
// over.
void PropertyWndCallback::copy_properties(const std::string& source_prefix, const std::string& destination_prefix) {
    PropertyManager* language = language_property_manager();
    std::vector<Properties*> sources;
    PropertyManager* target = nullptr;
    for (Properties* set : property_sets_) {
        if (set->name().starts_with(source_prefix))
            sources.push_back(set);
        // The first set outside the language manager that matches the destination prefix decides
        // the target. Without one nothing is copied, language sets included.
        if (!target && set->name().starts_with(destination_prefix) && set->manager() != language)
            target = set->manager();
    }
    if (!target)
        return;
    for (Properties* source : sources) {
        PropertyManager* into = source->manager() == language ? language : target;
        // Null only if the source has no manager and no language manager is registered.
        if (!into)
            continue;
        // The rest of the name is kept: copying "a" to "b" turns "a/x" into "b/x".
        properties::PropertyHolder copy(*into, destination_prefix + source->name().substr(source_prefix.size()));
        for (const auto& property : source->property_list()) {
            // An existing property is changed in place; a missing one becomes a new object, so
            // source and copy share none.
            if (properties::Property* existing = copy.properties()->own_property(property->name()))
                existing->set_value(property->value());
            else
                copy.properties()->add(std::make_shared<properties::Property>(property->name(), property->value()));
        }
    }
}

// The list entries go first, while the sets' names can still be read; after the managers have
// dropped the sets the pointers may no longer be valid.
void PropertyWndCallback::remove_properties(const std::string& path) {
    std::erase_if(property_sets_, [&](Properties* set) { return set->name() == path; });
    for_each_manager([&](PropertyManager& manager) { manager.remove_properties(path); });
}

void PropertyWndCallback::save_all() {
    for_each_manager([](PropertyManager& manager) { manager.save_if_changed(); });
}

// The set is listed before the window hears of it, so the window can already reach it through
// property_set() during the call.
void PropertyWndCallback::properties_attached(Properties& set) {
    property_sets_.push_back(&set);
    if (window_)
        window_->properties_inserted(&set);
}

void PropertyWndCallback::properties_removed(Properties& set) {
    if (window_)
        window_->properties_removed(&set);
}

void PropertyWndCallback::holder_registered(properties::PropertyHolder& holder) {
    ++holder_counts_[holder.properties()];
    if (window_)
        window_->holder_registered(&holder);
}

// The entry is erased when its count reaches zero, because has_holders() tests only whether the
// key is present.
void PropertyWndCallback::holder_unregistered(properties::PropertyHolder& holder) {
    const auto it = holder_counts_.find(holder.properties());
    if (it != holder_counts_.end() && --it->second <= 0)
        holder_counts_.erase(it);
    if (window_)
        window_->holder_unregistered(&holder);
}

PropertyWindow::PropertyWindow(std::string library)
    : library_name_(std::move(library)), callback_(std::make_unique<PropertyWndCallback>()) {}

PropertyWindow::~PropertyWindow() {
    PropertyWndCallback& d = *callback_;
    // The window gives up the callback before its library is unloaded. The callback itself is
    // destroyed after this body, by then with a null window_, so no event can reach unloaded code.
    if (d.library_) {
        if (prop_wnd::PropertyWndInterface* window = std::exchange(d.window_, nullptr))
            window->set_callback(nullptr);
        platform::free_library(d.library_);
    }
}

void PropertyWindow::load() {
    PropertyWndCallback& d = *callback_;
    if (d.load_tried_)
        return;
    // Set before the attempt, so a failed load is not repeated by later calls.
    d.load_tried_ = true;
    d.library_ = platform::load_library(library_name_);
    if (!d.library_)
        return;
    d.interface_entry_ =
        reinterpret_cast<prop_wnd::InterfaceEntry>(platform::library_symbol(d.library_, "property_wnd_interface"));
    // Without the entry point the library stays loaded until the destructor frees it.
    if (!d.interface_entry_)
        return;
    if (prop_wnd::PropertyWndInterface* window = d.interface_entry_()) {
        // window_ is still null during this call, so manager events raised in it are not forwarded
        // to the window.
        window->set_callback(&d);
        d.window_ = window;
    }
}

bool PropertyWindow::selected_property_sets(std::vector<Properties*>& sets) {
    load();
    const prop_wnd::PropertySets* selected = callback_->window_ ? callback_->window_->selected_properties() : nullptr;
    if (!selected || selected->empty())
        return false;
    sets.insert(sets.end(), selected->begin(), selected->end());
    return true;
}

void PropertyWindow::open() {
    load();
    if (!callback_->window_)
        return;
    // is_open() reports this flag, which follows open() and close(); the window itself is not
    // asked.
    callback_->open_ = true;
    callback_->window_->show();
}

void PropertyWindow::close() {
    load();
    if (!callback_->window_)
        return;
    callback_->open_ = false;
    callback_->window_->hide();
}

bool PropertyWindow::is_available() {
    load();
    return callback_->window_ != nullptr;
}

void PropertyWindow::open_at(Properties& set, int screen_x, int screen_y) {
    load();
    if (!callback_->window_)
        return;
    prop_wnd::PropertySets shown{&set};
    PropertyManager* common = common_property_manager();
    // A common set is paired with the language manager's set of the same name, any other set with
    // the common manager's. If there is no such twin, the set is shown alone.
    PropertyManager* other = set.manager() == common ? language_property_manager() : common;
    if (other)
        if (Properties* twin = other->find_properties(set.name()))
            shown.push_back(twin);
    callback_->window_->show_properties(shown, screen_x, screen_y);
}

PropertyWindow& property_window() {
    std::unique_ptr<PropertyWindow>& window = process_window();
    if (!window)
        window = std::make_unique<PropertyWindow>();
    return *window;
}

// References obtained from property_window() end here; a later call there makes a new window,
// which tries the library again.
void release_property_window() { process_window().reset(); }

} // namespace tarvo::vexlo
