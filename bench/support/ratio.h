#pragma once
// The "ratio" counter of a row: its time over its reference's, measured in the same run. Batches of
// the two alternate so that a busy machine slows both alike, and the medians are compared.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>

namespace bench {

template <typename Fn>
double TimeBatch(int batch, Fn& fn) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < batch; ++i)
        fn();
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// `ours` and `reference` each do one iteration of the work; `batch` iterations should take a
// fraction of a millisecond.
template <typename Ours, typename Reference>
void ReportRatio(benchmark::State& state, int batch, Ours ours, Reference reference) {
    constexpr int kRounds = 9;
    std::array<double, kRounds> a{}, b{};
    for (int r = 0; r < kRounds; ++r) {
        a[size_t(r)] = TimeBatch(batch, ours);
        b[size_t(r)] = TimeBatch(batch, reference);
    }
    std::nth_element(a.begin(), a.begin() + kRounds / 2, a.end());
    std::nth_element(b.begin(), b.begin() + kRounds / 2, b.end());
    state.counters["ratio"] = a[kRounds / 2] / b[kRounds / 2];
}

// The ratio of one iteration's median time to a fixed budget in seconds.
template <typename Ours>
void ReportBudgetRatio(benchmark::State& state, int batch, double budget, Ours ours) {
    constexpr int kRounds = 9;
    std::array<double, kRounds> a{};
    for (double& t : a)
        t = TimeBatch(batch, ours);
    std::nth_element(a.begin(), a.begin() + kRounds / 2, a.end());
    state.counters["ratio"] = a[kRounds / 2] / batch / budget;
}

} // namespace bench
