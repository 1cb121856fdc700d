#pragma once
// A row's goal as counters the table reads beside its time: "goal_s", a budget in seconds per
// iteration, or "goal_x", a multiple of the row's reference measured in the same run; and
// "goal_ratio", the row's time over that goal (the goal is met at 1 or less). A goal on a size the
// row measures is "<name>_goal" beside "<name>_goal_ratio".
#include <benchmark/benchmark.h>

#include <string>

namespace bench {

struct Goal {
    double seconds = 0;        // at most this long an iteration, or
    double timesReference = 0; // at most this multiple of the reference's time
};

inline Goal AtMostSeconds(double seconds) { return {seconds, 0}; }
inline Goal AtMostTimesReference(double times) { return {0, times}; }

// `seconds` is one iteration's time; `ratio` its time over the reference's.
inline void SetGoalCounters(benchmark::State& state, Goal goal, double seconds, double ratio) {
    if (goal.seconds > 0) {
        state.counters["goal_s"] = goal.seconds;
        state.counters["goal_ratio"] = seconds / goal.seconds;
    } else if (goal.timesReference > 0) {
        state.counters["goal_x"] = goal.timesReference;
        state.counters["goal_ratio"] = ratio / goal.timesReference;
    }
}

// The goal of a row timed by its loop alone, from the same time the row reports: the framework
// divides a rate by that time, so the inverted rate of the budget is time per iteration over budget.
inline void ReportGoal(benchmark::State& state, double budgetSeconds) {
    state.counters["goal_s"] = budgetSeconds;
    state.counters["goal_ratio"] =
        benchmark::Counter(budgetSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A goal on a size, such as the bytes a row writes: at most `limit`.
inline void ReportSizeGoal(benchmark::State& state, const std::string& name, double size, double limit) {
    state.counters[name + "_goal"] = limit;
    state.counters[name + "_goal_ratio"] = size / limit;
}

} // namespace bench
