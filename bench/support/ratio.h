#pragma once
// The "ratio" counter of a row: its time over its reference's, measured in the same run. Batches of
// the two alternate so that a busy machine slows both alike, and the medians are compared. The same
// medians give the row's goal counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>

#include "goal.h"

namespace bench {

template <typename Fn>
double TimeBatch(int batch, Fn& fn) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < batch; ++i)
        fn();
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The "ratio" and goal counters from the times of batches of `batch` iterations, ours in `a` and the reference's
// in `b`.
template <size_t kRounds>
void ReportMedians(benchmark::State& state, std::array<double, kRounds>& a, std::array<double, kRounds>& b, int batch,
                   Goal goal) {
    std::nth_element(a.begin(), a.begin() + kRounds / 2, a.end());
    std::nth_element(b.begin(), b.begin() + kRounds / 2, b.end());
    const double ratio = a[kRounds / 2] / b[kRounds / 2];
    state.counters["ratio"] = ratio;
    SetGoalCounters(state, goal, a[kRounds / 2] / batch, ratio);
}

// `ours` and `reference` each do one iteration of the work; `batch` iterations should take a
// fraction of a millisecond.
template <typename Ours, typename Reference>
void ReportRatio(benchmark::State& state, int batch, Ours ours, Reference reference, Goal goal = {}) {
    constexpr int kRounds = 9;
    std::array<double, kRounds> a{}, b{};
    for (int r = 0; r < kRounds; ++r) {
        a[size_t(r)] = TimeBatch(batch, ours);
        b[size_t(r)] = TimeBatch(batch, reference);
    }
    ReportMedians(state, a, b, batch, goal);
}

// The same for work that changes what it draws on: `ours` and `reference` each draw once after their Refill,
// which stays out of the time, so that every batch meets the same pixels.
template <typename Ours, typename Reference>
void ReportRefilledRatio(benchmark::State& state, Ours& ours, Reference& reference, Goal goal = {}) {
    constexpr int kRounds = 9;
    std::array<double, kRounds> a{}, b{};
    for (int r = 0; r < kRounds; ++r) {
        ours.Refill();
        a[size_t(r)] = TimeBatch(1, ours);
        reference.Refill();
        b[size_t(r)] = TimeBatch(1, reference);
    }
    ReportMedians(state, a, b, 1, goal);
}

// The goal counters of a row with a budget in seconds and no reference of its own, from the median of
// batches as above.
template <typename Ours>
void ReportBudget(benchmark::State& state, int batch, double budget, Ours ours) {
    constexpr int kRounds = 9;
    std::array<double, kRounds> a{};
    for (double& t : a)
        t = TimeBatch(batch, ours);
    std::nth_element(a.begin(), a.begin() + kRounds / 2, a.end());
    SetGoalCounters(state, AtMostSeconds(budget), a[kRounds / 2] / batch, 0);
}

} // namespace bench
