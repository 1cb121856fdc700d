#pragma once
// Pictures and point lists for the point-path tests.
#include <cstdint>
#include <utility>
#include <vector>

#include "kavo/graphics/memory_image.h"
#include "tarvo/math/point2.h"

using PathPointList = std::vector<tarvo::math::Point2<int>>;

// A 4 x 3 transparent picture with the given pixels.
inline Kavo::MemoryImage path_picture(const std::vector<std::pair<tarvo::math::Point2<int>, uint32_t>>& pixels) {
    std::vector<uint32_t> bits(12, 0);
    for (const auto& [at, value] : pixels)
        bits[size_t(at.y() * 4 + at.x())] = value;
    Kavo::MemoryImage image;
    image.SetBits(bits.data(), 4, 3);
    return image;
}

// The path's points in order.
template <class Path>
PathPointList points_of(const Path& path) {
    PathPointList points;
    for (int i = 0; i < path.size(); ++i)
        points.push_back(path.position(unsigned(i)));
    return points;
}
