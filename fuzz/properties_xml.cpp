// Reads arbitrary bytes as a properties XML file, reads every property of the
// sets it made through a typed holder, and writes the file back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input_file.h"
#include "tarvo/properties/properties.h"
#include "vexlo/properties/property_manager_registry.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "vexlo/properties/vexlo_property_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzInputFile input("properties_xml", "properties.xml");
    if (!input.Write(data, size))
        return 0;

    tarvo::vexlo::PropertyManagerRegistry registry;
    tarvo::vexlo::register_property_manager(registry, tarvo::vexlo::common_property_manager_id, input.Path());
    tarvo::vexlo::register_property_manager(registry, tarvo::vexlo::lang_property_manager_id, "");
    tarvo::vexlo::set_property_manager_registry(&registry);
    {
        std::vector<std::string> paths;
        for (const auto& [path, set] : tarvo::vexlo::common_property_manager()->sets())
            paths.push_back(path);
        for (const std::string& path : paths) {
            // Language holders move each property they read out of the common manager.
            tarvo::vexlo::VexloPropertyHolder holder(path, false);
            std::vector<std::string> names;
            for (const auto& property : holder.properties()->property_list())
                names.push_back(property->name());
            for (const std::string& name : names)
                holder.color_value(name, Kavo::Color());
        }
    }
    tarvo::vexlo::common_property_manager()->save(input.Path());
    tarvo::vexlo::common_property_manager()->set_changed(false);
    tarvo::vexlo::set_property_manager_registry(nullptr);
    return 0;
}
