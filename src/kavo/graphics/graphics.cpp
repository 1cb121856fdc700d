/*
 * Implements the drawing context: it turns caller coordinates into destination coordinates, limits
 * them to the clip rectangle, and hands the result to the destination image or the font. The
 * inherited GraphicsState holds what the operations share, so a call's result depends on the
 * translation, clip, colour, scale and mode set before it. Operations whose destination call takes
 * no clip rectangle are cut here first; the stretched, rotated, matrix and triangle ones pass the
 * clip on. Convenience overloads funnel into a few part-drawing methods, and DrawImageTransformed
 * chooses among those according to the transform. Temporary state changes are undone either
 * through the saved-state stack or by working on a copied context.
 */
#include "kavo/graphics/graphics.h"

#include <cmath>
#include <utility>

#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/font.h"
#include "kavo/graphics/image.h"

namespace Kavo {
namespace {

// The destination of contexts made without one: 0 x 0, every drawing operation does nothing.
Image& PlaceholderImage() {
    // One instance, built on first use, serves every context made without a destination.
    static Image placeholder;
    return placeholder;
}

// Narrows a line to low <= a <= high - 1 along one axis (`a`), moving `b` along with it; false when
// nothing of the line is inside. The end points come out ordered along that axis.
bool ClipLineAxis(double& a1, double& b1, double& a2, double& b2, double low, double high) {
    // The swap moves both coordinates of an end point together, so the line stays the same and the
    // tests below need only look at a1 for the low bound and a2 for the high one.
    if (a1 > a2) {
        std::swap(a1, a2);
        std::swap(b1, b2);
    }
    // Past the inner test a1 < low <= a2 holds, so the division cannot be by zero. With (0,
    // 0)-(10, 20) and low 5, b1 becomes 0 + 5 * 20 / 10 = 10 and a1 becomes 5.
    if (low > a1) {
        if (low > a2)
            return false;
        b1 += (low - a1) * (b2 - b1) / (a2 - a1);
        a1 = low;
    }
    // The high bound is exclusive, hence the cut at high - 1. Continuing the example with high 8:
    // last is 7, b2 becomes 20 + (7 - 10) * (20 - 10) / (10 - 5) = 14, and the line ends at (7,
    // 14).
    if (a2 >= high) {
        if (high <= a1)
            return false;
        double last = high - 1;
        b2 += (last - a2) * (b2 - b1) / (a2 - a1);
        a2 = last;
    }
    return true;
}

} // namespace

// Leaves mDestImage non-null in both cases, which is why the drawing methods use it without a
// check. With a placeholder the clip is empty and mIs3D keeps its default of false.
Graphics::Graphics(Image* destImage) {
    if (destImage == nullptr) {
        mDestImage = &PlaceholderImage();
        mClipRect = Rect(0, 0, 0, 0);
        return;
    }
    mDestImage = destImage;
    mClipRect = Rect(0, 0, destImage->GetWidth(), destImage->GetHeight());
    mIs3D = DDImage::Check3DImage(destImage);
}

// Only the base part is copied, so mStateStack starts empty: PopState on the copy does nothing
// until the copy has pushed a state of its own.
Graphics::Graphics(const Graphics& other) : GraphicsState(other) {}

Graphics* Graphics::Create() const { return new Graphics(*this); }

// The cast slices off the stack itself and saves just the GraphicsState part. The destination and
// font are saved as plain pointers, so they must still exist when the state is restored.
void Graphics::PushState() { mStateStack.push_back(static_cast<const GraphicsState&>(*this)); }

void Graphics::PopState() {
    if (mStateStack.empty())
        return;
    // The copy has to come before pop_back, which destroys the element that back() refers to.
    CopyState(mStateStack.back());
    mStateStack.pop_back();
}

// Replaces the previous scale rather than multiplying into it, unlike Translate, which
// accumulates. DrawImagePart is where the scale takes effect; fills, lines and stretched draws
// ignore it. The origin is compared with already translated positions, so it is given in
// destination coordinates.
void Graphics::SetScale(float scaleX, float scaleY, float origX, float origY) {
    mScaleX = scaleX;
    mScaleY = scaleY;
    mScaleOrigX = origX;
    mScaleOrigY = origY;
}

void Graphics::Translate(int x, int y) {
    mTransX += static_cast<float>(x);
    mTransY += static_cast<float>(y);
}

// Can only narrow the clip. To widen it again, use PopState after an earlier PushState, or
// ClearClipRect, which also drops any clip set by the caller.
void Graphics::ClipRect(int x, int y, int width, int height) {
    mClipRect = mClipRect.Intersection(Rect(TransX(x), TransY(y), width, height));
}

void Graphics::ClearClipRect() { mClipRect = Rect(0, 0, mDestImage->GetWidth(), mDestImage->GetHeight()); }

void Graphics::FillRect(int x, int y, int width, int height) {
    if (mColor.mAlpha == 0)
        return;
    // The clip is applied here because the destination's FillRect is given no clip rectangle.
    Rect rect = Rect(TransX(x), TransY(y), width, height).Intersection(mClipRect);
    mDestImage->FillRect(rect, mColor, mDrawMode);
}

void Graphics::DrawRect(int x, int y, int width, int height) {
    if (mColor.mAlpha == 0)
        return;
    // The extra 1 reflects that a width of 10 touches 11 columns, x to x + 10. Only when this full
    // outline lies inside the clip can it go to the destination in one call, as that call takes no
    // clip.
    Rect outline(TransX(x), TransY(y), width + 1, height + 1);
    const Rect& c = mClipRect;
    if (outline.mX >= c.mX && outline.mY >= c.mY && outline.mX + outline.mWidth <= c.mX + c.mWidth &&
        outline.mY + outline.mHeight <= c.mY + c.mHeight) {
        mDestImage->DrawRect(Rect(outline.mX, outline.mY, width, height), mColor, mDrawMode);
        return;
    }
    // Partly clipped outlines are built from four fills, which clip themselves. They take the
    // untranslated x and y because FillRect adds the translation. The sides skip the top and
    // bottom rows so that corners are not blended twice: width 4, height 3 gives 5 + 5 + 2 + 2 =
    // 14 pixels, the exact border of a 5 x 4 block.
    FillRect(x, y, width + 1, 1);
    FillRect(x, y + height, width + 1, 1);
    FillRect(x, y + 1, 1, height - 1);
    FillRect(x + width, y + 1, 1, height - 1);
}

void Graphics::DrawLine(int x1, int y1, int x2, int y2) {
    // The translation is added without truncation, so a fractional part survives into the clipping
    // and the destination's DrawLine.
    double ax = static_cast<double>(static_cast<float>(x1) + mTransX);
    double ay = static_cast<double>(static_cast<float>(y1) + mTransY);
    double bx = static_cast<double>(static_cast<float>(x2) + mTransX);
    double by = static_cast<double>(static_cast<float>(y2) + mTransY);
    if (!ClipLine(ax, ay, bx, by))
        return;
    mDestImage->DrawLine(ax, ay, bx, by, mColor, mDrawMode);
}

// The second pass works on the line already narrowed in x, with the roles of the axes exchanged.
// The end points may come back swapped, and may have been changed even when the result is false.
bool Graphics::ClipLine(double& x1, double& y1, double& x2, double& y2) const {
    return ClipLineAxis(x1, y1, x2, y2, mClipRect.mX, mClipRect.mX + mClipRect.mWidth) &&
           ClipLineAxis(y1, x1, y2, x2, mClipRect.mY, mClipRect.mY + mClipRect.mHeight);
}

void Graphics::DrawString(const std::wstring& text, int x, int y) {
    // Without a font the call draws nothing.
    if (mFont == nullptr)
        return;
    mFont->DrawString(this, x, y, text, mColor, mClipRect);
}

void Graphics::DrawImage(Image* image, int x, int y) {
    DrawImagePart(image, x, y, Rect(0, 0, image->GetWidth(), image->GetHeight()));
}

void Graphics::DrawImagePart(Image* image, int x, int y, const Rect& srcRect) {
    // A source part reaching past the image's right or bottom edge is refused whole, not trimmed.
    if (srcRect.mX + srcRect.mWidth > image->GetWidth() || srcRect.mY + srcRect.mHeight > image->GetHeight())
        return;
    if (mScaleX != 1 || mScaleY != 1) {
        DrawImageScaledPart(image, x, y, srcRect);
        return;
    }
    int destX = TransX(x);
    int destY = TransY(y);
    Rect dest = Rect(destX, destY, srcRect.mWidth, srcRect.mHeight).Intersection(mClipRect);
    if (dest.mWidth < 1 || dest.mHeight < 1)
        return;
    // The source moves by as much as clipping moved the destination. With destX -5, a clip
    // starting at 0 and a source at 10 of width 20, dest starts at 0 with width 15, and the source
    // starts at 10 + 0 + 5 = 15.
    Rect src(srcRect.mX + dest.mX - destX, srcRect.mY + dest.mY - destY, dest.mWidth, dest.mHeight);
    mDestImage->Blt(image, dest.mX, dest.mY, src, ImageColor(), mDrawMode);
}

// The destination stretches the source about the scale origin and clips.
void Graphics::DrawImageScaledPart(Image* image, int x, int y, const Rect& srcRect) {
    int destX = TransX(x);
    int destY = TransY(y);
    // Sizes round up so a partly covered last pixel is kept: 5 pixels at scale 1.5 give 8.
    // Positions round down around the origin: destX 13 with origin 10 gives floor(1.5 * 3) + 10 =
    // 14.
    int width = static_cast<int>(std::ceil(mScaleX * static_cast<float>(srcRect.mWidth)));
    int height = static_cast<int>(std::ceil(mScaleY * static_cast<float>(srcRect.mHeight)));
    int scaledX = static_cast<int>(std::floor(mScaleX * (static_cast<float>(destX) - mScaleOrigX)) + mScaleOrigX);
    int scaledY = static_cast<int>(std::floor(mScaleY * (static_cast<float>(destY) - mScaleOrigY)) + mScaleOrigY);
    mDestImage->StretchBlt(image, Rect(scaledX, scaledY, width, height), srcRect, mClipRect, ImageColor(), mDrawMode,
                           mFastStretch);
}

void Graphics::DrawImagePartMirror(Image* image, int x, int y, const Rect& srcRect, bool mirror) {
    if (!mirror) {
        DrawImagePart(image, x, y, srcRect);
        return;
    }
    if (srcRect.mX + srcRect.mWidth > image->GetWidth() || srcRect.mY + srcRect.mHeight > image->GetHeight())
        return;
    int destX = TransX(x);
    int destY = TransY(y);
    // Since the image is flipped, losing columns on the left must shorten the source at its right
    // end. With destX -5, clip start 0 and a source at 0 of width 20, dest has width 15 and the
    // source starts at 0 + (20 - 15) - 5 = 0, leaving out columns 15 to 19.
    Rect dest = Rect(destX, destY, srcRect.mWidth, srcRect.mHeight).Intersection(mClipRect);
    if (dest.mWidth < 1 || dest.mHeight < 1)
        return;
    // Columns clipped off on the left are the source's rightmost ones.
    Rect src(srcRect.mX + (srcRect.mWidth - dest.mWidth) - (dest.mX - destX), srcRect.mY + dest.mY - destY, dest.mWidth,
             dest.mHeight);
    mDestImage->BltMirror(image, dest.mX, dest.mY, src, ImageColor(), mDrawMode);
}

void Graphics::DrawImageStretched(Image* image, int x, int y, int width, int height) {
    DrawImageStretchedPart(image, Rect(x, y, width, height), Rect(0, 0, image->GetWidth(), image->GetHeight()));
}

void Graphics::DrawImageStretchedPart(Image* image, const Rect& destRect, const Rect& srcRect) {
    Rect dest(TransX(destRect.mX), TransY(destRect.mY), destRect.mWidth, destRect.mHeight);
    // The destination rectangle is passed uncut beside the clip, because shrinking it here would
    // change the stretch ratio.
    mDestImage->StretchBlt(image, dest, srcRect, mClipRect, ImageColor(), mDrawMode, mFastStretch);
}

void Graphics::DrawImageStretchedPartMirror(Image* image, const Rect& destRect, const Rect& srcRect, bool mirror) {
    if (!mirror) {
        DrawImageStretchedPart(image, destRect, srcRect);
        return;
    }
    Rect dest(TransX(destRect.mX), TransY(destRect.mY), destRect.mWidth, destRect.mHeight);
    mDestImage->StretchBltMirror(image, dest, srcRect, mClipRect, ImageColor(), mDrawMode, mFastStretch);
}

void Graphics::DrawImageF(Image* image, float x, float y) {
    DrawImagePartF(image, x, y, Rect(0, 0, image->GetWidth(), image->GetHeight()));
}

void Graphics::DrawImagePartF(Image* image, float x, float y, const Rect& srcRect) {
    // The position keeps its fraction, so the clip goes to the destination instead of being
    // applied here in whole pixels.
    mDestImage->BltF(image, x + mTransX, y + mTransY, srcRect, mClipRect, ImageColor(), mDrawMode);
}

void Graphics::DrawImageRotated(Image* image, int x, int y, double angle, const Rect* srcRect) {
    // The centre is relative to the source rectangle's top left corner, not the image's, and
    // integer halving rounds down: a width of 5 gives 2.
    int centerX = srcRect ? srcRect->mWidth / 2 : image->GetWidth() / 2;
    int centerY = srcRect ? srcRect->mHeight / 2 : image->GetHeight() / 2;
    DrawImageRotatedAbout(image, x, y, angle, centerX, centerY, srcRect);
}

void Graphics::DrawImageRotatedAbout(Image* image, int x, int y, double angle, int centerX, int centerY,
                                     const Rect* srcRect) {
    DrawImageRotatedF(image, static_cast<float>(x), static_cast<float>(y), angle, static_cast<float>(centerX),
                      static_cast<float>(centerY), srcRect);
}

void Graphics::DrawImageRotatedF(Image* image, float x, float y, double angle, float centerX, float centerY,
                                 const Rect* srcRect) {
    Rect src = srcRect ? *srcRect : Rect(0, 0, image->GetWidth(), image->GetHeight());
    mDestImage->BltRotated(image, x + mTransX, y + mTransY, src, mClipRect, ImageColor(), mDrawMode, angle, centerX,
                           centerY);
}

void Graphics::DrawImageMatrix(Image* image, const Matrix3& matrix, const Rect& srcRect, float x, float y) {
    mDestImage->BltMatrix(image, x + mTransX, y + mTransY, matrix, mClipRect, ImageColor(), mDrawMode, srcRect,
                          mLinearBlend);
}

void Graphics::DrawImageTransformed(Image* image, const Transform2D& transform, const Rect& srcRect, float x, float y,
                                    bool floatPosition) {
    // Complex transforms need the matrix. On the 3D screen simple ones take it too when the
    // position is fractional; otherwise the cheaper cases below apply.
    if (transform.mComplex || (mIs3D && floatPosition)) {
        Transform2D matrixForm = transform; // building the matrix updates the transform's cache
        DrawImageMatrix(image, matrixForm.GetMatrix(), srcRect, x, y);
        return;
    }
    float halfW = static_cast<float>(srcRect.mWidth) / 2;
    float halfH = static_cast<float>(srcRect.mHeight) / 2;
    const float beforeX = transform.mTransX1;
    const float beforeY = transform.mTransY1;
    const float afterX = transform.mTransX2;
    const float afterY = transform.mTransY2;

    // The shift made before the rotation moves the pivot within the source, and the top left
    // corner is placed so that the pivot lands on x + afterX. With width 20, beforeX 4, x 100 and
    // afterX 0, the pivot is 6 and posX 94.5; truncated to 94, plus 6, that is 100 again.
    if (transform.mHaveRot) {
        float centerX = halfW - beforeX;
        float centerY = halfH - beforeY;
        float posX = x + afterX - centerX + 0.5f;
        float posY = y + afterY - centerY + 0.5f;
        if (floatPosition)
            DrawImageRotatedF(image, posX, posY, transform.mRot, centerX, centerY, &srcRect);
        else
            DrawImageRotatedAbout(image, static_cast<int>(posX), static_cast<int>(posY), transform.mRot,
                                  static_cast<int>(centerX), static_cast<int>(centerY), &srcRect);
    } else if (transform.mHaveScale) {
        // A plain horizontal flip keeps the size, so it uses the mirrored blit and needs no
        // stretching.
        if (transform.mScaleX == -1 && transform.mScaleY == 1) {
            DrawImagePartMirror(image, static_cast<int>(x + beforeX + afterX - halfW + 0.5f),
                                static_cast<int>(y + beforeY + afterY - halfH + 0.5f), srcRect, true);
            return;
        }
        // Working with scaled halves keeps the result centred: width 20 at scale 1.5 and x 100
        // gives scaledW 15, so dest runs from 85 with width 30.
        float scaledW = halfW * transform.mScaleX;
        float scaledH = halfH * transform.mScaleY;
        Rect dest(static_cast<int>(x + afterX - scaledW), static_cast<int>(y + afterY - scaledH),
                  static_cast<int>(2 * scaledW), static_cast<int>(2 * scaledH));
        DrawImageStretchedPartMirror(image, dest, srcRect, transform.mScaleX == -1);
    } else {
        // With neither rotation nor scale the two shifts simply add up. The 0.5 makes the later
        // truncation round positive positions to the nearest pixel.
        float posX = x + beforeX + afterX - halfW + 0.5f;
        float posY = y + beforeY + afterY - halfH + 0.5f;
        if (floatPosition)
            DrawImagePartF(image, posX, posY, srcRect);
        else
            DrawImagePart(image, static_cast<int>(posX), static_cast<int>(posY), srcRect);
    }
}

void Graphics::DrawImageTransform(Image* image, const Transform2D& transform, float x, float y) {
    DrawImageTransformed(image, transform, Rect(0, 0, image->GetWidth(), image->GetHeight()), x, y, false);
}

void Graphics::DrawImageTransformF(Image* image, const Transform2D& transform, float x, float y) {
    DrawImageTransformed(image, transform, Rect(0, 0, image->GetWidth(), image->GetHeight()), x, y, true);
}

void Graphics::DrawImagePartTransform(Image* image, const Transform2D& transform, const Rect& srcRect, float x,
                                      float y) {
    DrawImageTransformed(image, transform, srcRect, x, y, false);
}

void Graphics::DrawTrianglesTex(Image* texture, const TriVertex (*triangles)[3], int count) {
    mDestImage->BltTrianglesTex(texture, triangles, count, mClipRect, ImageColor(), mDrawMode, mTransX, mTransY,
                                mLinearBlend);
}

void Graphics::DrawImageBox(const Rect& destRect, Image* image) {
    // The argument order flips here: DrawImageBoxPart takes the source first. Both are Rect, so
    // the compiler would not notice a mix-up.
    DrawImageBoxPart(Rect(0, 0, image->GetWidth(), image->GetHeight()), destRect, image);
}

void Graphics::DrawImageBoxPart(const Rect& src, const Rect& dest, Image* image) {
    // Beyond this test midW and midH are at least 1, which the divisions for the tile counts rely
    // on. A width of 10 splits into 3, 4, 3; a width of 1 or 2 has no corners and is all middle.
    if (src.mWidth <= 0 || src.mHeight <= 0)
        return;
    const int cornerW = src.mWidth / 3;
    const int cornerH = src.mHeight / 3;
    const int midW = src.mWidth - 2 * cornerW;
    const int midH = src.mHeight - 2 * cornerH;
    const int rightX = dest.mX + dest.mWidth - cornerW;
    const int bottomY = dest.mY + dest.mHeight - cornerH;
    const int srcRightX = src.mX + src.mWidth - cornerW;
    const int srcBottomY = src.mY + src.mHeight - cornerH;

    DrawImagePart(image, dest.mX, dest.mY, Rect(src.mX, src.mY, cornerW, cornerH));
    DrawImagePart(image, rightX, dest.mY, Rect(srcRightX, src.mY, cornerW, cornerH));
    DrawImagePart(image, dest.mX, bottomY, Rect(src.mX, srcBottomY, cornerW, cornerH));
    DrawImagePart(image, rightX, bottomY, Rect(srcRightX, srcBottomY, cornerW, cornerH));

    // Rounded up so the tiles cover the whole gap: a destination 48 wide with a source 10 wide
    // gives 42 / 4 = 10.5, so 11 tiles, the last cut by the clip. When the corners leave no gap
    // the count is not positive and the loops do not run.
    const int tilesX = static_cast<int>(std::ceil(static_cast<double>(dest.mWidth - 2 * cornerW) / midW));
    const int tilesY = static_cast<int>(std::ceil(static_cast<double>(dest.mHeight - 2 * cornerH) / midH));
    {
        // The narrower clip lives in a copied context that ends with the block, so this context's
        // own clip is untouched. Here it confines the top and bottom edges to the span between the
        // corners.
        Graphics g(*this);
        g.ClipRect(dest.mX + cornerW, dest.mY, dest.mWidth - 2 * cornerW, dest.mHeight);
        for (int i = 0; i < tilesX; ++i) {
            int x = dest.mX + cornerW + i * midW;
            g.DrawImagePart(image, x, dest.mY, Rect(src.mX + cornerW, src.mY, midW, cornerH));
            g.DrawImagePart(image, x, bottomY, Rect(src.mX + cornerW, srcBottomY, midW, cornerH));
        }
    }
    {
        // Starts again from the unnarrowed clip of this context; reusing the previous copy would
        // exclude the side columns.
        Graphics g(*this);
        g.ClipRect(dest.mX, dest.mY + cornerH, dest.mWidth, dest.mHeight - 2 * cornerH);
        for (int j = 0; j < tilesY; ++j) {
            int y = dest.mY + cornerH + j * midH;
            g.DrawImagePart(image, dest.mX, y, Rect(src.mX, src.mY + cornerH, cornerW, midH));
            g.DrawImagePart(image, rightX, y, Rect(srcRightX, src.mY + cornerH, cornerW, midH));
        }
    }
    {
        Graphics g(*this);
        // Clipped on both axes, so that partial tiles in the last row and column do not run over
        // the edges already drawn.
        g.ClipRect(dest.mX + cornerW, dest.mY + cornerH, dest.mWidth - 2 * cornerW, dest.mHeight - 2 * cornerH);
        for (int j = 0; j < tilesY; ++j)
            for (int i = 0; i < tilesX; ++i)
                g.DrawImagePart(image, dest.mX + cornerW + i * midW, dest.mY + cornerH + j * midH,
                                Rect(src.mX + cornerW, src.mY + cornerH, midW, midH));
    }
}

} // namespace Kavo
