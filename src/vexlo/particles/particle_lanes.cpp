/*
 * Gathers one particle from the field arrays and scatters one back into them. The two methods
 * mirror each other, so a field added to Particle must be added to both. Neither checks its index,
 * which callers must keep within the arrays' capacity.
 */
#include "vexlo/particles/particle_lanes.h"

namespace tarvo::vexlo {

Particle ParticleLanes::get(int i) const {
    Particle p;
    p.location = {location_x[i], location_y[i]};
    p.velocity = {velocity_x[i], velocity_y[i]};
    p.gravity = gravity[i];
    p.radial = radial[i];
    p.tangential = tangential[i];
    p.spin = spin[i];
    p.spin_delta = spin_delta[i];
    p.size = size[i];
    p.size_delta = size_delta[i];
    // Colours are filled by position, so the order must match ParticleColor's declaration.
    p.color = {red[i], green[i], blue[i], alpha[i]};
    p.color_delta = {red_delta[i], green_delta[i], blue_delta[i], alpha_delta[i]};
    p.age = age[i];
    p.terminal_age = terminal_age[i];
    return p;
}

// Overwrites the entire lane, since a lane being reused may still hold a dead particle's values.
void ParticleLanes::set(int i, const Particle& p) {
    location_x[i] = p.location.x();
    location_y[i] = p.location.y();
    velocity_x[i] = p.velocity.x();
    velocity_y[i] = p.velocity.y();
    gravity[i] = p.gravity;
    radial[i] = p.radial;
    tangential[i] = p.tangential;
    spin[i] = p.spin;
    spin_delta[i] = p.spin_delta;
    size[i] = p.size;
    size_delta[i] = p.size_delta;
    red[i] = p.color.red;
    green[i] = p.color.green;
    blue[i] = p.color.blue;
    alpha[i] = p.color.alpha;
    red_delta[i] = p.color_delta.red;
    green_delta[i] = p.color_delta.green;
    blue_delta[i] = p.color_delta.blue;
    alpha_delta[i] = p.color_delta.alpha;
    age[i] = p.age;
    terminal_age[i] = p.terminal_age;
}

} // namespace tarvo::vexlo
