// Reads arbitrary bytes as a properties XML file, reads every property of the
// sets it made through a typed holder, and makes the text a save of each
// manager would write. The bytes are read from memory, as the file's bytes are
// once read; nothing is written: replacing a file is the same few system calls
// whatever the bytes, and costs more than the read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tarvo/properties/properties.h"
#include "vexlo/properties/property_manager_registry.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "vexlo/properties/vexlo_property_manager.h"

namespace {

// The common and the language manager, made once and emptied after each input.
tarvo::vexlo::PropertyManagerRegistry& Managers() {
    static tarvo::vexlo::PropertyManagerRegistry registry = [] {
        tarvo::vexlo::PropertyManagerRegistry made;
        tarvo::vexlo::register_property_manager(made, tarvo::vexlo::common_property_manager_id, "");
        tarvo::vexlo::register_property_manager(made, tarvo::vexlo::lang_property_manager_id, "");
        return made;
    }();
    return registry;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tarvo::vexlo::PropertyManagerRegistry& registry = Managers();
    tarvo::vexlo::set_property_manager_registry(&registry);
    tarvo::properties::PropertyManager& common = *tarvo::vexlo::common_property_manager();
    tarvo::properties::PropertyManager& language = *tarvo::vexlo::language_property_manager();
    static const std::string name = "properties.xml";
    static_cast<tarvo::vexlo::VexloPropertyManager&>(common).read_text(
        std::string_view(reinterpret_cast<const char*>(data), size), name);
    {
        // Kept from input to input, strings included, so that copying the texts reuses their storage.
        static std::vector<std::string> paths;
        static std::vector<std::string> names;
        if (paths.size() < common.sets().size())
            paths.resize(common.sets().size());
        size_t path_count = 0;
        for (const auto& [path, set] : common.sets())
            paths[path_count++] = path;
        for (size_t p = 0; p < path_count; ++p) {
            const std::string& path = paths[p];
            // Language holders move each property they read out of the common manager: the names
            // are those of the common set, since the holder's own set starts empty.
            size_t name_count = 0;
            if (const auto* set = common.find_properties(path)) {
                if (names.size() < set->property_list().size())
                    names.resize(set->property_list().size());
                for (const auto& property : set->property_list())
                    names[name_count++] = property->name();
            }
            tarvo::vexlo::VexloPropertyHolder holder(path, false);
            for (size_t i = 0; i < name_count; ++i)
                holder.color_value(names[i], Kavo::Color());
        }
    }
    // The language manager now holds what the holders read.
    for (const auto& [id, manager] : registry)
        static_cast<const tarvo::vexlo::VexloPropertyManager&>(*manager).file_text();
    // Both managers drop what this input made (and are left unchanged, so nothing is saved at exit):
    // an input then frees as much as it takes, and libFuzzer does not run it again to look for a leak.
    common.open("");
    language.open("");
    tarvo::vexlo::set_property_manager_registry(nullptr);
    return 0;
}
