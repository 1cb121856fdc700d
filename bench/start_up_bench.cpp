// The program from its start to its main menu drawn, as a whole process (headless, on the data set
// beside it), against a process that decodes the same files with the reference libraries: the
// start-up's pictures with libpng, its sounds with libvorbisfile and its XML files with expat, each
// file's bytes taken from the archives. The ratio compares their processor time: the logo screens'
// timed waits are no loading work. Goal: at most twice the reference, in every run. Not met yet. On one
// pinned core of a shared machine under heavy load (3 repetitions a run), twelve runs of the code before
// the loading screen's partial presents read 1.97 to 3.15 (median 2.50; ours 0.40 to 0.64 s, median
// 0.51 s) and six runs of today's code, alternated with six of those, 2.30 to 3.42 (median 2.55; ours 0.36 to
// 0.52 s, median 0.43 s); the reference alone spread over 0.15 to 0.25 s and moves the ratio more than
// our own time does. Where our time beyond the decoding goes, by the processor's samples of a start: page
// faults about a seventh (the two display surfaces, the logo's premultiplied copy and run-length alpha,
// the loading screen's fading layer), the logo's fade frames about a twelfth, with their presents, which
// still compare all 600 rows of each frame with the window's, about a thirtieth, the window and display
// set up twice as the program's start asks about a sixteenth, and the steps' sleeps and wake-ups about a
// twentieth.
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
