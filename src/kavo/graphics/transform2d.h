#pragma once

#include "kavo/graphics/matrix3.h"

namespace Kavo {

// A 2D transform that stays in a cheap simple form (translate-before, then scale or rotate about the
// origin, then translate-after) until a combination forces the full matrix. The drawing context reads
// the simple parts directly to pick a plain, stretched or rotated blit instead of a matrix blit.
class Transform2D {
public:
    Matrix3 mMatrix{false};
    bool mNeedCalcMatrix = true;
    bool mComplex = false;
    bool mHaveRot = false;
    bool mHaveScale = false;
    float mTransX1 = 0; // translate-before
    float mTransY1 = 0;
    float mTransX2 = 0; // translate-after
    float mTransY2 = 0;
    float mScaleX = 1;
    float mScaleY = 1;
    float mRot = 0;

    Transform2D() { Reset(); }

    void Reset();
    void Translate(float x, float y);
    void RotateRad(float angle);
    void RotateDeg(float degrees);
    void Scale(float sx, float sy);
    void MakeComplex();
    void CalcMatrix();
    const Matrix3& GetMatrix();
};

} // namespace Kavo
