#include "kavo/perf_timer.h"

#include "platform/clock.h"

#include <x86intrin.h>

#include <atomic>

namespace Kavo {

void PerfTimer::Start() {
    mRunning = true;
    mStart = platform::performance_counter();
}

void PerfTimer::Stop() {
    if (!mRunning)
        return;
    CalcDuration();
    mRunning = false;
}

double PerfTimer::GetDuration() {
    if (mRunning)
        CalcDuration();
    return mDuration;
}

void PerfTimer::CalcDuration() {
    const int64_t elapsed = platform::performance_counter() - mStart;
    mDuration = double(elapsed * 1000) / double(platform::performance_frequency());
}

int64_t ReadTimeStamp() { return int64_t(__rdtsc()); }

int64_t CalcCPUSpeed() {
    // Runs at the thread's own priority: raising it needs privileges here.
    const int64_t frequency = platform::performance_frequency();
    if (frequency <= 0)
        return 0;
    const int64_t start = platform::performance_counter();
    const int64_t target = start + frequency / 100;
    const int64_t first = ReadTimeStamp();
    // A counter that stands still (a manual clock nobody moves) must not hold
    // the caller forever: the wait ends after kMaxWaitTicks time stamps, many
    // times the hundredth of a second on any processor.
    int64_t now = start;
    int64_t stamps = 0;
    while ((now = platform::performance_counter()) < target && (stamps = ReadTimeStamp() - first) < kMaxWaitTicks) {}
    if (now >= target)
        return (ReadTimeStamp() - first) * 100;
    if (now <= start)
        return 0;
    return int64_t(double(stamps) * double(frequency) / double(now - start));
}

int64_t GetCPUSpeed() {
    static std::atomic<int64_t> cached{0};
    int64_t speed = cached.load();
    if (speed > 0)
        return speed;
    speed = CalcCPUSpeed();
    // A wait that saw no time pass measured nothing: the next call tries again.
    if (speed <= 0)
        return 1;
    cached.store(speed);
    return speed;
}

} // namespace Kavo
