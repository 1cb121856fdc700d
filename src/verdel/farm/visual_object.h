#pragma once
// Everything that stands or moves on the farm field: drawn in ascending
// order of its draw priority. `update` is the field view's per-frame call;
// the farm's own step of plants, pests and the helper is their `step`.
#include <vector>

#include "tarvo/math/point2.h"
#include "tarvo/math/vector2.h"

namespace Kavo {
class Graphics;
}

namespace tarvo::verdel {

class VisualObject {
public:
    VisualObject() = default;
    // Copies nothing: a field object has no data of its own here.
    VisualObject(const VisualObject&) {}
    VisualObject& operator=(const VisualObject&) { return *this; }
    virtual ~VisualObject() = default;

    virtual int draw_priority() const = 0;
    virtual void update(float /*dt*/) {}
    virtual void draw(Kavo::Graphics& g) = 0;
};

// Each coordinate plus 0.5, cut toward zero: (2.5, -1.7) gives (3, -1).
inline math::Point2<int> round_to_point(const math::Vector2<float>& v) {
    return {static_cast<int>(v.x() + 0.5f), static_cast<int>(v.y() + 0.5f)};
}

// The point moved by the offset.
inline math::Point2<int> shifted(const math::Point2<int>& p, const math::Vector2<int>& offset) {
    return {p.x() + offset.x(), p.y() + offset.y()};
}

// The distance between the points, cut toward zero.
inline int point_distance(const math::Point2<int>& a, const math::Point2<int>& b) {
    return math::Vector2<int>::between(a, b).length();
}

// An object with its draw priority, asked once per sort.
struct DrawOrderKey {
    int priority;
    VisualObject* object;
};

// The field's drawing order: a stable sort by ascending draw priority (equal
// priorities keep the gathering order). Each object is asked its priority
// once per sort (afresh at every draw), and the sort compares those keys.
// `scratch` lives with the caller so that a draw allocates nothing once it has
// grown to twice the field's size.
void sort_by_draw_priority(std::vector<VisualObject*>& objects, std::vector<DrawOrderKey>& scratch);

} // namespace tarvo::verdel
