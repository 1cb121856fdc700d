#pragma once
// The 128-byte description of a particle effect, as its description file
// holds it (little-endian), with the eight speed and acceleration fields
// divided by 100 once read.
#include <cstdint>
#include <string>

namespace tarvo::vexlo {

struct ParticleColor {
    float red = 0, green = 0, blue = 0, alpha = 0;
};

struct ParticleDescription {
    // Bit 17 set: normal alpha blending; clear: additive.
    uint32_t blend = 0;
    int32_t emission = 0; // particles per second
    float lifetime = 0;   // seconds of emitting; -1 until stopped
    float life_min = 0, life_max = 0;
    float direction = 0;  // radians, 0 up, clockwise
    float spread = 0;     // full cone width, radians
    uint8_t relative = 0; // non-zero: turned by the emitter's motion
    uint8_t padding[3] = {};
    float speed_min = 0, speed_max = 0;
    float gravity_min = 0, gravity_max = 0;
    float radial_min = 0, radial_max = 0;
    float tangential_min = 0, tangential_max = 0;
    float size_start = 0, size_end = 0, size_variation = 0;
    float spin_start = 0, spin_end = 0, spin_variation = 0;
    ParticleColor color_start;
    ParticleColor color_end;
    float color_variation = 0;
    float alpha_variation = 0;

    static constexpr uint32_t alpha_blend_bit = 0x20000;
};

static_assert(sizeof(ParticleDescription) == 128);

// The description in `file_name` (archives or plain files). A file that
// cannot be opened gives an all-zero record; one shorter than 128 bytes
// gives an all-zero record and a warning in the log.
ParticleDescription read_particle_description(const std::string& file_name);

} // namespace tarvo::vexlo
