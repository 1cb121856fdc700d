/*
 * Reads a point list out of a picture's pixels and transforms it in place. The transforms work on
 * whole integers, so each rotation or scaling rounds again and repeated ones can drift. Reading
 * also records the picture's size, which only the mirrors use.
 */
#include "vexlo/paths/path_points.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "tarvo/report_throw.h"

namespace tarvo::vexlo {
namespace {

struct PathPoint {
    uint32_t key;
    math::Point2<int> position;
};

// 2.5 gives 3, while -1.2 gives 0, because -0.7 truncates to 0.
int round_half_up(float value) { return int(value + 0.5f); }

} // namespace

void PathPoints::read_image(const Kavo::Image* image) {
    if (!image)
        return;
    width = image->GetWidth();
    height = image->GetHeight();
    // Drawn into 32-bit pixels first, so that every kind of image scans alike.
    Kavo::MemoryImage pixels;
    pixels.Create(width, height);
    pixels.Clear();
    {
        // The inner scope ends the drawing object before the pixels are read.
        Kavo::Graphics g(&pixels);
        g.DrawImage(const_cast<Kavo::Image*>(image), 0, 0);
    }
    const uint32_t* bits = pixels.GetBits();
    std::vector<PathPoint> found;
    bool values_differ = false;
    // Without pixel data nothing is found, and the old points are still cleared below.
    for (int y = 0; bits && y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t value = bits[size_t(y) * size_t(width) + size_t(x)];
            if (value == 0)
                continue;
            // Comparing neighbours is enough: if no pixel differs from the one found before it,
            // all are equal.
            if (!found.empty() && found.back().key != value)
                values_differ = true;
            found.push_back({value, {x, y}});
        }
    }
    points.clear();
    points.reserve(found.size());
    // The stable sort keeps scan order among equal values: keys 3, 1, 1 become the two 1s as
    // scanned, then 3.
    if (values_differ)
        std::stable_sort(found.begin(), found.end(),
                         [](const PathPoint& a, const PathPoint& b) { return a.key < b.key; });
    for (const PathPoint& point : found)
        points.push_back(point.position);
}

math::Point2<int>& PathPoints::at(unsigned index, const SourceLocation& where) {
    if (index >= points.size())
        throw_runtime_error(where, "Attempt to take non-existent positions-path's position");
    return points[index];
}

void PathPoints::rotate(float angle, const math::Point2<int>& origin) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    for (math::Point2<int>& point : points) {
        const float dx = float(point.x() - origin.x());
        const float dy = float(point.y() - origin.y());
        // Both coordinates come from dx and dy, taken before the point is overwritten.
        point = {origin.x() + round_half_up(dx * c - dy * s), origin.y() + round_half_up(dx * s + dy * c)};
    }
}

// With origin 100 and factor 0.5, 103 becomes 102 and 97 becomes 99.
void PathPoints::scale(float sx, float sy, const math::Point2<int>& origin) {
    for (math::Point2<int>& point : points)
        point = {origin.x() + round_half_up(float(point.x() - origin.x()) * sx),
                 origin.y() + round_half_up(float(point.y() - origin.y()) * sy)};
}

// With width 10, x 0 and 9 swap. The axis is the picture's and does not follow a moved path.
void PathPoints::mirror_x() {
    for (math::Point2<int>& point : points)
        point.x() = width - 1 - point.x();
}

void PathPoints::mirror_y() {
    for (math::Point2<int>& point : points)
        point.y() = height - 1 - point.y();
}

void PathPoints::move(const math::Vector2<int>& offset) {
    for (math::Point2<int>& point : points)
        point = {point.x() + offset.x(), point.y() + offset.y()};
}

bool PathPoints::fits(const math::Point2<int>& corner, const math::Dimensions2<int>& size) const {
    // A width of 10 from corner 0 accepts x from 0 to 10, eleven values.
    return std::all_of(points.begin(), points.end(), [&](const math::Point2<int>& p) {
        return corner.x() <= p.x() && p.x() <= corner.x() + size.width() && corner.y() <= p.y() &&
               p.y() <= corner.y() + size.height();
    });
}

} // namespace tarvo::vexlo
