#pragma once
// A stopwatch on the performance counter (platform::performance_counter), so
// tests drive it with a manual clock. Ticks are counter units; tick_frequency
// gives how many make a second.
#include <cstdint>

namespace tarvo {

int64_t query_ticks();
int64_t tick_frequency();
// Whole milliseconds in `ticks` (ticks * 1000 / frequency, truncated); a
// negative count reads 0.
uint64_t ticks_to_ms(int64_t ticks);

// What stopwatches read: the performance counter, unless a source is set
// (nullptr restores the counter). A demo sets the update clock, so that the
// game's timers run out at the same update when it is replayed.
using StopwatchTicks = int64_t (*)();
void set_stopwatch_ticks(StopwatchTicks source);
int64_t stopwatch_ticks();

class Stopwatch {
public:
    // A negative offset starts the stopwatch with that many ticks elapsed.
    explicit Stopwatch(int64_t offset_ticks = 0);

    int64_t running_ticks() const;
    // The frozen value while paused, else the running ticks.
    int64_t elapsed_ticks() const;
    uint64_t elapsed_ms() const;
    uint64_t time_ms() const { return elapsed_ms(); }

    // Freezes the elapsed time; pausing a paused stopwatch does nothing.
    void pause();
    // Continues from the frozen value; resuming a running stopwatch does nothing.
    void resume();
    // Sets the elapsed time to `ticks`, keeping the paused state.
    void reset(int64_t ticks);
    void restart() { reset(0); }

    bool paused() const { return paused_; }

private:
    int64_t start_;      // counter reading at elapsed time 0
    int64_t stored_ = 0; // elapsed ticks frozen while paused
    bool paused_ = false;
};

} // namespace tarvo
