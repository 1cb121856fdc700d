/*
 * Keeps translation, scale and rotation as separate numbers while their combination allows it.
 * Edits in that simple form mark the matrix stale, and GetMatrix rebuilds it on demand. After
 * MakeComplex, edits go straight into the matrix until Reset.
 */
#include "kavo/graphics/transform2d.h"

namespace Kavo {

void Transform2D::Reset() {
    mNeedCalcMatrix = true;
    mComplex = false;
    mHaveRot = false;
    mHaveScale = false;
    mTransX1 = mTransY1 = 0;
    mTransX2 = mTransY2 = 0;
    mScaleX = mScaleY = 1;
    mRot = 0;
}

void Transform2D::Translate(float x, float y) {
    if (mComplex) {
        mMatrix.Translate(x, y);
        return;
    }
    mNeedCalcMatrix = true;
    if (mHaveRot || mHaveScale) {
        mTransX2 += x;
        mTransY2 += y;
    } else {
        mTransX1 += x;
        mTransY1 += y;
    }
}

void Transform2D::RotateRad(float angle) {
    if (!mComplex) {
        if (!mHaveScale) {
            mNeedCalcMatrix = true;
            mHaveRot = true;
            mRot += angle;
            return;
        }
        MakeComplex();
    }
    mMatrix.RotateRad(angle);
}

void Transform2D::RotateDeg(float degrees) {
    RotateRad(static_cast<float>(static_cast<double>(degrees) * 3.1415927410125732 / 180.0));
}

void Transform2D::Scale(float sx, float sy) {
    // Only a scale of an unrotated, untranslated image, or a pure left-right mirror, stays simple.
    bool simple =
        !mComplex && !mHaveRot && mTransX1 == 0 && mTransY1 == 0 && sy >= 0 && (sx >= 0 || sx * mScaleX == -1.0f);
    // With mScaleX at 1, sx = -1 stays simple, while sx = -2 gives -2 and goes to the matrix.
    if (simple) {
        mNeedCalcMatrix = true;
        mHaveScale = true;
        mScaleX *= sx;
        mScaleY *= sy;
        return;
    }
    MakeComplex();
    mMatrix.Scale(sx, sy);
}

void Transform2D::MakeComplex() {
    if (mComplex)
        return;
    // No edit sets mNeedCalcMatrix once this is true, so the rebuild below is the last before
    // Reset; another would drop edits made in the matrix itself.
    mComplex = true;
    CalcMatrix();
}

void Transform2D::CalcMatrix() {
    if (!mNeedCalcMatrix)
        return;
    mNeedCalcMatrix = false;
    mMatrix.LoadIdentity();
    mMatrix.m02 = mTransX1;
    mMatrix.m12 = mTransY1;
    mMatrix.m22 = 1;
    // Scale and rotation are never both set here, since either one following the other goes
    // complex.
    if (mHaveScale) {
        mMatrix.m00 = mScaleX;
        mMatrix.m11 = mScaleY;
    } else if (mHaveRot) {
        mMatrix.RotateRad(mRot);
    }
    if (mTransX2 != 0 || mTransY2 != 0)
        mMatrix.Translate(mTransX2, mTransY2);
}

const Matrix3& Transform2D::GetMatrix() {
    CalcMatrix();
    return mMatrix;
}

} // namespace Kavo
