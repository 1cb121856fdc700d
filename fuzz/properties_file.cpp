// Reads arbitrary bytes as a properties file of the base property manager,
// then reads every property of the sets it kept through a holder.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "platform/file_system.h"
#include "tarvo/exception.h"
#include "tarvo/properties/property_holder.h"
#include "tarvo/properties/property_manager.h"
#include "tarvo/report_throw.h"

namespace {

void ignore_report(std::string_view, std::string_view) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string file = [] {
        tarvo::set_throw_report_sink(&ignore_report);
        return platform::temp_folder() + "fuzz_properties_" + std::to_string(::getpid()) + ".dat";
    }();
    if (FILE* out = std::fopen(file.c_str(), "wb")) {
        std::fwrite(data, 1, size, out);
        std::fclose(out);
    }
    {
        tarvo::properties::PropertyManager manager;
        try {
            manager.open(file);
        } catch (const tarvo::Exception&) {
            return 0;
        }
        for (const auto& [path, set] : manager.sets()) {
            tarvo::properties::PropertyHolder holder(manager, path);
            for (const auto& property : set->property_list())
                holder.int_value(property->name(), 0);
        }
        manager.set_changed(false); // nothing is written back
    }
    std::remove(file.c_str());
    return 0;
}
