#pragma once
// The untinted normal blend of the nearest-sample stretch onto 16-bit and 32-bit surfaces, as scalar formulas and
// as rows that walk the source column in 16.16 fixed point (eight pixels a step under AVX2).
#include <cstdint>

#include "kavo/graphics/blend_rows.h"

namespace Kavo::BlendRows {

// The destination keeps 256 - alpha of each channel (by its mask, word arithmetic as it is) and the
// premultiplied native value is added; a sample of alpha 0 leaves the pixel.
inline uint32_t StretchOverMasks(uint32_t dp, uint32_t s, const uint32_t masks[3]) {
    const uint32_t a = s >> 24;
    if (a == 0)
        return dp;
    uint32_t out = 0;
    for (int c = 0; c < 3; ++c)
        out += (((dp & masks[c]) * (256 - a)) >> 8) & masks[c];
    return out + s;
}

// The same on the standard 8-8-8 masks, red and blue scaled in one product.
inline uint32_t StretchOverLanes(uint32_t dp, uint32_t s) {
    const uint32_t a = s >> 24;
    if (a == 0)
        return dp;
    const uint32_t k = 256 - a;
    return ((((dp & 0x00FF00FFu) * k) >> 8) & 0x00FF00FFu) + ((((dp & 0x0000FF00u) * k) >> 8) & 0x0000FF00u) + s;
}

// A row's samples: pixel j takes source[(u + j du) >> 16]; the caller keeps every sample inside the row.
struct StretchWalk {
    const uint32_t* source;
    int64_t u, du;
};

// The blends along `count` destination pixels, left to right. Without AVX2 they go pixel by pixel.
void StretchOverLanesRow(uint32_t* d, int count, const StretchWalk& walk, Road road = Road::Best);
void StretchOverMasksRow(uint16_t* d, int count, const StretchWalk& walk, const uint32_t masks[3],
                         Road road = Road::Best);

} // namespace Kavo::BlendRows
