/*
 * Checks how a GravityPath gathers, transforms and reports integer points. A path is filled by
 * hand through path_of or read from a small picture made by path_picture, then changed in place.
 * points_of reads the points back in order, so a test sees both their values and their sequence.
 */
#include "vexlo/paths/gravity_path.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "kavo/graphics/memory_image.h"
#include "vexlo/paths/path_pictures.h"

using tarvo::math::Dimensions2;
using tarvo::math::Point2;
using tarvo::math::Vector2;
using tarvo::vexlo::GravityPath;
using Points = PathPointList;

namespace {

// Appends in the order given, so index i of the list is position i of the path.
GravityPath path_of(const Points& points) {
    GravityPath path;
    for (const Point2<int>& point : points)
        path.push_back(point);
    return path;
}

} // namespace

// Pixels of one value come out row by row: in a picture 4 wide, (3, 1), (0, 2) and (2, 2) are
// pixels 7, 8 and 10. Where the blue differs, the smaller value comes first, here 0x10, 0x20,
// 0x30, whatever the place.
TEST(GravityPathTest, PointsOfAPictureInScanOrderOrByValue) {
    const Kavo::MemoryImage one_colour =
        path_picture({{{3, 1}, 0xFFFF0000u}, {{0, 2}, 0xFFFF0000u}, {{2, 2}, 0xFFFF0000u}});
    EXPECT_EQ(points_of(GravityPath(&one_colour)), (Points{{3, 1}, {0, 2}, {2, 2}}));

    const Kavo::MemoryImage blues = path_picture({{{3, 1}, 0xFF000030u}, {{0, 2}, 0xFF000010u}, {{2, 2}, 0xFF000020u}});
    EXPECT_EQ(points_of(GravityPath(&blues)), (Points{{0, 2}, {2, 2}, {3, 1}}));

    GravityPath path = path_of({{7, 7}});
    path.set_image(nullptr);
    EXPECT_EQ(path.size(), 1) << "no picture changes nothing";
    path.set_image(&blues);
    EXPECT_EQ(path.size(), 3) << "the picture's points replace the old ones";
}

TEST(GravityPathTest, WholePathOperations) {
    GravityPath turned = path_of({{10, 0}});
    turned.rotate(float(std::numbers::pi / 2), {0, 0});
    EXPECT_EQ(turned.position(0), Point2<int>(0, 10));

    GravityPath scaled = path_of({{5, 5}});
    // Distances from the centre (1, 1) are scaled: 1 + 4 * 0.5 = 3 and 1 + 4 * 2 = 9.
    scaled.scale_xy(0.5f, 2.0f, {1, 1});
    EXPECT_EQ(scaled.position(0), Point2<int>(3, 9));

    const Kavo::MemoryImage ends = path_picture({{{0, 0}, 0xFF000001u}, {{3, 2}, 0xFF000002u}});
    GravityPath mirrored(&ends);
    // In this 4 x 3 picture x becomes 3 - x and y becomes 2 - y, while the order of the points
    // stays.
    mirrored.mirror_x();
    EXPECT_EQ(points_of(mirrored), (Points{{3, 0}, {0, 2}}));
    mirrored.mirror_y();
    EXPECT_EQ(points_of(mirrored), (Points{{3, 2}, {0, 0}}));

    GravityPath copy = mirrored;
    copy.move({10, -1});
    EXPECT_EQ(points_of(copy), (Points{{13, 1}, {10, -1}}));
    EXPECT_EQ(points_of(mirrored), (Points{{3, 2}, {0, 0}})) << "a copy has its own record";
}

TEST(GravityPathTest, FitsWithBothEndsIncluded) {
    // With the corner at (1, 1) the allowed range is x 1 to 11 and y 1 to 6, so (11, 6) still fits
    // and 12 or 0 does not. A path without points fits anywhere.
    const Dimensions2<int> size(10, 5);
    EXPECT_TRUE(GravityPath::fits(GravityPath(), {0, 0}, size));
    EXPECT_TRUE(GravityPath::fits(path_of({{1, 1}, {11, 6}}), {1, 1}, size));
    EXPECT_FALSE(GravityPath::fits(path_of({{1, 1}, {12, 6}}), {1, 1}, size));
    EXPECT_FALSE(GravityPath::fits(path_of({{0, 1}}), {1, 1}, size));
}

TEST(GravityPathTest, PositionOutsideThePathFails) {
    const GravityPath empty;
    try {
        (void)empty.position(0);
        // Reached only if position(0) returned, so a missing exception cannot pass unnoticed.
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Attempt to take non-existent positions-path's position");
    }
    EXPECT_THROW((void)path_of({{1, 1}}).position(1), std::runtime_error);
}
