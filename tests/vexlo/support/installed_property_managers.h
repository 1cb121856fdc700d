#pragma once
// The common and the language property manager (with no files) in a registry
// installed as the process-wide one while this lives.
#include "vexlo/properties/property_manager_registry.h"

class InstalledPropertyManagers {
public:
    InstalledPropertyManagers() {
        tarvo::vexlo::register_property_manager(registry, tarvo::vexlo::common_property_manager_id, "");
        tarvo::vexlo::register_property_manager(registry, tarvo::vexlo::lang_property_manager_id, "");
        tarvo::vexlo::set_property_manager_registry(&registry);
    }
    ~InstalledPropertyManagers() { tarvo::vexlo::set_property_manager_registry(nullptr); }
    InstalledPropertyManagers(const InstalledPropertyManagers&) = delete;
    InstalledPropertyManagers& operator=(const InstalledPropertyManagers&) = delete;

    tarvo::vexlo::PropertyManagerRegistry registry;
};
