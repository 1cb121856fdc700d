/*
 * Leads a particle emitter along a curve and reshapes its particles as the flight time runs out.
 * The constructor reads the timing from properties and spawns the first emitter, which
 * set_particle_image may replace. set_path then fires the emitter at the start and remembers its
 * particle sizes, and update scales those remembered sizes at each step. A picture is therefore
 * best chosen before the path is set, while the sizes are still to be taken.
 */
#include "verdel/farm/effects_object.h"

#include "kavo/graphics/memory_image.h"
#include "tarvo/properties/value_updater.h"
#include "vexlo/gui/static_particles.h"
#include "vexlo/particles/particle_emitter.h"
#include "vexlo/resources/skin.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "verdel/farm/interpolator_manager.h"

namespace tarvo::verdel {

namespace {

constexpr int draw_priority_offset = 410;
// Prize trails keep this much size when the flight ends.
constexpr float prize_size_floor = 0.4f;

} // namespace

EffectsObject::EffectsObject(const std::string& kind)
    : curve_(std::make_unique<InterpolatorManager>()),
      particles_(std::make_unique<vexlo::StaticParticles>()),
      key_path_("root/effects/" + kind),
      kind_(kind),
      holder_(std::make_shared<vexlo::VexloPropertyHolder>(key_path_, true)) {
    // The returned values are not used, so the members receive the configured values only through
    // these updaters.
    holder_->float_value("time", 0.0f, properties::make_float_updater(time_));
    holder_->float_value("interpolator_k", 0.0f, properties::make_float_updater(interpolator_k_));
    holder_->value("part_path", "", properties::make_string_updater(part_path_));
    curve_->set_start({0, 0});
    curve_->set_end({0, 0});
    // These settings come after the property reads above, because time_ and interpolator_k_ are
    // still 0 before them.
    curve_->set_time(time_);
    curve_->set_arc(interpolator_k_);
    emitter_ = particles_->spawn_skin_effect(key_path_ + "/particles", math::Point2<int>(0, 0));
    curve_->rebuild();
}

EffectsObject::~EffectsObject() = default;

int EffectsObject::draw_priority() const { return draw_y_ + draw_priority_offset; }

void EffectsObject::set_particle_image(const std::string& name) {
    vexlo::Skin* skin = vexlo::skin();
    if (!skin)
        return;
    const std::shared_ptr<Kavo::MemoryImage> image = skin->file_image(part_path_ + name);
    if (!image)
        return;
    // The skin's cache keeps the picture alive for the emitter.
    if (vexlo::ParticleEmitter* emitter =
            particles_->spawn_effect(image.get(), skin->particle_description(key_path_ + "/particles"), 0, 0))
        emitter_ = emitter;
}

void EffectsObject::set_path(const math::Vector2<float>& start, const math::Vector2<float>& end) {
    curve_->set_start(start);
    curve_->set_end(end);
    if (emitter_) {
        emitter_->fire_at(start.x(), start.y());
        // Kept apart from the description because update overwrites it; scaling the current size
        // each step would compound the shrinking.
        base_size_start_ = emitter_->description().size_start;
        base_size_end_ = emitter_->description().size_end;
    }
    curve_->rebuild();
    draw_y_ = static_cast<int>(end.y() > start.y() ? end.y() : start.y());
}

void EffectsObject::update(float dt) {
    // Also after the flight, so that the last particles live out their time.
    if (emitter_)
        emitter_->update(dt);
    // The last step may overshoot: with a time of 1 and steps of 0.4, elapsed_ ends at 1.2 and the
    // curve is left alone from then on.
    if (elapsed_ > time_)
        return;
    elapsed_ += dt;
    const math::Vector2<float> p = curve_->position(elapsed_);
    remaining_ = time_ - elapsed_;
    if (!emitter_)
        return;
    vexlo::ParticleDescription& description = emitter_->description();
    // The factor is the time left itself, not a share of the flight: over a time of 2, a base size
    // of 0.5 starts near 1.0 and is back at 0.5 halfway.
    if (kind_ == "product") {
        // The trail thins out towards the end.
        description.size_start = base_size_start_ * remaining_;
        description.size_end = base_size_end_ * remaining_;
    } else if (kind_ == "water") {
        description.gravity_max = remaining_ * 1.0f;
    } else if (kind_ == "prizes") {
        description.size_start = base_size_start_ * remaining_ + prize_size_floor;
        description.size_end = base_size_end_ * remaining_ + prize_size_floor;
    }
    emitter_->move_to(p.x(), p.y(), false);
}

void EffectsObject::draw(Kavo::Graphics& g) {
    if (emitter_)
        emitter_->draw(g);
}

} // namespace tarvo::verdel
