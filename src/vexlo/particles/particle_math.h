#pragma once
// The small float functions of the particle effects: their own random
// generator, a fast approximate inverse square root, vector angles and
// rotation, and a float bounding box.
#include <bit>
#include <cstdint>

#include "tarvo/math/vector2.h"

namespace tarvo::vexlo {

// The particle generator's seed; 0 takes the platform tick count instead.
void seed_particle_random(uint32_t seed);
// Uniform from a to b, both ends possible, from the particles' own generator
// (not the C runtime's).
float particle_random(float a, float b);

// The generator's step on a state held elsewhere.
inline float next_particle_random(uint32_t& seed, float a, float b) {
    seed = seed * 214013u + 2531011u;
    const float r = float(seed >> 16);
    return a + r * (1.0f / 65535.0f) * (b - a);
}

// Draws from the particle generator with its state in a register for the
// run, so that a burst of draws (a new particle's fifteen) waits on no
// memory; the generator goes on from where the run ends. No other draws
// while it lasts.
class ParticleRandomRun {
public:
    ParticleRandomRun();
    ~ParticleRandomRun();
    ParticleRandomRun(const ParticleRandomRun&) = delete;
    ParticleRandomRun& operator=(const ParticleRandomRun&) = delete;

    float operator()(float a, float b) { return next_particle_random(seed_, a, b); }

private:
    uint32_t seed_;
};

// About 1 / sqrt(x): the bit-pattern estimate and one Newton step. Inline:
// every particle runs it every step.
inline float fast_inverse_sqrt(float x) {
    const int32_t i = 0x5F3759DF - (std::bit_cast<int32_t>(x) >> 1);
    const float y = std::bit_cast<float>(i);
    return y * (1.5f - x * 0.4999f * y * y);
}

// The vector scaled by fast_inverse_sqrt of its squared length; a zero
// vector stays zero.
inline math::Vector2<float> normalized(const math::Vector2<float>& v) {
    const float scale = fast_inverse_sqrt(v.x() * v.x() + v.y() * v.y());
    return {v.x() * scale, v.y() * scale};
}
// atan2(y, x) in radians (0 for the zero vector).
float vector_angle(const math::Vector2<float>& v);
// The angle between the two directions, radians, from their normalised dot
// product (held to -1..1, which the approximate lengths can overstep).
float vector_angle(const math::Vector2<float>& v, const math::Vector2<float>& w);
void rotate_vector(math::Vector2<float>& v, float angle);

struct BoundingBox {
    float min_x = 0, min_y = 0, max_x = 0, max_y = 0;
    bool empty = true;

    void extend(float x, float y);
    // The maximum is exclusive.
    bool contains(float x, float y) const;
    bool intersects(const BoundingBox& other) const;
};

} // namespace tarvo::vexlo
