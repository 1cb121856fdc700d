#pragma once
// A left and right gain that move to new values over a short ramp, frame by frame, so that
// a volume or pan change never reaches the output as a step.
#include <cstdint>

namespace platform::audio {

struct GainRamp {
    // 10 ms at the output rate: short enough to follow a slider, long enough to make no click.
    static constexpr uint32_t kFrames = 441;

    float left = 1.0f;
    float right = 1.0f;
    float left_step = 0.0f;
    float right_step = 0.0f;
    uint32_t frames_left = 0;
    float left_target = 1.0f;
    float right_target = 1.0f;

    // Where nothing is heard yet (a voice that is not playing) the gains take the values at once.
    void jump(float to_left, float to_right) {
        left = left_target = to_left;
        right = right_target = to_right;
        frames_left = 0;
    }
    void ramp(float to_left, float to_right) {
        if (to_left == left_target && to_right == right_target)
            return;
        left_target = to_left;
        right_target = to_right;
        left_step = (to_left - left) / float(kFrames);
        right_step = (to_right - right) / float(kFrames);
        frames_left = kFrames;
    }
    bool moving() const { return frames_left != 0; }
    // One frame on; the gains to apply to that frame are `left` and `right` after the call.
    void advance() {
        if (frames_left == 0)
            return;
        if (--frames_left == 0) {
            left = left_target;
            right = right_target;
        } else {
            left += left_step;
            right += right_step;
        }
    }
};

} // namespace platform::audio
