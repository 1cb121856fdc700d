#pragma once
// A flying particle effect ("product", "water" or "prizes") from a point of
// the field to a counter or a storage.
#include <string>

#include "tarvo/math/point2.h"
#include "verdel/farm/visual_object.h"

namespace tarvo::verdel {

class EffectsObject : public VisualObject {
public:
    explicit EffectsObject(std::string kind) : kind_(std::move(kind)) {}

    int draw_priority() const override { return priority_; }
    void update(float dt) override;
    void draw(Kavo::Graphics& g) override;

    void set_particle_image(const std::string& name) { particle_image_ = name; }
    // Sets the path; the draw priority is the larger y of its ends plus 410.
    void set_path(const math::Point2<int>& start, const math::Point2<int>& end);
    const std::string& kind() const { return kind_; }

private:
    std::string kind_;
    std::string particle_image_;
    math::Point2<int> start_;
    math::Point2<int> end_;
    int priority_ = 0;
};

} // namespace tarvo::verdel
