/*
 * Builds up 2D transforms in a 3x3 matrix and applies them to points and vectors. Translate, Scale
 * and RotateRad each fill an identity matrix with one operation and multiply it in from the left,
 * so operations act on a point in the order they were called.
 */
#include "kavo/graphics/matrix3.h"

#include <cmath>

namespace Kavo {

void Matrix3::LoadIdentity() {
    m00 = 1;
    m01 = 0;
    m02 = 0;
    m10 = 0;
    m11 = 1;
    m12 = 0;
    m20 = 0;
    m21 = 0;
    m22 = 1;
}

void Matrix3::Multiply(const Matrix3& other, Matrix3& result) const {
    const float a[3][3] = {{m00, m01, m02}, {m10, m11, m12}, {m20, m21, m22}};
    const float b[3][3] = {
        {other.m00, other.m01, other.m02}, {other.m10, other.m11, other.m12}, {other.m20, other.m21, other.m22}};
    float r[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            float sum = 0;
            for (int k = 0; k < 3; ++k)
                sum += a[i][k] * b[k][j];
            r[i][j] = sum;
        }
    }
    result.m00 = r[0][0];
    result.m01 = r[0][1];
    result.m02 = r[0][2];
    result.m10 = r[1][0];
    result.m11 = r[1][1];
    result.m12 = r[1][2];
    result.m20 = r[2][0];
    result.m21 = r[2][1];
    result.m22 = r[2][2];
}

FPoint Matrix3::TransformPoint(const FPoint& p) const {
    return FPoint{m00 * p.mX + m01 * p.mY + m02, m10 * p.mX + m11 * p.mY + m12};
}

// Here the third column is weighted by mZ: a vector with mZ 0 ignores translation, while one with
// mZ 1 is moved like a point.
Vector3 Matrix3::TransformVector3(const Vector3& v) const {
    return Vector3{m00 * v.mX + m01 * v.mY + m02 * v.mZ, m10 * v.mX + m11 * v.mY + m12 * v.mZ,
                   m20 * v.mX + m21 * v.mY + m22 * v.mZ};
}

void Matrix3::Translate(float tx, float ty) {
    Matrix3 op;
    op.m02 = tx;
    op.m12 = ty;
    PreMultiply(op);
}

// Earlier translations are scaled too: after Translate(10, 0) and Scale(2, 2), the point (1, 1)
// lands on (22, 2).
void Matrix3::Scale(float sx, float sy) {
    Matrix3 op;
    op.m00 = sx;
    op.m11 = sy;
    PreMultiply(op);
}

void Matrix3::RotateRad(float angle) {
    Matrix3 op;
    float c = static_cast<float>(std::cos(static_cast<double>(angle)));
    float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    // At a quarter turn c is about 0 and s is 1, so (1, 0) goes to (0, -1), which is up on screen.
    op.m00 = c;
    op.m01 = s;
    op.m10 = -s;
    op.m11 = c;
    PreMultiply(op);
}

} // namespace Kavo
