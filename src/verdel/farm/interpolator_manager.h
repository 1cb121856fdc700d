#pragma once
// The flight curve of a flying effect: start, end, total time and an arc
// that bends the flight, as a three-key cubic curve that leaves its start and
// reaches its end with zero speed. Not saved.
#include "tarvo/math/vector2.h"
#include "tarvo/ptr.h"
#include "verdel/farm/cubic_interpolator.h"

namespace tarvo::verdel {

class InterpolatorManager {
public:
    using Curve = g::CubicInterpolator<math::Vector2<float>>;

    // Start (200, 200), end (800, 600), 10 s, arc 30; no keys until `rebuild`.
    InterpolatorManager();

    // These take effect at the next `rebuild`.
    void set_start(const math::Vector2<float>& point) { start_ = point; }
    void set_end(const math::Vector2<float>& point) { end_ = point; }
    void set_time(float seconds) { time_ = seconds; }
    void set_arc(float pixels) { arc_ = pixels; }
    const math::Vector2<float>& start() const { return start_; }
    const math::Vector2<float>& end() const { return end_; }
    float time() const { return time_; }
    float arc() const { return arc_; }

    // Keys at the start (time 0), the arc's middle point (half the time) and the end.
    void rebuild();
    math::Vector2<float> position(float t) const;
    // The owner keeps the clock.
    void update(float /*dt*/) {}

    const Curve& curve() const { return *interpolator_; }

private:
    Ptr<Curve> interpolator_;
    math::Vector2<float> start_{200, 200};
    math::Vector2<float> end_{800, 600};
    float time_ = 10.0f;
    float arc_ = 30.0f;
};

} // namespace tarvo::verdel
