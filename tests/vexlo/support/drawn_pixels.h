#pragma once
// What a control draws, read back as pixels, and loose colour comparisons.
#include <cstdint>
#include <vector>

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "vexlo/gui/control.h"

// The control's own drawing (on_draw, not its children) into a fresh
// transparent picture of width x height, row by row.
inline std::vector<uint32_t> drawn_pixels(tarvo::vexlo::Control& control, int width, int height) {
    Kavo::MemoryImage target;
    target.Create(width, height);
    Kavo::Graphics g(&target);
    control.on_draw(g);
    const uint32_t* bits = target.GetBits();
    return std::vector<uint32_t>(bits, bits + size_t(width) * size_t(height));
}

// Whether two pixels differ by at most 3 in each channel: drawing onto
// transparent black rounds a channel down, stretching a little more.
inline bool same_colour(uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int difference = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (difference < -3 || difference > 3)
            return false;
    }
    return true;
}

// How many of the pixels have the colour, within same_colour.
inline int count_colour(const std::vector<uint32_t>& pixels, uint32_t colour) {
    int count = 0;
    for (uint32_t pixel : pixels)
        count += same_colour(pixel, colour) ? 1 : 0;
    return count;
}
