#pragma once

#include <cstddef>
#include <cstdint>

#include "kavo/graphics/memory_image.h"

namespace Kavo {

// Reads a source image's pixels by row-major index, from its 32-bit bits or, when the image is
// palettised, through its colour table. Blitters are instantiated for each so that the inner loops
// carry no test.
struct BitsSource {
    const uint32_t* mBits;
    uint32_t operator[](size_t i) const { return mBits[i]; }
    static constexpr bool kContiguous = true;
};

struct PaletteSource {
    const uint8_t* mIndices;
    const uint32_t* mTable;
    uint32_t operator[](size_t i) const { return mTable[mIndices[i]]; }
    static constexpr bool kContiguous = false;
};

// Calls `fn` with the source reader that fits the image.
template <typename Fn>
decltype(auto) WithPixelSource(MemoryImage& image, Fn&& fn) {
    if (image.GetColorTable())
        return fn(PaletteSource{image.GetColorIndices(), image.GetColorTable()});
    return fn(BitsSource{image.GetBits()});
}

} // namespace Kavo
