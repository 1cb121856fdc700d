#pragma once
#include <cstdint>
#include <vector>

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
