#pragma once

namespace Kavo {

struct FPoint {
    float mX = 0;
    float mY = 0;
};

struct Vector3 {
    float mX = 0;
    float mY = 0;
    float mZ = 0;
};

// A 3x3 float matrix for 2D affine transforms; points are column vectors and the third row is not
// used for points (no perspective division).
class Matrix3 {
public:
    float m00, m01, m02;
    float m10, m11, m12;
    float m20, m21, m22;

    Matrix3() { LoadIdentity(); }
    // Leaves the nine floats unset unless asked to load the identity.
    explicit Matrix3(bool loadIdentity) {
        if (loadIdentity)
            LoadIdentity();
    }

    void LoadIdentity();
    void Assign(const Matrix3& other) { *this = other; }

    // result = this * other, through a temporary so that result may alias either operand.
    void Multiply(const Matrix3& other, Matrix3& result) const;
    FPoint TransformPoint(const FPoint& point) const;
    Vector3 TransformVector3(const Vector3& vector) const;

    // Each applies its operation after everything already in the matrix (M = O * M).
    void Translate(float tx, float ty);
    void Scale(float sx, float sy);
    // With y growing downwards, a positive angle turns counter-clockwise on screen.
    void RotateRad(float angle);

private:
    void PreMultiply(const Matrix3& op) { op.Multiply(*this, *this); }
};

} // namespace Kavo
