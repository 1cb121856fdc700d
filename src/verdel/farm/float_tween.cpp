/*
 * Moves one float in a straight line over time: start captures the current value, and repeated
 * update calls interpolate from it until the duration runs out.
 */
#include "verdel/farm/float_tween.h"

namespace tarvo::verdel {

void FloatTween::start(float target, float duration) {
    // The negated test also refuses a NaN duration.
    if (!(duration > 0))
        return;
    active_ = true;
    start_ = value_;
    target_ = target;
    duration_ = duration;
    elapsed_ = 0;
}

void FloatTween::finish() {
    if (!active_)
        return;
    active_ = false;
    value_ = target_;
}

bool FloatTween::update(float dt) {
    if (!active_)
        return false;
    elapsed_ += dt;
    if (duration_ <= elapsed_) {
        active_ = false;
        value_ = target_;
    } else {
        value_ = start_ + (target_ - start_) * (elapsed_ / duration_);
    }
    return true;
}

} // namespace tarvo::verdel
