// A farm's loading as the player meets it: the game program, headless, plays the recorded campaign
// demo once up to the moment a farm is chosen on the map and once up to that farm's first step; the
// difference of the two processes' processor time is the farm's loading (its loading screen
// included). The reference decodes the pictures of the farm's own folders in the archive, nothing
// else (the pests' pictures, loaded with the farm, are left out of it).
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "kavo/imagelib/image_lib.h"
#include "kavo/resources/pak_interface.h"
#include "support/game_process.h"

namespace {

const char* const farm_picture_folders[] = {"data/images/farm", "data/images/plants", "data/images/products",
                                             "data/game/farms"};

std::vector<std::string> ArchivePictures(PakInterface& pak) {
    std::vector<std::string> files;
    for (const char* folder : farm_picture_folders) {
        PakFindData data;
        const std::string pattern = std::string(folder) + "/*.png";
        PakFind* find = pak.FindFirstFile(pattern.c_str(), &data);
        for (bool more = find != nullptr; more; more = pak.FindNextFile(find, &data))
            files.push_back(std::string(folder) + "/" + data.cFileName);
        pak.FindClose(find);
    }
    return files;
}

double DecodeFarmPictures(benchmark::State& state) {
    PakInterface& pak = *GetPakInterface();
    if (!pak.AddPakFile((bench::game_program.parent_path() / "main.pak").string())) {
        state.SkipWithError("no main.pak beside the program");
        return 0;
    }
    const std::vector<std::string> files = ArchivePictures(pak);
    if (files.empty())
        state.SkipWithError("no farm pictures in main.pak");
    const std::clock_t start = std::clock();
    for (const std::string& file : files)
        benchmark::DoNotOptimize(ImageLib::GetImage(file, false).get());
    state.counters["pictures"] = double(files.size());
    return double(std::clock() - start) / CLOCKS_PER_SEC;
}

void BM_FarmLoadFromMap(benchmark::State& state) {
    const std::string demo = "-demofile=" + std::string(CAMPAIGN_DEMO);
    bench::ProcessRun to_map, to_farm;
    double reference = 0;
    for (auto _ : state) {
        to_map = bench::TimeProcess(bench::game_program.string(), {"--headless", "-play", demo, "--quit-before-farm"},
                                    state);
        to_farm =
            bench::TimeProcess(bench::game_program.string(), {"--headless", "-play", demo, "--quit-at-farm"}, state);
        reference = DecodeFarmPictures(state);
        state.SetIterationTime(to_farm.wall - to_map.wall);
    }
    const double ours = to_farm.cpu - to_map.cpu;
    state.counters["cpu_s"] = ours;
    state.counters["reference_cpu_s"] = reference;
    state.counters["ratio"] = reference > 0 ? ours / reference : 0;
}
BENCHMARK(BM_FarmLoadFromMap)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
