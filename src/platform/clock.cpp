/*
 * Routes time reads and sleeps through one replaceable clock pointer, which starts at the system's
 * monotonic clock.
 */
#include "platform/clock.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

namespace platform {
namespace {

class SystemClock final : public Clock {
public:
    uint64_t now_ns() const override {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return uint64_t(ts.tv_sec) * 1000000000u + uint64_t(ts.tv_nsec);
    }
};

const SystemClock system_clock;
std::atomic<const Clock*> current{&system_clock};

} // namespace

void Clock::sleep_ms(uint32_t ms) const { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The acquire load pairs with the release store in set_clock, so a thread that sees a new clock
// also sees it fully constructed.
const Clock& clock() { return *current.load(std::memory_order_acquire); }

void set_clock(const Clock* c) { current.store(c ? c : &system_clock, std::memory_order_release); }

int64_t performance_counter() {
    // 1000000000 / 10000000 gives 100 ns per tick, so 1234 ns reads as 12 ticks.
    constexpr uint64_t ns_per_tick = 1000000000u / performance_frequency();
    return int64_t(clock().now_ns() / ns_per_tick);
}

uint32_t tick_count() { return uint32_t(clock().now_ns() / 1000000u); }

void sleep_ms(uint32_t ms) { clock().sleep_ms(ms); }

} // namespace platform
