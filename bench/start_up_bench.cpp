// The program from its start to its main menu drawn, as a whole process (headless, on the data set
// beside it), against a process that only reads the two archives' bytes. The ratio compares their
// processor time: the logo screens' timed waits are no loading work.
#include "platform/process.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path game = VERDEL_GAME_PROGRAM;

// Fresh per-user and runtime folders, so that no profile, log or running copy is met.
class Home {
public:
    Home() : root_(fs::temp_directory_path() / ("verdel_start_up_" + std::to_string(std::random_device()()))) {
        fs::create_directories(root_ / "run");
        fs::permissions(root_ / "run", fs::perms::owner_all, fs::perm_options::replace);
    }
    ~Home() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    Home(const Home&) = delete;
    Home& operator=(const Home&) = delete;

    std::vector<std::string> environment() const {
        return {"XDG_CONFIG_HOME=" + (root_ / "config").string(), "XDG_DATA_HOME=" + (root_ / "data").string(),
                "XDG_STATE_HOME=" + (root_ / "state").string(), "XDG_RUNTIME_DIR=" + (root_ / "run").string(),
                "VERDEL_HEADLESS=1"};
    }

private:
    fs::path root_;
};

struct Run {
    double wall = 0;
    double cpu = 0;
};

Run TimeProcess(const std::string& path, const std::vector<std::string>& arguments, benchmark::State& state) {
    Home home;
    const auto start = std::chrono::steady_clock::now();
    const platform::ProcessResult result = platform::run_process(path, arguments, home.environment());
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!result.started || result.exit_code != 0)
        state.SkipWithError(("did not run to its end: " + path).c_str());
    return {wall, result.cpu_seconds};
}

Run ReadArchives(benchmark::State& state) {
    const fs::path folder = game.parent_path();
    return TimeProcess("/bin/sh",
                       {"-c", "cat \"$0\" \"$1\" >/dev/null", (folder / "xml.pak").string(),
                        (folder / "main.pak").string()},
                       state);
}

void BM_StartUpToMainMenu(benchmark::State& state) {
    Run ours, reference;
    for (auto _ : state) {
        ours = TimeProcess(game.string(), {"--headless", "--quit-at-menu"}, state);
        reference = ReadArchives(state);
        state.SetIterationTime(ours.wall);
    }
    state.counters["cpu_s"] = ours.cpu;
    state.counters["reference_cpu_s"] = reference.cpu;
    state.counters["ratio"] = reference.cpu > 0 ? ours.cpu / reference.cpu : 0;
}
BENCHMARK(BM_StartUpToMainMenu)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
