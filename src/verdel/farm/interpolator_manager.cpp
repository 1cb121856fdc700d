#include "verdel/farm/interpolator_manager.h"

namespace tarvo::verdel {

InterpolatorManager::InterpolatorManager() {
    interpolator_.reset(new Curve);
    interpolator_->set_start_tangent({0, 0});
    interpolator_->set_end_tangent({0, 0});
}

void InterpolatorManager::rebuild() {
    Curve& curve = *interpolator_;
    curve.clear();
    curve.add_key(start_, 0);
    // y grows downward: a positive arc bends the flight up and to the right.
    const math::Vector2<float> middle{(start_.x() + end_.x()) / 2 + arc_, (start_.y() + end_.y()) / 2 - arc_};
    curve.add_key(middle, time_ / 2);
    curve.add_key(end_, time_);
}

// Preparing in place (sorting the keys, computing tangents) changes no result.
math::Vector2<float> InterpolatorManager::position(float t) const { return interpolator_->value_at(t); }

} // namespace tarvo::verdel
