#pragma once

#include <cstdint>

namespace Kavo {

// A polygon vertex for Image::PolyFill.
struct Point {
    int mX = 0;
    int mY = 0;
};

// One span of a scan-line fill: row y, from column x, width pixels.
struct Span {
    int32_t mY = 0;
    int32_t mX = 0;
    int32_t mWidth = 0;
};

// A textured vertex: position, texture coordinates and a packed 0xAARRGGBB colour.
struct TriVertex {
    float x = 0;
    float y = 0;
    float u = 0;
    float v = 0;
    uint32_t color = 0;
};

} // namespace Kavo
