#pragma once
// The common and language property managers, in memory, installed as the
// process-wide registry for one test.
#include <memory>
#include <string>

#include "tarvo/properties/properties.h"
#include "tarvo/properties/property.h"
#include "tarvo/properties/property_manager.h"
#include "vexlo/properties/property_manager_registry.h"

class InMemoryPropertyManagers {
public:
    InMemoryPropertyManagers() {
        registry_[tarvo::vexlo::common_property_manager_id] = std::make_shared<tarvo::properties::PropertyManager>();
        registry_[tarvo::vexlo::lang_property_manager_id] = std::make_shared<tarvo::properties::PropertyManager>();
        tarvo::vexlo::set_property_manager_registry(&registry_);
    }
    ~InMemoryPropertyManagers() { tarvo::vexlo::set_property_manager_registry(nullptr); }
    // Installs them again, after an application object installed its own.
    void install() { tarvo::vexlo::set_property_manager_registry(&registry_); }
    InMemoryPropertyManagers(const InMemoryPropertyManagers&) = delete;
    InMemoryPropertyManagers& operator=(const InMemoryPropertyManagers&) = delete;

    tarvo::properties::PropertyManager& common() { return *registry_[tarvo::vexlo::common_property_manager_id]; }
    tarvo::properties::PropertyManager& language() { return *registry_[tarvo::vexlo::lang_property_manager_id]; }

    // Sets (or adds) a property of the common set at `path`, telling its listeners.
    void set_common(const std::string& path, const std::string& name, const std::string& value) {
        set(common(), path, name, value);
    }

    static void set(tarvo::properties::PropertyManager& manager, const std::string& path, const std::string& name,
                    const std::string& value) {
        tarvo::properties::Properties* set = manager.find_properties(path);
        if (!set)
            set = manager.create_properties(path);
        if (auto* property = set->own_property(name))
            property->set_value(value);
        else
            set->add(std::make_shared<tarvo::properties::Property>(name, value));
    }

private:
    tarvo::vexlo::PropertyManagerRegistry registry_;
};
