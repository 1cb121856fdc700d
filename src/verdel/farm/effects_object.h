#pragma once
// A flying particle effect ("product", "water" or "prizes") from a point of
// the field to a counter or a storage: an emitter led along a flight curve,
// whose trail the kind thins out towards the end.
#include <memory>
#include <string>

#include "tarvo/math/vector2.h"
#include "verdel/farm/visual_object.h"

namespace tarvo::vexlo {
class ParticleEmitter;
class StaticParticles;
class VexloPropertyHolder;
} // namespace tarvo::vexlo

namespace tarvo::verdel {

class InterpolatorManager;

class EffectsObject : public VisualObject {
public:
    // Reads "root/effects/" + kind ("time", "interpolator_k", "part_path")
    // and starts the kind's own particles of its "/particles" skin path.
    explicit EffectsObject(const std::string& kind);
    ~EffectsObject() override;
    EffectsObject(const EffectsObject&) = delete;
    EffectsObject& operator=(const EffectsObject&) = delete;

    // The larger y of the path's ends plus 410.
    int draw_priority() const override;
    void update(float dt) override;
    void draw(Kavo::Graphics& g) override;

    // Particles of the picture part_path + name; a missing picture keeps the
    // current particles.
    void set_particle_image(const std::string& name);
    // Starts the flight between two screen points.
    void set_path(const math::Vector2<float>& start, const math::Vector2<float>& end);

    const std::string& kind() const { return kind_; }
    // The emitter the effect leads; none when the kind has no particles.
    vexlo::ParticleEmitter* emitter() const { return emitter_; }
    float time() const { return time_; }
    float elapsed() const { return elapsed_; }
    // Time left after the last step: between -dt and 0 once the flight is over.
    float remaining() const { return remaining_; }

private:
    std::unique_ptr<InterpolatorManager> curve_;
    std::unique_ptr<vexlo::StaticParticles> particles_;
    float time_ = 0;
    float elapsed_ = 0;
    float interpolator_k_ = 0;
    int draw_y_ = 0;
    std::string part_path_;
    std::string key_path_;
    std::string kind_;
    vexlo::ParticleEmitter* emitter_ = nullptr;
    float base_size_start_ = 0;
    float base_size_end_ = 0;
    float remaining_ = 0;
    std::shared_ptr<vexlo::VexloPropertyHolder> holder_;
};

} // namespace tarvo::verdel
