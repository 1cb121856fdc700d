/*
 * Loads a particle effect's fixed-size record through the pak file calls and scales it for the
 * emitter. The bytes are copied straight over the struct, so the assertions pin the layout that
 * copy depends on.
 */
#include "vexlo/particles/particle_description.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "kavo/resources/pak_interface.h"
#include "tarvo/logger.h"

namespace tarvo::vexlo {

static_assert(std::is_trivially_copyable_v<ParticleDescription>);
// Seven 4-byte fields end at 28; the one-byte flag and its three padding bytes fill the gap up to
// 32.
static_assert(offsetof(ParticleDescription, speed_min) == 32);
static_assert(offsetof(ParticleDescription, color_start) == 88);
static_assert(offsetof(ParticleDescription, alpha_variation) == 124);

ParticleDescription read_particle_description(const std::string& file_name) {
    ParticleDescription description;
    PakFile* file = PakFOpen(file_name.c_str(), "rb");
    if (!file)
        return description;
    // A separate buffer keeps `description` at its defaults when the read comes up short.
    unsigned char bytes[sizeof(ParticleDescription)];
    const size_t read = PakFRead(bytes, 1, sizeof bytes, file);
    PakFClose(file);
    if (read != sizeof bytes) {
        default_warning_channel.entry() << "Particle description '" << file_name << "' has " << read << " bytes, not "
                                        << sizeof bytes << "; not used" << std::endl;
        return description;
    }
    // The file's little-endian layout is the record's on this machine.
    std::memcpy(&description, bytes, sizeof bytes);
    // Velocity counts pixels per step and the manager runs 100 steps a second, so a stored speed
    // of 250 becomes 2.5.
    for (float* field :
         {&description.speed_min, &description.speed_max, &description.gravity_min, &description.gravity_max,
          &description.radial_min, &description.radial_max, &description.tangential_min, &description.tangential_max})
        *field /= 100;
    return description;
}

} // namespace tarvo::vexlo
