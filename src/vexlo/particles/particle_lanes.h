#pragma once
// The particles of one emitter field by field, each field an array, so that
// a step moves a block of particles with each vector instruction. The arrays
// run to whole blocks of eight: lanes past the live count hold leftovers
// that are moved along with their block and never read.
#include <array>

#include "vexlo/particles/particle.h"

namespace tarvo::vexlo {

class ParticleLanes {
public:
    static constexpr int max_particles = 500;
    static constexpr int block = 8;
    static constexpr int capacity = (max_particles + block - 1) / block * block;
    using Field = std::array<float, capacity>;

    Particle get(int index) const;
    void set(int index, const Particle& p);

    alignas(32) Field location_x{};
    alignas(32) Field location_y{};
    alignas(32) Field velocity_x{};
    alignas(32) Field velocity_y{};
    alignas(32) Field gravity{};
    alignas(32) Field radial{};
    alignas(32) Field tangential{};
    alignas(32) Field spin{};
    alignas(32) Field spin_delta{};
    alignas(32) Field size{};
    alignas(32) Field size_delta{};
    alignas(32) Field red{};
    alignas(32) Field green{};
    alignas(32) Field blue{};
    alignas(32) Field alpha{};
    alignas(32) Field red_delta{};
    alignas(32) Field green_delta{};
    alignas(32) Field blue_delta{};
    alignas(32) Field alpha_delta{};
    alignas(32) Field age{};
    alignas(32) Field terminal_age{};
};

} // namespace tarvo::vexlo
