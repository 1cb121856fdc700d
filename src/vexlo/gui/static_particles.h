#pragma once
// A particle field: a static control, transparent to the mouse, that owns
// one ParticleManager, starts effects on it and draws them as its content.
// Its owner advances it with update(), or switches on the self-update that
// drawing does from a stopwatch.
#include <string>

#include "tarvo/math/point2.h"
#include "tarvo/stopwatch.h"
#include "vexlo/gui/basic_static.h"
#include "vexlo/particles/particle_manager.h"

namespace tarvo::vexlo {

class StaticParticles : public BasicStatic {
public:
    StaticParticles();
    explicit StaticParticles(Control& parent);
    // The manager deletes every emitter before the static part goes.
    ~StaticParticles() override = default;

    ParticleEmitter* spawn_effect(Kavo::Image* image, ParticleDescription description, float x, float y);
    ParticleEmitter* spawn_skin_effect(const std::string& path, const math::Point2<int>& point);
    ParticleEmitter* spawn_skin_effect_at(const std::string& path, float x, float y);
    // True while the pointer is one of the live emitters.
    bool has_effect(const ParticleEmitter* emitter) const { return manager_.contains(emitter); }
    void clear() { manager_.clear(); }
    void set_self_update(bool on) { self_update_ = on; }
    // Advances the effects; the control is redrawn while any is running, and
    // once more after the last has gone.
    void update(float dt);
    void on_draw(Kavo::Graphics& g) override;

    ParticleManager& manager() { return manager_; }

private:
    // Self-update waits for more than this, and catches up at most the maximum.
    static constexpr uint64_t min_self_update_ms = 5;
    static constexpr uint64_t max_self_update_ms = 100;

    ParticleManager manager_;
    bool self_update_ = false;
    Stopwatch stopwatch_;
};

} // namespace tarvo::vexlo
