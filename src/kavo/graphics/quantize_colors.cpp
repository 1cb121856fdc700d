#include "kavo/graphics/quantize_colors.h"

#include <cstddef>

namespace Kavo {

bool QuantizeColors(const uint32_t* pixels, int width, int height, uint8_t* indices, uint32_t* colorTable) {
    if (width <= 0 || height <= 0)
        return true;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);

    // The colours met so far, by hash with linear probing: at most 256 of 512 slots are taken, so a
    // look-up ends after a probe or two. A slot holds its palette index + 1; 0 is free.
    constexpr unsigned kSlotBits = 9;
    constexpr unsigned kSlotMask = (1u << kSlotBits) - 1;
    uint32_t slotColor[1u << kSlotBits];
    uint16_t slotIndex[1u << kSlotBits] = {};
    int known = 0;

    uint32_t lastColor = pixels[0] + 1; // unlike the first pixel, so that it is looked up
    uint8_t lastIndex = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t color = pixels[i];
        if (color != lastColor) {
            unsigned slot = (color * 0x9E3779B1u) >> (32 - kSlotBits);
            while (slotIndex[slot] != 0 && slotColor[slot] != color)
                slot = (slot + 1) & kSlotMask;
            if (slotIndex[slot] == 0) {
                if (known == 256)
                    return false;
                slotColor[slot] = color;
                slotIndex[slot] = static_cast<uint16_t>(known + 1);
                colorTable[known] = color;
                ++known;
            }
            lastColor = color;
            lastIndex = static_cast<uint8_t>(slotIndex[slot] - 1);
        }
        indices[i] = lastIndex;
    }
    return true;
}

} // namespace Kavo
