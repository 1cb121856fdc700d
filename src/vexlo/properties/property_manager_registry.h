#pragma once
// The process-wide registry of property managers under fixed ids: the common
// manager (language-neutral properties) and the language manager (the
// current language's). The application owns the registry and installs it;
// until then every lookup yields null.
#include <map>
#include <memory>
#include <string>

#include "tarvo/properties/property_manager.h"

namespace tarvo::vexlo {

inline const std::string common_property_manager_id = "common_property_manager_id";
inline const std::string lang_property_manager_id = "lang_property_manager_id";

using PropertyManagerRegistry = std::map<std::string, std::shared_ptr<properties::PropertyManager>>;

// Installs the process-wide registry (null removes it); the caller keeps ownership.
void set_property_manager_registry(PropertyManagerRegistry* registry);
PropertyManagerRegistry* property_manager_registry();

// Makes a VexloPropertyManager, opens `file` in it and stores it under `id`,
// replacing an earlier manager of that id.
void register_property_manager(PropertyManagerRegistry& registry, const std::string& id, const std::string& file);
// The manager under `id` (the registry keeps ownership), or null.
properties::PropertyManager* find_property_manager(const PropertyManagerRegistry& registry, const std::string& id);

// Lookups in the process-wide registry; null without one or without the id.
properties::PropertyManager* property_manager_by_id(const std::string& id);
properties::PropertyManager* common_property_manager();
properties::PropertyManager* language_property_manager();
properties::PropertyManager* property_manager(bool common);

// Moves property `name` of set `path` from the other manager into the common
// one (to_common) or the language one: the source set is dropped when it
// empties, the destination set made when missing, and a property the
// destination has already keeps its value. Nothing happens when the source
// does not hold it.
void move_property(const std::string& path, const std::string& name, bool to_common);
// As move_property for the path of `set`; when `set` is the destination's set of that path (a
// holder's own set), it is taken as it is instead of being looked up.
void move_property_into(properties::Properties& set, const std::string& name, bool to_common);

} // namespace tarvo::vexlo
