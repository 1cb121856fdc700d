/*
 * Exercises a PositionsPath, which holds integer points, and a PathFollower, which moves along one
 * at a set speed. The follower is given a pointer to the path, so the path has to outlive it and
 * later edits of the path reach it. Movement needs start first; each update then advances by speed
 * times the time passed, and position and progress report the result. The tests use lengths that
 * are easy to add up, so the expected places can be worked out by hand.
 */
#include "vexlo/paths/positions_path.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "kavo/graphics/memory_image.h"
#include "vexlo/paths/path_pictures.h"

using namespace tarvo::vexlo;
using tarvo::math::Dimensions2;
using tarvo::math::Point2;
using tarvo::math::Vector2;
using Points = PathPointList;

namespace {

// Passes the whole list in one call, unlike add_position, which appends a single point.
PositionsPath positions_path_of(const Points& points) {
    PositionsPath path;
    path.add_positions(points.data(), int(points.size()));
    return path;
}

TEST(PositionsPathTest, ReadsPointsFromAnImage) {
    // The pixels are listed out of scan order on purpose: they are pixels 3, 8 and 1 of the
    // picture and must come back as 1, 3, 8.
    const Kavo::MemoryImage same = path_picture({{{3, 0}, 0xFF00FF00u}, {{0, 2}, 0xFF00FF00u}, {{1, 0}, 0xFF00FF00u}});
    EXPECT_EQ(points_of(PositionsPath(&same)), (Points{{1, 0}, {3, 0}, {0, 2}})) << "scan order";

    const Kavo::MemoryImage ordered =
        path_picture({{{0, 0}, 0xFF0000C0u}, {{2, 1}, 0xFF000040u}, {{1, 2}, 0xFF000080u}});
    EXPECT_EQ(points_of(PositionsPath(&ordered)), (Points{{2, 1}, {1, 2}, {0, 0}})) << "by blue value";

    const Kavo::MemoryImage empty = path_picture({});
    // The path starts with a point so that reading a fully transparent picture is seen to remove
    // the old contents.
    PositionsPath path = positions_path_of({{5, 5}});
    path.set_image(&empty);
    EXPECT_EQ(path.size(), 0);
    path.set_image(nullptr);
    EXPECT_EQ(path.size(), 0);
    EXPECT_EQ(PositionsPath(nullptr).size(), 0);
}

TEST(PositionsPathTest, EditsAndTransforms) {
    PositionsPath path = positions_path_of({{1, 0}, {2, 0}});
    path.insert_front({0, 0});
    path.add_position({3, 0});
    EXPECT_EQ(points_of(path), (Points{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));

    path.translate({10, 5});
    EXPECT_EQ(path.position(0), Point2<int>(10, 5));
    // After the move the last point is (13, 5). Scaling about (10, 5) doubles its distance of 3 to
    // give (16, 5), and the quarter turn carries the offset (6, 0) to (0, 6), hence (10, 11).
    path.scale(2, 3, {10, 5});
    EXPECT_EQ(path.position(3), Point2<int>(16, 5));
    path.rotate(1.5707964f, {10, 5});
    EXPECT_EQ(path.position(3), Point2<int>(10, 11));
    // The points now run from (10, 5) to (10, 11), so a box of no width and height 6 holds them,
    // both ends included. Starting it at y 6 leaves the first point out.
    EXPECT_TRUE(path.lies_within({10, 5}, {0, 6}));
    EXPECT_FALSE(path.lies_within({10, 6}, {0, 6}));
    EXPECT_TRUE(PositionsPath().lies_within({0, 0}, {0, 0}));

    const Kavo::MemoryImage image = path_picture({{{0, 0}, 0xFF000001u}, {{3, 1}, 0xFF000002u}});
    PositionsPath read(&image);
    // Mirroring uses the picture's size, not the extent of the points: with height 3, y becomes 2
    // - y, so (3, 1) ends as (0, 1) and (0, 0) as (3, 2).
    read.mirror_horizontally();
    read.mirror_vertically();
    EXPECT_EQ(points_of(read), (Points{{3, 2}, {0, 1}}));
    PositionsPath copy;
    copy = read;
    EXPECT_EQ(points_of(copy), points_of(read));
    copy.clear();
    EXPECT_EQ(copy.size(), 0);
    EXPECT_EQ(read.size(), 2);
}

TEST(PositionsPathTest, MissingPositionThrows) {
    PositionsPath path = positions_path_of({{1, 1}});
    EXPECT_THROW(path.position(1), std::runtime_error);
    PathFollower follower(&path);
    // The path is emptied after the follower was made, so the throw shows that start looks at the
    // path as it is then.
    path.clear();
    EXPECT_THROW(follower.start(false), std::runtime_error);
}

TEST(PathFollowerTest, TwoPointsReachTheEndThenFinish) {
    const PositionsPath path = positions_path_of({{0, 0}, {100, 0}});
    PathFollower follower(&path);
    EXPECT_TRUE(follower.is_finished()) << "never started";
    // Before start an update leaves the follower at (0, 0), and it counts as finished.
    follower.update(1);
    EXPECT_EQ(follower.position(), Vector2<float>(0, 0));

    follower.set_speed(100);
    follower.start(false);
    follower.update(0.5f);
    EXPECT_EQ(follower.position(), Vector2<float>(50, 0));
    EXPECT_FLOAT_EQ(follower.progress(), 0.5f);
    // The two steps of 50 land exactly on the end. Arriving there does not finish the run; the
    // next update does, and the position stays on the last point.
    follower.update(0.5f);
    EXPECT_EQ(follower.position(), Vector2<float>(100, 0));
    EXPECT_FALSE(follower.is_finished());
    follower.update(0.5f);
    EXPECT_TRUE(follower.is_finished());
    EXPECT_EQ(follower.position(), Vector2<float>(100, 0));
    EXPECT_EQ(follower.progress(), 1.0f);
}

TEST(PathFollowerTest, OnePointAndZeroLengths) {
    const PositionsPath one = positions_path_of({{7, 8}});
    PathFollower follower(&one);
    follower.start(false);
    EXPECT_EQ(follower.progress(), 0.0f);
    follower.update(0.1f);
    EXPECT_TRUE(follower.is_finished());
    EXPECT_EQ(follower.position(), Vector2<float>(7, 8));
    EXPECT_EQ(follower.progress(), 1.0f) << "no 0 / 0 on a path of no length";

    const PositionsPath same = positions_path_of({{3, 3}, {3, 3}, {9, 3}});
    PathFollower on_same(&same);
    on_same.start(false);
    on_same.update(0);
    EXPECT_EQ(on_same.position(), Vector2<float>(3, 3)) << "dt 0 on a segment of no length stays at its start";
    // The speed was not set, and 2 seconds carry the follower 2 units, from (3, 3) to (5, 3), so
    // the default speed is 1.
    on_same.update(2);
    EXPECT_EQ(on_same.position(), Vector2<float>(5, 3)) << "the empty segment passed at once";

    const PositionsPath two_same = positions_path_of({{4, 4}, {4, 4}});
    PathFollower spinning(&two_same);
    spinning.set_looped(true);
    spinning.start(false);
    // No amount of looping uses up distance when the total length is 0, so the update has to stop
    // by itself.
    spinning.update(1);
    EXPECT_EQ(spinning.position(), Vector2<float>(4, 4)) << "a loop of no length does not hang";
}

TEST(PathFollowerTest, LoopsAndRunsBackwards) {
    const PositionsPath path = positions_path_of({{0, 0}, {10, 0}, {10, 10}});
    PathFollower looped(&path);
    looped.set_speed(10);
    looped.set_looped(true);
    looped.start(false);
    // The sides are 10, 10 and, closing the loop, about 14.142. A distance of 15 is halfway down
    // the second side, 25 is 5 into the closing one, and 39.142 is 5 into the next round. Progress
    // is not wrapped back at the start of a round, so it passes 1.
    looped.update(1.5f);
    EXPECT_EQ(looped.position(), Vector2<float>(10, 5));
    looped.update(1.0f);
    EXPECT_FALSE(looped.is_finished());
    EXPECT_LT(looped.position().x(), 10.0f) << "on the closing segment back to (0, 0)";
    EXPECT_GT(looped.position().y(), 0.0f);
    looped.update(1.4142135f);
    EXPECT_NEAR(looped.position().x(), 5.0f, 1e-3f) << "past (0, 0) onto the first segment again";
    EXPECT_NEAR(looped.position().y(), 0.0f, 1e-3f);
    EXPECT_GT(looped.progress(), 1.0f);

    PathFollower backwards(&path);
    backwards.set_speed(10);
    backwards.start(true);
    EXPECT_EQ(backwards.position(), Vector2<float>(10, 10));
    // From (10, 10), 15 units are the whole side to (10, 0) and 5 of the next. The following 10
    // would overshoot the total of 20, so the run finishes in that same update and stops at (0,
    // 0).
    backwards.update(1.5f);
    EXPECT_EQ(backwards.position(), Vector2<float>(5, 0));
    backwards.update(1.0f);
    EXPECT_TRUE(backwards.is_finished());
    EXPECT_EQ(backwards.position(), Vector2<float>(0, 0));
}

} // namespace
