// The start-up's bitmap-font descriptors (one for each font sheet the start-up opens) read from the built
// archives and executed, their sheets already shared as a running start-up has them after the first
// font that names each: the descriptor parsing alone. No library reads this format, so the row has a
// budget instead of a reference: every start-up descriptor within 2 ms, a share of a start-up frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/font_data.h"
#include "kavo/resources/pak_interface.h"

#include "support/game_process.h"
#include "support/ratio.h"
#include "support/start_up_entries.h"

namespace {

// The data set's archives published for the row only, and an empty archive layer afterwards, so that
// later rows read their own files of the same names from their folders.
struct PublishedArchives {
    bool ready;
    PublishedArchives() {
        Replace();
        const std::filesystem::path folder = bench::game_program.parent_path();
        ready = gPakInterface->AddPakFile((folder / "xml.pak").string()) &&
                gPakInterface->AddPakFile((folder / "main.pak").string());
    }
    ~PublishedArchives() { Replace(); }
    PublishedArchives(const PublishedArchives&) = delete;
    PublishedArchives& operator=(const PublishedArchives&) = delete;
    static void Replace() {
        delete gPakInterface; // unpublishes it
        gPakInterface = new PakInterface();
    }
};

// The descriptor beside each font sheet of the start-up.
std::vector<std::string> StartUpDescriptors() {
    std::vector<std::string> paths;
    const std::filesystem::path folder = bench::game_program.parent_path();
    for (const bench::ArchiveEntry& e :
         bench::StartUpEntries(START_UP_FILES, {(folder / "main.pak").string(), (folder / "xml.pak").string()}, ".png"))
        if (e.name.starts_with("data/fonts/"))
            paths.push_back(e.name.substr(0, e.name.size() - 4) + ".txt");
    return paths;
}

void BM_StartUpFonts_Descriptors(benchmark::State& state) {
    PublishedArchives archives;
    const std::vector<std::string> paths = StartUpDescriptors();
    if (!archives.ready || paths.empty()) {
        state.SkipWithError("the start-up's fonts are not in the built archives");
        return;
    }
    Kavo::KavoAppBase app;
    // One load of each shares its sheets for the timed ones.
    std::vector<std::unique_ptr<Kavo::FontData>> sharing;
    for (const std::string& path : paths)
        if (!sharing.emplace_back(std::make_unique<Kavo::FontData>())->Load(&app, path)) {
            state.SkipWithError(("the descriptor " + path + " did not load").c_str());
            return;
        }
    bool loaded = true;
    auto load = [&] {
        for (const std::string& path : paths) {
            Kavo::FontData font;
            loaded = font.Load(&app, path) && loaded;
        }
    };
    for (auto _ : state)
        load();
    if (!loaded) {
        state.SkipWithError("a descriptor did not load again");
        return;
    }
    state.counters["descriptors"] = double(paths.size());
    bench::ReportBudget(state, 1, 2e-3, load);
}
BENCHMARK(BM_StartUpFonts_Descriptors)->Unit(benchmark::kMillisecond);

} // namespace
