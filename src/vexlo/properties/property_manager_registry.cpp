#include "vexlo/properties/property_manager_registry.h"

#include "vexlo/app/written_back_file.h"
#include "vexlo/properties/vexlo_property_manager.h"

namespace tarvo::vexlo {

namespace {
PropertyManagerRegistry* installed_registry = nullptr;
} // namespace

void set_property_manager_registry(PropertyManagerRegistry* registry) { installed_registry = registry; }

PropertyManagerRegistry* property_manager_registry() { return installed_registry; }

void register_property_manager(PropertyManagerRegistry& registry, const std::string& id, const std::string& file) {
    auto manager = std::make_shared<VexloPropertyManager>();
    open_data_properties(*manager, file);
    registry[id] = std::move(manager);
}

properties::PropertyManager* find_property_manager(const PropertyManagerRegistry& registry, const std::string& id) {
    const auto it = registry.find(id);
    return it == registry.end() ? nullptr : it->second.get();
}

properties::PropertyManager* property_manager_by_id(const std::string& id) {
    return installed_registry ? find_property_manager(*installed_registry, id) : nullptr;
}

properties::PropertyManager* common_property_manager() { return property_manager_by_id(common_property_manager_id); }

properties::PropertyManager* language_property_manager() { return property_manager_by_id(lang_property_manager_id); }

properties::PropertyManager* property_manager(bool common) {
    return common ? common_property_manager() : language_property_manager();
}

namespace {

// `known_target`, when not null, is a set of `path`: the destination's when it belongs to the destination.
void move_property_(const std::string& path, const std::string& name, bool to_common,
                    properties::Properties* known_target) {
    if (!installed_registry)
        return;
    // Both managers in one walk: every value a GUI holder reads passes here.
    properties::PropertyManager* common = nullptr;
    properties::PropertyManager* language = nullptr;
    for (const auto& [id, manager] : *installed_registry) {
        if (id == common_property_manager_id)
            common = manager.get();
        else if (id == lang_property_manager_id)
            language = manager.get();
    }
    properties::PropertyManager* source = to_common ? language : common;
    properties::PropertyManager* destination = to_common ? common : language;
    if (!source || !destination || source == destination)
        return;
    if (known_target && known_target->manager() != destination) {
        // Not the destination's set: it moves by path, a copy of it, since the set may be the
        // source's and go when it empties.
        move_property_(std::string(path), name, to_common, nullptr);
        return;
    }
    properties::Properties* source_set = source->find_properties(path);
    properties::Properties::PropertyPtr moved = source_set ? source_set->take_property(name) : nullptr;
    if (!moved)
        return;
    if (source_set->property_list().empty())
        source->remove_properties(path);
    // A set belongs to a manager exactly while the manager holds it under its path.
    properties::Properties* target = known_target ? known_target : destination->find_or_create_properties(path);
    if (target->own_property(moved->name()))
        return;
    // The property itself moves, arriving as a fresh one would: not a link. One that something
    // else still holds stays as it is, and a copy moves.
    if (moved.use_count() > 1)
        moved = std::make_shared<properties::Property>(moved->name(), moved->value());
    moved->set_link(false);
    target->add(std::move(moved));
}

} // namespace

void move_property(const std::string& path, const std::string& name, bool to_common) {
    move_property_(path, name, to_common, nullptr);
}

void move_property_into(properties::Properties& set, const std::string& name, bool to_common) {
    move_property_(set.name(), name, to_common, &set);
}

} // namespace tarvo::vexlo
