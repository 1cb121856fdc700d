#pragma once
// One running particle effect: a description, an image, an emission clock,
// two positions (where the emitter is and where it was at the end of the
// last step) and up to 500 live particles, kept field by field.
#include "tarvo/math/vector2.h"
#include "vexlo/particles/particle.h"
#include "vexlo/particles/particle_description.h"
#include "vexlo/particles/particle_lanes.h"
#include "vexlo/particles/particle_math.h"

namespace Kavo {
class Graphics;
class Image;
} // namespace Kavo

namespace tarvo::vexlo {

class ParticleEmitter {
public:
    static constexpr int max_particles = ParticleLanes::max_particles;
    // Emission clock values besides the seconds emitted so far.
    static constexpr float stopped = -2;
    static constexpr float endless = -1;

    // The image is not owned and must outlive the emitter. The first emitter
    // of the process seeds the particle generator from the tick count.
    ParticleEmitter(Kavo::Image* image, const ParticleDescription& description);
    ParticleEmitter(const ParticleEmitter&) = delete;
    ParticleEmitter& operator=(const ParticleEmitter&) = delete;

    void update(float dt) { step(dt); }
    void step(float dt);
    // With move_particles the live particles travel along; without, the next
    // step spreads its new particles along the line from the old place.
    void move_to(float x, float y, bool move_particles);
    // Stops without killing, moves there without the particles, starts.
    void fire_at(float x, float y);
    void start();
    void stop(bool kill);
    void draw(Kavo::Graphics& g) const;

    // The owner may change any field while the effect runs; the next
    // emitted particles use the new values.
    ParticleDescription& description() { return description_; }
    Kavo::Image* image() const { return image_; }
    int particle_count() const { return live_count_; }
    Particle particle(int index) const { return particles_.get(index); }
    // -2 stopped, -1 emitting without end, else the seconds emitted so far.
    float emission_time() const { return age_; }
    bool is_finished() const { return age_ == stopped && live_count_ == 0; }
    math::Vector2<float> location() const { return location_; }
    void set_draw_offset(float x, float y) { draw_offset_ = {x, y}; }
    void set_additive(bool additive) { additive_ = additive; }
    bool is_additive() const { return additive_; }

private:
    void update_particles(float dt);
    void emit(float dt);
    Particle new_particle(ParticleRandomRun& random) const;

    ParticleDescription description_;
    Kavo::Image* image_;
    bool additive_ = false;
    float age_ = stopped;
    float emission_residue_ = 0;
    math::Vector2<float> previous_location_;
    math::Vector2<float> location_;
    math::Vector2<float> draw_offset_;
    int live_count_ = 0;
    ParticleLanes particles_;
};

} // namespace tarvo::vexlo
