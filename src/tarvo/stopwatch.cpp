/*
 * Measures time as the current tick reading minus a stored start, so a running stopwatch needs no
 * updating. Pausing freezes that difference, and resuming picks a new start that leaves the pause
 * out.
 */
#include "tarvo/stopwatch.h"

#include "platform/clock.h"

namespace tarvo {

int64_t query_ticks() { return platform::performance_counter(); }

int64_t tick_frequency() { return platform::performance_frequency(); }

namespace {

StopwatchTicks stopwatch_source = nullptr;

} // namespace

void set_stopwatch_ticks(StopwatchTicks source) { stopwatch_source = source; }

int64_t stopwatch_ticks() { return stopwatch_source ? stopwatch_source() : query_ticks(); }

uint64_t ticks_to_ms(int64_t ticks) {
    if (ticks <= 0)
        return 0;
    // Multiplying first keeps the fraction: 1500 ticks at 1000000 per second give 1 ms, where
    // dividing first would give 0.
    return uint64_t(ticks) * 1000u / uint64_t(tick_frequency());
}

Stopwatch::Stopwatch(int64_t offset_ticks) : start_(stopwatch_ticks() + offset_ticks) {}

int64_t Stopwatch::running_ticks() const { return stopwatch_ticks() - start_; }

int64_t Stopwatch::elapsed_ticks() const { return paused_ ? stored_ : running_ticks(); }

uint64_t Stopwatch::elapsed_ms() const { return ticks_to_ms(elapsed_ticks()); }

void Stopwatch::pause() {
    if (paused_)
        return;
    stored_ = running_ticks();
    paused_ = true;
}

void Stopwatch::resume() {
    if (!paused_)
        return;
    paused_ = false;
    // With 300 ticks stored and the counter at 1000, the start becomes 700, so the reading
    // continues from 300.
    start_ = stopwatch_ticks() - stored_;
}

void Stopwatch::reset(int64_t ticks) {
    // The start may lie before the counter's origin: the stopwatch then still
    // reads `ticks` plus the time since the reset.
    start_ = stopwatch_ticks() - ticks;
    stored_ = ticks;
}

} // namespace tarvo
