/*
 * Checks the value types of the graphics code: packed colours, integer and float rectangles,
 * Transform2D and Matrix3. The Transform2D tests read its fields directly to tell whether it still
 * holds separate scale, rotation and translation values or has switched to a full matrix
 * (mComplex), then map points to prove the result. The order of calls on a transform matters
 * throughout, since it decides both the mode and the mapping.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kavo/graphics/color.h"
#include "kavo/graphics/rect.h"
#include "kavo/graphics/transform2d.h"

using namespace Kavo;

TEST(Color, PackedValuesNeverGiveFullTransparency) {
    // The top byte is alpha, and a packed alpha of 0 is read as 255, while the 0x80 below stays
    // 128.
    Color c = Color::ColorFromInt(0x00123456);
    EXPECT_EQ(c, Color(0x12, 0x34, 0x56, 255));
    EXPECT_EQ(Color::ColorFromInt(0x80FF0000), Color(255, 0, 0, 128));
    EXPECT_EQ(Color(1, 2, 3, 4).ToInt(), 0x04010203u);
    EXPECT_EQ(Color::ColorOpaque(Color(9, 8, 7, 6)), Color(9, 8, 7));
    EXPECT_EQ(Color(), Color(0, 0, 0, 255));
    EXPECT_NE(Color::White, Color(255, 255, 255, 254));
}

TEST(Rect, IntersectionIntersectsAndUnion) {
    struct Case {
        Rect a, b, intersection;
        bool intersects;
        Rect unionRect;
    };
    // In the touching case x runs from max(0, 10) to min(10, 15), so the width is 0 while the
    // height of 5 survives. The empty rectangle in the last case counts as intersecting because 0
    // lies strictly between -5 and 5.
    const Case cases[] = {
        {{0, 0, 10, 10}, {10, 0, 5, 5}, {10, 0, 0, 5}, false, {0, 0, 15, 10}}, // touching: zero-sized edge
        {{0, 0, 10, 10}, {11, 0, 5, 5}, {0, 0, 0, 0}, false, {0, 0, 16, 10}},  // apart: all zeros
        {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}, true, {0, 0, 15, 15}},
        {{2, 3, 4, 5}, {0, 0, 100, 100}, {2, 3, 4, 5}, true, {0, 0, 100, 100}},
        {{-5, -5, 10, 10}, {0, 0, 0, 0}, {0, 0, 0, 0}, true, {-5, -5, 10, 10}}, // empty: no special case
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.Intersection(c.b), c.intersection);
        EXPECT_EQ(c.b.Intersection(c.a), c.intersection);
        EXPECT_EQ(c.a.Intersects(c.b), c.intersects);
        EXPECT_EQ(c.a.Union(c.b), c.unionRect);
    }
    EXPECT_EQ(FRect(0, 0, 1.5, 1).Intersection(FRect(1, 0, 2, 1)), FRect(1, 0, 0.5, 1));
    EXPECT_EQ(FRect(0, 0, 1, 1).Intersection(FRect(2, 0, 2, 1)), FRect());
}

namespace {

FPoint Map(Transform2D& t, float x, float y) { return t.GetMatrix().TransformPoint(FPoint{x, y}); }

} // namespace

TEST(Transform2D, TranslateThenRotateStaysSimple) {
    Transform2D t;
    const float a = 0.5f;
    t.Translate(5, 0);
    t.RotateRad(a);
    EXPECT_FALSE(t.mComplex);
    EXPECT_TRUE(t.mHaveRot);
    EXPECT_EQ(t.mTransX1, 5);
    // R(a) * (p + (5, 0)), with the screen rotation of Matrix3::RotateRad.
    FPoint p = Map(t, 1, 2);
    float c = std::cos(a), s = std::sin(a);
    // The point (1, 2) first moves to (6, 2) and is then turned, so the early translation is
    // rotated with it.
    EXPECT_NEAR(p.mX, c * 6 + s * 2, 1e-5);
    EXPECT_NEAR(p.mY, -s * 6 + c * 2, 1e-5);

    t.Translate(3, 4); // after a rotation: translate-after
    EXPECT_EQ(t.mTransX2, 3);
    p = Map(t, 1, 2);
    EXPECT_NEAR(p.mX, c * 6 + s * 2 + 3, 1e-5);
    EXPECT_NEAR(p.mY, -s * 6 + c * 2 + 4, 1e-5);
}

TEST(Transform2D, MirrorAndFlipRules) {
    Transform2D mirror;
    mirror.Scale(-1, 1);
    EXPECT_FALSE(mirror.mComplex);
    EXPECT_EQ(mirror.mScaleX, -1);
    mirror.Scale(-1, 1); // the product would be +1 from a negative factor
    EXPECT_TRUE(mirror.mComplex);
    FPoint p = Map(mirror, 3, 4);
    EXPECT_FLOAT_EQ(p.mX, 3);
    EXPECT_FLOAT_EQ(p.mY, 4);

    Transform2D flip;
    // Unlike a first mirror in x, a negative y factor leaves the simple form at once.
    flip.Scale(1, -1);
    EXPECT_TRUE(flip.mComplex);

    Transform2D afterTranslate;
    afterTranslate.Translate(1, 0);
    afterTranslate.Scale(2, 2);
    EXPECT_TRUE(afterTranslate.mComplex);
    p = Map(afterTranslate, 1, 1); // S * T: (1 + 1) * 2
    EXPECT_FLOAT_EQ(p.mX, 4);
    EXPECT_FLOAT_EQ(p.mY, 2);
}

TEST(Transform2D, RotateAfterScaleGoesFullAndStays) {
    Transform2D t;
    t.Scale(2, 3);
    EXPECT_FALSE(t.mComplex);
    t.RotateRad(0.25f);
    EXPECT_TRUE(t.mComplex);
    Matrix3 expected; // R * S
    expected.Scale(2, 3);
    expected.RotateRad(0.25f);
    const Matrix3& m = t.GetMatrix();
    EXPECT_FLOAT_EQ(m.m00, expected.m00);
    EXPECT_FLOAT_EQ(m.m01, expected.m01);
    EXPECT_FLOAT_EQ(m.m10, expected.m10);
    EXPECT_FLOAT_EQ(m.m11, expected.m11);

    t.Translate(10, 20); // full mode: applied to the matrix, after everything else
    // Scale and rotation leave the origin where it is, so (10, 20) shows that the translation came
    // last.
    FPoint p = t.GetMatrix().TransformPoint(FPoint{0, 0});
    EXPECT_FLOAT_EQ(p.mX, 10);
    EXPECT_FLOAT_EQ(p.mY, 20);
    EXPECT_TRUE(t.mComplex);

    t.Reset();
    EXPECT_FALSE(t.mComplex);
    EXPECT_TRUE(t.mNeedCalcMatrix);
    EXPECT_EQ(t.mScaleX, 1);
}

TEST(Matrix3, MultiplyMayAliasAndTransformVector3) {
    Matrix3 a;
    a.Translate(2, 3);
    Matrix3 b;
    b.Scale(4, 5);
    Matrix3 expected;
    // This product goes to a separate matrix first, because the next call overwrites a.
    // Translation times scale keeps the offset at (2, 3), so (1, 1, 1) maps to 4 + 2 and 5 + 3.
    a.Multiply(b, expected);
    a.Multiply(b, a); // result aliases an operand
    EXPECT_FLOAT_EQ(a.m00, expected.m00);
    EXPECT_FLOAT_EQ(a.m02, 2);
    EXPECT_FLOAT_EQ(a.m11, 5);
    Vector3 v = a.TransformVector3(Vector3{1, 1, 1});
    EXPECT_FLOAT_EQ(v.mX, 6);
    EXPECT_FLOAT_EQ(v.mY, 8);
    EXPECT_FLOAT_EQ(v.mZ, 1);
}
