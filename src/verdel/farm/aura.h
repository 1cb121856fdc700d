#pragma once
// A pest's aura: factors on its life, speed and attack, the prizes it drops,
// and a glowing animation drawn with it. Parsed from a bug entry's modifiers.
#include <cstdint>
#include <memory>
#include <string>

#include "tarvo/math/vector2.h"

namespace tarvo::io {
class IStream;
class OStream;
} // namespace tarvo::io

namespace tarvo::vexlo {
class AnimationSpot;
}

namespace tarvo::verdel {

struct Aura {
    int32_t index = 0; // 0: no aura
    float life_k = 1;
    float speed_k = 1;
    int32_t prize_count = 0;
    float attack_k = 1;
    math::Vector2<int> offset; // of the aura animation from the pest

    // Resets all but the offset and takes the modifiers out of the entry;
    // true when it names a non-zero aura index (otherwise only "@" is taken).
    bool parse(std::string& entry);
    // A started, looping spot on the aura's picture of "root/aura/aura_<index>",
    // reading `offset` as well; empty without an aura or a picture.
    std::shared_ptr<vexlo::AnimationSpot> create_animation();
};

// Version 0, index, life_k, speed_k, prize_count, attack_k; not the offset.
void write_aura(io::OStream& out, const Aura& aura);
void read_aura(io::IStream& in, Aura& aura);

} // namespace tarvo::verdel
