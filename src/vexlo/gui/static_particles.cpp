/*
 * Hosts a particle manager in a control: the spawn calls pass effects to it, update advances it
 * and on_draw paints it. Time comes from a caller's update or, with self-update on, from a
 * stopwatch read while drawing.
 */
#include "vexlo/gui/static_particles.h"

#include <algorithm>

namespace tarvo::vexlo {

StaticParticles::StaticParticles() { set_mouse_transparent(true); }

StaticParticles::StaticParticles(Control& parent) : BasicStatic(parent, std::string()) { set_mouse_transparent(true); }

ParticleEmitter* StaticParticles::spawn_effect(Kavo::Image* image, ParticleDescription description, float x, float y) {
    return manager_.spawn(image, description, x, y);
}

ParticleEmitter* StaticParticles::spawn_skin_effect(const std::string& path, const math::Point2<int>& point) {
    return manager_.spawn_from_skin(path, point);
}

ParticleEmitter* StaticParticles::spawn_skin_effect_at(const std::string& path, float x, float y) {
    return manager_.spawn_from_skin(path, math::Vector2<float>(x, y));
}

void StaticParticles::update(float dt) {
    const bool was_active = manager_.is_active();
    manager_.update(dt);
    // The state before the step counts too: when the last effect ends in this step, one more
    // redraw is needed to wipe it.
    if (was_active || manager_.is_active())
        mark_dirty();
}

void StaticParticles::on_draw(Kavo::Graphics& g) {
    if (self_update_) {
        const uint64_t elapsed = stopwatch_.elapsed_ms();
        // The stopwatch restarts only after a step, so shorter gaps add up until they pass the
        // minimum. The cap keeps a long pause from becoming one big jump.
        if (elapsed > min_self_update_ms) {
            update(float(std::min(elapsed, max_self_update_ms)) / 1000.0f);
            stopwatch_.restart();
        }
    }
    manager_.draw(g);
}

} // namespace tarvo::vexlo
