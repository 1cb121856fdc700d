#include "tarvo/properties/property_manager.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "tarvo/log_channels.h"
#include "tarvo/properties/property_holder.h"

namespace tarvo::properties {

PropertyManager::~PropertyManager() {
    // Here the object is a plain manager again: this writes the base format.
    if (changed_ && !file_name_.empty()) {
        try {
            if (PropertyManager::save(file_name_))
                changed_ = false;
        } catch (const std::exception& e) {
            io_error_channel.entry() << "Properties not saved to '" << file_name_ << "': " << e.what() << std::endl;
        }
    }
    // Sets held elsewhere outlive the manager: they leave it as when cleared.
    clear_sets_();
}

void PropertyManager::open(const std::string& file_name) {
    file_name_ = file_name;
    clear_sets_();
    load(file_name);
    changed_ = false;
}

void PropertyManager::save_if_changed() {
    if (!changed_ || file_name_.empty())
        return;
    try {
        if (save(file_name_))
            changed_ = false;
    } catch (const std::exception& e) {
        // The file could not be opened for writing: the changes stay pending.
        io_error_channel.entry() << "Properties not saved to '" << file_name_ << "': " << e.what() << std::endl;
    }
}

Properties* PropertyManager::find_properties(const std::string& path) const {
    const auto it = sets_.find(path);
    return it == sets_.end() ? nullptr : it->second.get();
}

Properties* PropertyManager::create_properties(const std::string& path) {
    auto set = std::make_shared<Properties>(path);
    Properties* result = set.get();
    add_properties(std::move(set));
    return result;
}

Properties* PropertyManager::find_or_create_properties(const std::string& path) {
    const auto at = sets_.lower_bound(path);
    if (at != sets_.end() && at->first == path)
        return at->second.get();
    auto set = std::make_shared<Properties>(path);
    Properties* result = set.get();
    enter_set_(at, std::move(set));
    return result;
}

void PropertyManager::add_properties(PropertiesPtr set) {
    if (PropertyManager* owner = set->manager_)
        owner->remove_properties(set->name());
    // A set of the same path gives way as if removed, so that nothing keeps
    // pointing at it. A new path is entered where the look-up for it ended.
    auto at = sets_.lower_bound(set->name());
    if (at != sets_.end() && at->first == set->name()) {
        remove_properties(set->name());
        at = sets_.lower_bound(set->name());
    }
    enter_set_(at, std::move(set));
}

void PropertyManager::enter_set_(SetMap::iterator at, PropertiesPtr set) {
    Properties& entered = insert_set_(at, std::move(set));
    changed_ = true;
    tell_listeners_([&](PropertyManagerEvents& listener) { listener.properties_attached(entered); });
}

Properties& PropertyManager::insert_set_(SetMap::iterator at, PropertiesPtr set) {
    Properties& entered = *set;
    entered.manager_ = this;
    const auto it = sets_.emplace_hint(at, std::move(entered.own_name_), std::move(set));
    entered.name_ = &it->first;
    return entered;
}

void PropertyManager::clear_sets_() {
    for (const auto& [path, set] : sets_) {
        set->manager_ = nullptr;
        // A set something else still holds takes its path back from the key.
        if (set.use_count() > 1)
            set->take_name_back_(path);
    }
    sets_.clear();
}

Properties& PropertyManager::load_set_(const std::string& path) {
    // One look-up for a new path.
    auto at = sets_.lower_bound(path);
    if (at != sets_.end() && at->first == path) {
        // A path read again: the set read before gives way as if removed.
        remove_properties(path);
        at = sets_.lower_bound(path);
    }
    return insert_set_(at, std::make_shared<Properties>(path));
}

void PropertyManager::remove_properties(const std::string& path) {
    auto it = sets_.find(path);
    if (it == sets_.end())
        return;
    const PropertiesPtr set = it->second;
    if (!listeners_.empty()) {
        tell_listeners_([&](PropertyManagerEvents& listener) { listener.properties_removed(*set); });
        // A listener may have changed the sets.
        it = sets_.find(path);
    }
    for (PropertyHolder* holder : holders_)
        if (holder->properties() == set.get())
            holder->unbind();
    while (!set->referrers_.empty())
        (*set->referrers_.begin())->unlink_set_(set.get());
    while (!set->links_.empty())
        set->unlink_set_(*set->links_.begin());
    set->manager_ = nullptr;
    if (it != sets_.end()) {
        // The set leaving takes its path back from the key. `path` may be that key: it is not used after.
        auto node = sets_.extract(it);
        node.mapped()->take_name_back_(std::move(node.key()));
    }
    changed_ = true;
}

void PropertyManager::on_property_changed(Property& property) {
    tell_listeners_([&](PropertyManagerEvents& listener) { listener.property_changed(property); });
    changed_ = true;
}

void PropertyManager::register_holder(PropertyHolder* holder) {
    holders_.push_back(holder);
    tell_listeners_([&](PropertyManagerEvents& listener) { listener.holder_registered(*holder); });
}

void PropertyManager::unregister_holder(PropertyHolder* holder) {
    const auto found = std::find(holders_.rbegin(), holders_.rend(), holder);
    if (found != holders_.rend()) {
        *found = holders_.back();
        holders_.pop_back();
    }
    tell_listeners_([&](PropertyManagerEvents& listener) { listener.holder_unregistered(*holder); });
}

} // namespace tarvo::properties
