#pragma once
// The particle effects of one particle field: up to 100 emitters, advanced
// together in fixed steps of 0.01 s, drawn together and deleted once they
// have stopped and their last particle has died.
#include <array>
#include <memory>
#include <string>

#include "tarvo/math/point2.h"
#include "tarvo/math/vector2.h"
#include "vexlo/particles/particle_emitter.h"

namespace tarvo::vexlo {

class ParticleManager {
public:
    static constexpr int max_emitters = 100;
    static constexpr float step_seconds = 0.01f;
    // At most this much time is caught up after a long pause.
    static constexpr float max_time_bank = 1.0f;

    ParticleManager() = default;
    ParticleManager(const ParticleManager&) = delete;
    ParticleManager& operator=(const ParticleManager&) = delete;

    void update(float dt);
    // In slot order, so later emitters cover earlier ones.
    void draw(Kavo::Graphics& g) const;

    // The new emitter fired at (x, y), or null when 100 are running. Bit 17
    // of the description's blend word clear means additive drawing.
    ParticleEmitter* spawn(Kavo::Image* image, const ParticleDescription& description, float x, float y);
    // The effect of a skin path: the image of its "path" attribute (kept in
    // the skin's image cache, so it outlives the emitter) and the
    // description of its "psi" attribute. Null without an image.
    ParticleEmitter* spawn_from_skin(const std::string& path, const math::Vector2<float>& point);
    ParticleEmitter* spawn_from_skin(const std::string& path, const math::Point2<int>& point);
    // At the path's own skin position.
    ParticleEmitter* spawn_from_skin(const std::string& path);
    // The path's effect once at each point, in order.
    void spawn_from_skin_points(const std::string& path, const math::Vector2<float>* points, int count);

    // A returned emitter pointer is valid only while this is true for it.
    bool contains(const ParticleEmitter* emitter) const;
    bool is_active() const { return count_ > 0; }
    int count() const { return count_; }
    ParticleEmitter* emitter(int slot) const { return emitters_[slot].get(); }
    // Applied to every emitter's drawing, and remembered for new ones.
    void set_offset(float x, float y);
    // Nothing when the emitter is not one of this manager's.
    void remove(ParticleEmitter* emitter);
    void clear();

private:
    // The last emitter moves into the freed slot.
    void delete_slot(int slot);

    float time_bank_ = 0;
    int count_ = 0;
    float offset_x_ = 0;
    float offset_y_ = 0;
    std::array<std::unique_ptr<ParticleEmitter>, max_emitters> emitters_;
};

} // namespace tarvo::vexlo
