// The skin: flattening a 200 KB skin file (goal 30 ms) and 10,000 typed reads
// through the property managers (goal 20 ms), beside plain map lookups of the
// same keys as the reference row.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "kavo/resources/xml_parser.h"
#include "support/raw_file.h"
#include "support/temp_dir.h"
#include "vexlo/properties/property_manager_registry.h"
#include "vexlo/resources/skin.h"
#include "support/goal.h"

namespace {

constexpr int read_paths = 2500; // four typed reads each

struct SkinFile {
    SkinFile() {
        std::string text = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<root>\r\n";
        // The size is tested before each control is added, so the text ends slightly above 204,800
        // bytes. The counter ends as the number of controls, named control_0 to control_(controls
        // - 1).
        for (; text.size() < 200 * 1024; ++controls) {
            const int i = controls;
            const std::string n = std::to_string(i);
            text += "  <control_" + n + " position=\"" + n +
                    ", 20\" dimensions=\"100, 30\" color=\"255, 128, 0\" "
                    "speed=\"1.5\" path=\"images/control_" +
                    n + ".png\">\r\n    <label>Control " + n + "</label>\r\n  </control_" + n + ">\r\n";
        }
        text += "</root>\r\n";
        write_raw(dir / "skin.xml", text);
    }
    TempDir dir;
    int controls = 0;
};

// Built on the first call and kept until the program ends, so the rows share one file and its
// folder stays in place between them.
const SkinFile& shared_skin_file() {
    static const SkinFile file;
    return file;
}

void BM_SkinFlatten(benchmark::State& state) {
    const std::string path = shared_skin_file().dir / "skin.xml";
    // Opening the file is inside the loop, so reading and parsing count towards the goal along
    // with the flattening.
    for (auto _ : state) {
        Kavo::XMLParser parser;
        parser.OpenFile(path);
        tarvo::vexlo::KeyValues values;
        tarvo::vexlo::flatten_xml(parser, values);
        benchmark::DoNotOptimize(values.size());
    }
    bench::ReportGoal(state, 30e-3);
}
BENCHMARK(BM_SkinFlatten)->Unit(benchmark::kMillisecond);

// The file holds roughly 1,200 controls, so 2,500 paths go round it about twice. Without the
// remainder, the later paths would name controls that the file does not have.
std::vector<std::string> control_paths() {
    std::vector<std::string> paths;
    // The file's controls in turn, read again when there are fewer.
    for (int i = 0; i < read_paths; ++i)
        paths.push_back("root/control_" + std::to_string(i % shared_skin_file().controls));
    return paths;
}

// Reads after the first: the properties answer.
void BM_SkinTypedReads(benchmark::State& state) {
    tarvo::vexlo::PropertyManagerRegistry registry;
    tarvo::vexlo::register_property_manager(registry, tarvo::vexlo::common_property_manager_id, "");
    tarvo::vexlo::register_property_manager(registry, tarvo::vexlo::lang_property_manager_id, "");
    // The registry is a local, so the pointer set here must be cleared before the function
    // returns; the call after the loop does that.
    tarvo::vexlo::set_property_manager_registry(&registry);
    tarvo::vexlo::Skin skin(nullptr, shared_skin_file().dir / "skin.xml", "en", "");
    const std::vector<std::string> paths = control_paths();
    // No pass is made beforehand, so the first iteration also pays for the first read of each
    // property.
    for (auto _ : state) {
        int sum = 0;
        for (const std::string& path : paths) {
            // For root/control_7 this adds 7 + 100 + 255, and the speed of 1.5 cut to an int adds
            // 1, which makes 363.
            sum += skin.position(path).x() + skin.dimensions(path).width() + skin.color(path).mRed;
            sum += int(skin.float_value(path, "speed"));
        }
        benchmark::DoNotOptimize(sum);
    }
    tarvo::vexlo::set_property_manager_registry(nullptr);
    bench::ReportGoal(state, 20e-3);
}
BENCHMARK(BM_SkinTypedReads)->Unit(benchmark::kMillisecond);

// Reference row: the same 10,000 keys looked up in the flattened map.
void BM_SkinTypedReads_Reference_MapLookups(benchmark::State& state) {
    tarvo::vexlo::Skin skin(nullptr, shared_skin_file().dir / "skin.xml", "en", "");
    const std::vector<std::string> paths = control_paths();
    // The keys are joined before the loop, so the row times lookups without string building. Each
    // key must exist, because the loop dereferences the result of find unchecked; the paths stay
    // within the file's controls, and each control is written with these four attributes.
    std::vector<std::string> keys;
    for (const std::string& path : paths)
        for (const char* name : {"/@position", "/@dimensions", "/@color", "/@speed"})
            keys.push_back(path + name);
    for (auto _ : state) {
        // Sums text lengths, so no value is converted: control_7 gives 5 + 7 + 11 + 3 = 26.
        size_t sum = 0;
        for (const std::string& key : keys)
            sum += skin.values().find(key)->second.size();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SkinTypedReads_Reference_MapLookups)->Unit(benchmark::kMillisecond);

} // namespace
