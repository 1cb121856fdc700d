#pragma once
// The run-length alpha of a picture: for each pixel, the number of pixels from it to the end of its run
// of one alpha class (transparent, translucent, opaque) in its row, capped at 255. Runs never cross a
// row end. Built a vector step of pixels at a time, from the 32-bit pixels or from the palettised form.
#include <cstdint>

namespace Kavo::AlphaRuns {

// The widest steps the processor offers, AVX2's where it has them, or SSE2's (tests compare them).
enum class Road {
    Best,
    Sse2,
    Avx2
};

// From 0xAARRGGBB pixels, width * height of them.
void FromPixels(const uint32_t* pixels, int width, int height, uint8_t* out);

// From a byte a pixel that indexes a 256-colour table.
void FromIndices(const uint8_t* indices, const uint32_t* colorTable, int width, int height, uint8_t* out,
                 Road road = Road::Best);

} // namespace Kavo::AlphaRuns
