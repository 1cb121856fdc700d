#pragma once
// The game program run as a whole process for a benchmark row: headless, on the data set beside it,
// with fresh per-user and runtime folders so that no profile, log or running copy is met.
#include "platform/process.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace bench {

inline const std::filesystem::path game_program = VERDEL_GAME_PROGRAM;

class GameHome {
public:
    GameHome()
        : root_(std::filesystem::temp_directory_path() / ("verdel_bench_" + std::to_string(std::random_device()()))) {
        std::filesystem::create_directories(root_ / "run");
        std::filesystem::permissions(root_ / "run", std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
    }
    ~GameHome() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    GameHome(const GameHome&) = delete;
    GameHome& operator=(const GameHome&) = delete;

    std::vector<std::string> environment() const {
        return {"XDG_CONFIG_HOME=" + (root_ / "config").string(), "XDG_DATA_HOME=" + (root_ / "data").string(),
                "XDG_STATE_HOME=" + (root_ / "state").string(), "XDG_RUNTIME_DIR=" + (root_ / "run").string(),
                "VERDEL_HEADLESS=1"};
    }

private:
    std::filesystem::path root_;
};

struct ProcessRun {
    double wall = 0;
    double cpu = 0;
};

// Runs the program to its end; a run that fails marks the row as skipped.
inline ProcessRun TimeProcess(const std::string& path, const std::vector<std::string>& arguments,
                              benchmark::State& state) {
    GameHome home;
    const auto start = std::chrono::steady_clock::now();
    const platform::ProcessResult result = platform::run_process(path, arguments, home.environment());
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!result.started || result.exit_code != 0)
        state.SkipWithError(("did not run to its end: " + path).c_str());
    return {wall, result.cpu_seconds};
}

} // namespace bench
