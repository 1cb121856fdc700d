// Reads arbitrary bytes as a properties file of the base property manager,
// then reads every property of the sets it kept through a holder.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input_file.h"
#include "tarvo/exception.h"
#include "tarvo/properties/property_holder.h"
#include "tarvo/properties/property_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const FuzzInputFile input("properties_file", "properties.dat");
    if (!input.Write(data, size))
        return 0;
    {
        static tarvo::properties::PropertyManager manager;
        try {
            manager.open(input.Path());
        } catch (const tarvo::Exception&) {
            return 0;
        }
        for (const auto& [path, set] : manager.sets()) {
            tarvo::properties::PropertyHolder holder(manager, path);
            for (const auto& property : set->property_list())
                holder.int_value(property->name(), 0);
        }
        // The sets go with the input, which then frees as much as it takes: libFuzzer does not run
        // it again to look for a leak. Nothing is written back.
        while (!manager.sets().empty()) {
            const std::string path = manager.sets().begin()->first;
            manager.remove_properties(path);
        }
        manager.set_changed(false);
    }
    return 0;
}
