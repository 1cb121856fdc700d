#pragma once
// One particle of an effect, as an emitter hands it out and takes it in.
#include "tarvo/math/vector2.h"
#include "vexlo/particles/particle_description.h"

namespace tarvo::vexlo {

struct Particle {
    math::Vector2<float> location;
    math::Vector2<float> velocity; // pixels per step
    float gravity = 0;             // added to the velocity's y per second
    float radial = 0;              // per second, away from the emitter
    float tangential = 0;          // per second, at right angles to the radial one
    float spin = 0, spin_delta = 0;
    float size = 0, size_delta = 0;
    ParticleColor color, color_delta;
    float age = 0;
    float terminal_age = 0;
};

} // namespace tarvo::vexlo
