#pragma once
// The one monotonic clock behind stopwatches, timers and the performance counter.
// Tests install a ManualClock so that time moves only when they say so.
#include <atomic>
#include <cstdint>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Nanoseconds since an arbitrary fixed origin; never goes backwards.
    virtual uint64_t now_ns() const = 0;
    // Waits `ms` milliseconds of this clock.
    virtual void sleep_ms(uint32_t ms) const;
};

class ManualClock : public Clock {
public:
    explicit ManualClock(uint64_t start_ns = 0) : now_(start_ns) {}
    uint64_t now_ns() const override { return now_; }
    // Sleeping on the manual clock returns at once with the time moved on, so that code
    // that waits runs through without real delay.
    void sleep_ms(uint32_t ms) const override { now_ += uint64_t(ms) * 1000000u; }
    void set_ns(uint64_t ns) { now_ = ns; }
    void advance_ns(uint64_t ns) { now_ += ns; }
    void advance_ms(uint64_t ms) { now_ += ms * 1000000u; }

private:
    // Atomic: a thread may read the clock while another sleeps on it.
    mutable std::atomic<uint64_t> now_;
};

// The clock in force: the system's monotonic clock unless a test installed another.
const Clock& clock();
// Installs `c` (not owned); nullptr restores the system clock.
void set_clock(const Clock* c);

// RAII installation of a manual clock for the length of a test.
class ScopedClock {
public:
    explicit ScopedClock(const Clock& c) { set_clock(&c); }
    ~ScopedClock() { set_clock(nullptr); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};

// Performance-counter view: ticks at performance_frequency() per second.
constexpr int64_t performance_frequency() { return 10000000; }
int64_t performance_counter();
// Tick-count view: milliseconds, wrapping at 2^32 like the system's tick count.
uint32_t tick_count();
// Sleeps on the clock in force.
void sleep_ms(uint32_t ms);

} // namespace platform
