/*
 * Checks the half-open rectangle and the small integer and float geometry helpers. A rectangle is
 * built from a corner and a size, and its containment test takes in the top and left edges but not
 * the bottom and right ones. The other tests fix the numeric edges: where a square wraps, where a
 * length is cut to an integer and where it is clamped.
 */
#include "tarvo/corner_rect.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using tarvo::math::Dimensions2;
using tarvo::math::Point2;
using tarvo::math::Vector2;

TEST(CornerRect, ContainsItsTopLeftButNotItsBottomRight) {
    // The far corner is the near one plus the size, (10+5, 20+5), and is itself outside: x runs
    // from 10 to 14 and y from 20 to 24.
    const tarvo::CornerRect r(Point2<int>(10, 20), Dimensions2<int>(5, 5));
    EXPECT_EQ(r.top_left, Point2<int>(10, 20));
    EXPECT_EQ(r.bottom_right, Point2<int>(15, 25));
    struct Case {
        Point2<int> p;
        bool inside;
    };
    const Case cases[] = {
        {{10, 20}, true}, {{14, 24}, true}, {{15, 20}, false}, {{10, 25}, false}, {{9, 22}, false}, {{12, 19}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(r.contains(c.p), c.inside) << c.p.x() << "," << c.p.y();
}

TEST(CornerRect, EmptyOrNegativeSizeContainsNothing) {
    EXPECT_FALSE(tarvo::CornerRect(Point2<int>(0, 0), Dimensions2<int>(0, 5)).contains(Point2<int>(0, 0)));
    // The far corner is (-3, 5), so (-1, 1) lies between the two corners and is still outside: the
    // corners are not swapped into order.
    EXPECT_FALSE(tarvo::CornerRect(Point2<int>(0, 0), Dimensions2<int>(-3, 5)).contains(Point2<int>(-1, 1)));
}

TEST(PlaneFunctions, SquaredDistance) {
    EXPECT_EQ(tarvo::squared_distance({0, 0}, {3, 4}), 25.0f);
    EXPECT_EQ(tarvo::squared_distance({3, 4}, {0, 0}), 25.0f);
    EXPECT_EQ(tarvo::squared_distance({1.5f, -2}, {1.5f, -2}), 0.0f);
    // The squares are summed in double and rounded once: in float arithmetic
    // 4097*4097 + 1 would round down to 16785408.
    EXPECT_EQ(tarvo::squared_distance({0, 0}, {4097, 1}), 16785410.0f);
}

TEST(PlaneFunctions, SquaredIsA32BitProduct) {
    EXPECT_EQ(tarvo::squared(0), 0);
    EXPECT_EQ(tarvo::squared(-7), 49);
    EXPECT_EQ(tarvo::squared(46340), 2147395600);
    // 46341 squared is 2147488281, past the 32-bit maximum; less 4294967296 that is -2147479015.
    EXPECT_EQ(tarvo::squared(46341), -2147479015); // wraps like the machine
}

TEST(MathPairs, AccessorsComparisonAndDiffers) {
    Point2<int> p(1, 2);
    EXPECT_EQ(p.x(), 1);
    EXPECT_EQ(p.y(), 2);
    p.y() = 3;
    EXPECT_TRUE(Point2<int>::differs(Point2<int>(1, 2), p));
    EXPECT_FALSE(Point2<int>::differs(Point2<int>(1, 3), p));
    const Dimensions2<int> size(800, 600);
    EXPECT_EQ(size.width(), 800);
    EXPECT_EQ(size.height(), 600);
    EXPECT_EQ(Point2<int>(), Point2<int>(0, 0));
}

TEST(MathPairs, Between) {
    // The vector runs from the first point to the second: 4-1 and 0-2.
    EXPECT_EQ(Vector2<int>::between(Point2<int>(1, 2), Point2<int>(4, 0)), Vector2<int>(3, -2));
    EXPECT_EQ(Vector2<float>::between_float({1.5f, 2}, {0, 2.25f}), Vector2<float>(-1.5f, 0.25f));
}

TEST(MathPairs, IntegerLength) {
    struct Case {
        Vector2<int> v;
        int length;
    };
    // Lengths are truncated, not rounded: (2, 3) has length 3.6 and gives 3. The last case, about
    // 3.04 billion, does not fit an int and gives the largest one.
    const Case cases[] = {
        {{3, 4}, 5},
        {{1, 1}, 1},
        {{-3, -4}, 5},
        {{0, 0}, 0},
        {{2, 3}, 3},
        // Beyond the range of a 32-bit sum of squares.
        {{50000, 0}, 50000},
        {{std::numeric_limits<int>::min(), std::numeric_limits<int>::min()}, std::numeric_limits<int>::max()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.v.length(), c.length) << c.v.x() << "," << c.v.y();
}

} // namespace
