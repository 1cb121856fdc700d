#pragma once
// A stopwatch on the performance counter and the processor's time-stamp rate.
#include <cstdint>

namespace Kavo {

class PerfTimer {
public:
    void Start();
    void Stop();
    // Milliseconds; while running, the time up to now.
    double GetDuration();

private:
    void CalcDuration();

    int64_t mStart = 0;
    double mDuration = 0;
    bool mRunning = false;
};

// The time-stamp counter's current value.
int64_t ReadTimeStamp();
// Time-stamp ticks per second, measured once over a hundredth of a second;
// never below 1, so callers may divide by it. While the performance counter
// stands still there is nothing to measure: the answer is 1 and the next call
// measures again.
int64_t GetCPUSpeed();
// One measurement; 0 when the counter did not move within kMaxWaitTicks time stamps.
int64_t CalcCPUSpeed();
inline constexpr int64_t kMaxWaitTicks = int64_t(1) << 28;

} // namespace Kavo
