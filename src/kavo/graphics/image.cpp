/*
 * Supplies the base behaviour of an image: copying its attributes, finding a cell, and default
 * drawing operations. DrawRect and FillScanLines break their shapes into calls of the virtual
 * FillRect, so a subclass that overrides FillRect gets both. The other drawing operations ignore
 * their arguments.
 */
#include "kavo/graphics/image.h"

namespace Kavo {

// The animation information is cloned, so each image owns its own. mDrawn is not copied and starts
// out false.
Image::Image(const Image& other)
    : mFilePath(other.mFilePath),
      mWidth(other.mWidth),
      mHeight(other.mHeight),
      mNumRows(other.mNumRows),
      mNumCols(other.mNumCols),
      mAnimInfo(other.mAnimInfo ? std::make_unique<AnimInfo>(*other.mAnimInfo) : nullptr) {}

// Cell sizes are rounded down: a width of 100 in 3 columns gives cells 33 wide, the last starting
// at 66, and one pixel column belongs to none.
Rect Image::GetCelRect(int column, int row) const {
    int w = GetCelWidth();
    int h = GetCelHeight();
    return Rect(column * w, row * h, w, h);
}

// Path and size stay this image's own.
void Image::CopyAttributes(const Image& other) {
    mNumRows = other.mNumRows;
    mNumCols = other.mNumCols;
    mAnimInfo = other.mAnimInfo ? std::make_unique<AnimInfo>(*other.mAnimInfo) : nullptr;
}

bool Image::PolyFill(const Point*, int, const Rect&, const Color&, int, int, int, int) { return false; }

void Image::FillRect(const Rect&, const Color&, int) {}

void Image::DrawRect(const Rect& r, const Color& color, int drawMode) {
    FillRect(Rect(r.mX, r.mY, r.mWidth + 1, 1), color, drawMode);
    FillRect(Rect(r.mX, r.mY + r.mHeight, r.mWidth + 1, 1), color, drawMode);
    // The sides leave out the corner rows, so a translucent colour is not blended twice there.
    // With a height of 3 they cover y + 1 and y + 2.
    FillRect(Rect(r.mX, r.mY + 1, 1, r.mHeight - 1), color, drawMode);
    FillRect(Rect(r.mX + r.mWidth, r.mY + 1, 1, r.mHeight - 1), color, drawMode);
}

void Image::ClearRect(const Rect&) {}

void Image::DrawLine(double, double, double, double, const Color&, int) {}

void Image::DrawLineAA(double, double, double, double, const Color&, int) {}

void Image::FillScanLines(const Span* spans, int count, const Color& color, int drawMode) {
    for (int i = 0; i < count; ++i)
        FillRect(Rect(spans[i].mX, spans[i].mY, spans[i].mWidth, 1), color, drawMode);
}

void Image::FillScanLinesWithCoverage(const Span*, int, const Color&, int, const uint8_t*, int, int, int, int) {}

void Image::Blt(Image*, int, int, const Rect&, const Color&, int) {}

void Image::BltF(Image*, float, float, const Rect&, const Rect&, const Color&, int) {}

void Image::BltRotated(Image*, float, float, const Rect&, const Rect&, const Color&, int, double, float, float) {}

void Image::StretchBlt(Image*, const Rect&, const Rect&, const Rect&, const Color&, int, bool) {}

void Image::BltMatrix(Image*, float, float, const Matrix3&, const Rect&, const Color&, int, const Rect&, bool) {}

void Image::BltTrianglesTex(Image*, const TriVertex (*)[3], int, const Rect&, const Color&, int, float, float, bool) {}

void Image::BltMirror(Image*, int, int, const Rect&, const Color&, int) {}

void Image::StretchBltMirror(Image*, const Rect&, const Rect&, const Rect&, const Color&, int, bool) {}

} // namespace Kavo
