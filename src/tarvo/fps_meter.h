#pragma once
// Counts the application's ticks and reports their rate per second, refreshed
// about twice a second; keeps the shortest and longest frame of windows of
// about two seconds.
#include <cstdint>

#include "tarvo/stopwatch.h"

namespace tarvo {

class FpsMeter {
public:
    FpsMeter();

    // Counts one frame: the frame stopwatch's time since its last restart.
    // The owner restarts frame_stopwatch() right after each update.
    void update();
    float fps() const { return rate_; }

    Stopwatch& frame_stopwatch() { return frame_; }
    uint64_t shortest_frame_ticks() const { return shortest_; }
    uint64_t longest_frame_ticks() const { return longest_; }

private:
    Stopwatch frame_;
    float rate_ = 0;
    uint64_t frames_ = 0;
    uint64_t shortest_ = 10000000000000ull; // any first frame is shorter
    uint64_t longest_ = 0;
    uint64_t rate_period_;   // half the tick frequency
    uint64_t window_period_; // twice the tick frequency
    Stopwatch rate_watch_;
    Stopwatch window_watch_;
};

} // namespace tarvo
