#pragma once
// A pest's aura: factors on its life, speed and attack, and prizes it drops.
#include <cstdint>

#include "tarvo/math/vector2.h"

namespace tarvo::verdel {

struct Aura {
    int32_t index = 0; // 0: no aura
    float life_k = 1;
    float speed_k = 1;
    int32_t prize_count = 0;
    float attack_k = 1;
    math::Vector2<int> offset; // of the aura animation from the pest
};

} // namespace tarvo::verdel
