/*
 * Derives the frame rate and the extreme frame times from stopwatches, with separate periods for
 * each.
 */
#include "tarvo/fps_meter.h"

namespace tarvo {

namespace {

uint64_t ticks_of(const Stopwatch& watch) {
    const int64_t ticks = watch.elapsed_ticks();
    return ticks > 0 ? uint64_t(ticks) : 0;
}

} // namespace

FpsMeter::FpsMeter() : rate_period_(uint64_t(tick_frequency()) / 2), window_period_(uint64_t(tick_frequency()) * 2) {}

void FpsMeter::update() {
    const uint64_t frame = ticks_of(frame_);
    if (ticks_of(window_watch_) <= window_period_) {
        if (frame < shortest_)
            shortest_ = frame;
        if (frame > longest_)
            longest_ = frame;
    } else {
        shortest_ = frame;
        longest_ = frame;
        window_watch_.restart();
    }
    ++frames_;
    if (ticks_of(rate_watch_) <= rate_period_)
        return;
    const uint64_t ms = rate_watch_.elapsed_ms();
    // The return above guarantees that over half a second has passed, so ms is not zero. For
    // example, 33 frames in 550 ms give 60.
    rate_ = float(double(frames_) * 1000.0 / double(ms));
    frames_ = 0;
    rate_watch_.restart();
}

} // namespace tarvo
