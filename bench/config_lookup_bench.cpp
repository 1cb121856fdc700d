#include "vexlo/config/config.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "support/ratio.h"

namespace {

using tarvo::vexlo::Config;

// A configuration the size of a player's options file; plants read the
// debug key every step.
constexpr const char* hot_key = "options/@debug_fast_upgrade";

Config sample_config() {
    Config config;
    for (int i = 0; i < 8; ++i)
        config.set_value("section" + std::to_string(i) + "/@value", "1");
    for (const char* name : {"music_volume", "sound_volume", "fullscreen", "language", "debug_fast_upgrade"})
        config.set_value(std::string("options/@") + name, "0");
    return config;
}

// Reference: finding the whole key, already a std::string, in a map.
struct MapFind {
    std::map<std::string, std::string, std::less<>> flat;
    const std::string key = hot_key;
    MapFind() {
        for (const auto& [section, entries] : sample_config().sections)
            for (const auto& [name, value] : entries)
                flat[section + "/@" + name] = value.text();
    }
    void operator()() const { benchmark::DoNotOptimize(flat.find(key)); }
};

// Goal: a lookup costs no more than twice the reference row.
void BM_ConfigFind(benchmark::State& state) {
    const Config config = sample_config();
    const auto find = [&] { benchmark::DoNotOptimize(config.get<bool>(hot_key)); };
    for (auto _ : state)
        find();
    bench::ReportRatio(state, 10000, find, MapFind(), bench::AtMostTimesReference(2));
}
BENCHMARK(BM_ConfigFind);

void BM_ConfigFindReferenceMap(benchmark::State& state) {
    const MapFind find;
    for (auto _ : state)
        find();
}
BENCHMARK(BM_ConfigFindReferenceMap);

} // namespace
