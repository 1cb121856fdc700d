#pragma once
#include <cstdint>

namespace Kavo {

// The caller's vertex of the triangle rasterizer, five packed 32-bit fields;
// the images' textured-triangle blits take the same record.
struct RasterVertex {
    float x; // destination pixels, pixel centres on whole numbers
    float y;
    float u;         // 0 at the texture's left edge, 1 at its right edge
    float v;         // 0 at the top, 1 at the bottom
    uint32_t colour; // 0xAARRGGBB, used only with vertex colours
};

} // namespace Kavo
