// The program from its start to its main menu drawn, as a whole process (headless, on the data set
// beside it), against a process that decodes the same files with the reference libraries: the
// start-up's pictures with libpng, its sounds with libvorbisfile and its XML files with expat, each
// file's bytes taken from the archives. The ratio compares their processor time: the logo screens'
// timed waits are no loading work. Goal: at most twice the reference, in every run. Not met yet. On one
// pinned core of a shared machine under heavy load (3 repetitions a run), twelve runs of the code before
// the loading screen's partial presents read 1.97 to 3.15 (median 2.50; ours 0.40 to 0.64 s, median
// 0.51 s) and six runs of the code with them, alternated with six of those, 2.30 to 3.42 (median 2.55; ours
// 0.36 to 0.52 s, median 0.43 s). Seven runs of today's code, where the logo screen draws and presents
// only around its logo, alternated with seven of the code before it, read 1.87 to 2.79 (median 2.27;
// ours 0.42 to 0.78 s, median 0.51 s) against 2.17 to 2.50 (median 2.27; ours 0.41 to 0.81 s, median
// 0.52 s), with a load average of 11 to 15 on eight cores; the reference alone spread over 0.19 to
// 0.33 s and moves the ratio more than our own time does. Counted in instructions (callgrind, one start
// each), the start fell from 828 to 764 million: the logo's background fills from 30 to 17, the
// presents' row comparisons from 41 to 18, the logo's blends from 89 to 63. Where our time beyond the
// decoding goes, by the processor's samples of a start: page faults about a sixth, some 7,000 a start
// at about 13 us each on this machine (pages populated in bulk beforehand still cost some 7 us at their
// first write), mostly for the pictures the program keeps (decoded, premultiplied, run-length alpha)
// where the reference decodes each picture into one reused buffer; the steps' sleeps and wake-ups about
// a fifteenth; the logo's blends at each fade step about a twentieth; the presents' copies of the
// changed rows about a fiftieth.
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
