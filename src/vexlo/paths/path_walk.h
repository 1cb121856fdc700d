#pragma once
// The run of a follower along an integer point path (a positions path or a
// gravity path): a float position moving from point to point at a speed
// that may change between updates, forwards or backwards, optionally looped.
#include <cmath>

#include "tarvo/math/point2.h"
#include "tarvo/math/vector2.h"

namespace tarvo::vexlo {

// `Path` offers size() and position(unsigned); it must outlive the walk and
// stay unchanged while it runs.
template <class Path>
struct PathWalk {
    const Path* path = nullptr;
    float speed = 1;
    float segment_time = 0;
    int index = 0;
    math::Vector2<float> segment_start;
    math::Vector2<float> position;
    math::Vector2<float> segment;
    float segment_length = 0;
    bool segment_started = false;
    bool finished = true; // a walk never started counts as finished
    bool backwards = false;
    float travelled = 0;
    float total_length = 0;
    bool looped = false;

    static math::Vector2<float> as_float(const math::Point2<int>& p) { return {float(p.x()), float(p.y())}; }
    static float length_of(const math::Vector2<float>& v) { return std::sqrt(v.x() * v.x() + v.y() * v.y()); }

    // Throws as the path's position on an empty path.
    void start(bool run_backwards) {
        backwards = run_backwards;
        index = backwards ? path->size() - 1 : 0;
        position = as_float(path->position(unsigned(index)));
        total_length = 0;
        for (int i = 0; i + 1 < path->size(); ++i) {
            const math::Vector2<float> a = as_float(path->position(unsigned(i)));
            const math::Vector2<float> b = as_float(path->position(unsigned(i + 1)));
            total_length += length_of({b.x() - a.x(), b.y() - a.y()});
        }
        travelled = 0;
        segment = {};
        segment_time = 0;
        segment_started = false;
        finished = false;
    }

    // Advances by dt; `on_segment_time` is called once the segment's time has
    // grown, before the position is placed.
    template <class OnSegmentTime>
    void update(float dt, OnSegmentTime on_segment_time) {
        if (finished)
            return;
        if (!segment_started) {
            if (!begin_segment()) {
                finish();
                return;
            }
            segment_started = true;
        }
        segment_time += dt;
        on_segment_time();
        for (float leftover = place(); leftover != 0; leftover = place()) {
            // A loop over points that all coincide would pass its segments forever.
            if (looped && total_length == 0)
                break;
            index += backwards ? -1 : 1;
            if (looped) {
                if (index < 0)
                    index = path->size() - 1;
                if (index >= path->size())
                    index = 0;
            }
            if (!begin_segment()) {
                finish();
                return;
            }
            segment_time = leftover;
        }
        travelled += dt * speed;
    }

    // Distance travelled over the path's length; 1 once finished, also on a path of no length.
    float progress() const {
        if (total_length == 0)
            return finished ? 1.0f : 0.0f;
        return travelled / total_length;
    }

    // -1 when the run has no point after `index`.
    int next_index() const {
        const int size = path->size();
        if (!backwards)
            return index + 1 < size ? index + 1 : looped ? 0 : -1;
        return index - 1 >= 0 ? index - 1 : looped ? size - 1 : -1;
    }

    bool begin_segment() {
        segment_start = as_float(path->position(unsigned(index)));
        const int next = next_index();
        if (next < 0)
            return false;
        const math::Vector2<float> end = as_float(path->position(unsigned(next)));
        segment = {end.x() - segment_start.x(), end.y() - segment_start.y()};
        segment_length = length_of(segment);
        return true;
    }

    // Places the position on the segment; the time left over past its end.
    float place() {
        const float d = segment_time * speed;
        float r = 0; // no 0 / 0: no time on a segment of no length stays at its start
        float leftover = 0;
        if (segment_length > 0 || d > 0)
            r = d / segment_length;
        if (r > 1.0f) {
            r = 1;
            leftover = (d - segment_length) / speed;
        }
        position = {segment_start.x() + segment.x() * r, segment_start.y() + segment.y() * r};
        return leftover;
    }

    void finish() {
        travelled = total_length;
        finished = true;
    }
};

} // namespace tarvo::vexlo
