// The program from its start to its main menu drawn, as a whole process (headless, on the data set
// beside it), against a process that decodes the same files with the reference libraries: the
// start-up's pictures with libpng, its sounds with libvorbisfile and its XML files with expat, each
// file's bytes taken from the archives. The ratio compares their processor time: the logo screens'
// timed waits are no loading work. Goal: at most twice the reference, in every run. Not met yet: nine runs
// on one pinned core of a shared machine read 2.1 to 2.9 (ours 0.37 to 0.84 s, the reference alone 0.14 to
// 0.37 s). About two fifths of our time beyond the decoding is the logo and loading frames and their
// presents.
#include <benchmark/benchmark.h>

#include "support/game_process.h"
#include "support/goal.h"

namespace {

bench::ProcessRun DecodeStartUpFiles(benchmark::State& state) {
    const std::filesystem::path folder = bench::game_program.parent_path();
    return bench::TimeProcess(START_UP_DECODING,
                              {START_UP_FILES, (folder / "xml.pak").string(), (folder / "main.pak").string()}, state);
}

void BM_StartUpToMainMenu(benchmark::State& state) {
    bench::ProcessRun ours, reference;
    for (auto _ : state) {
        ours = bench::TimeProcess(bench::game_program.string(), {"--headless", "--quit-at-menu"}, state);
        reference = DecodeStartUpFiles(state);
        state.SetIterationTime(ours.wall);
    }
    state.counters["cpu_s"] = ours.cpu;
    state.counters["reference_cpu_s"] = reference.cpu;
    state.counters["ratio"] = reference.cpu > 0 ? ours.cpu / reference.cpu : 0;
    bench::SetGoalCounters(state, bench::AtMostTimesReference(2), ours.cpu, state.counters["ratio"]);
}
BENCHMARK(BM_StartUpToMainMenu)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
