#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "kavo/graphics/anim_info.h"
#include "kavo/graphics/color.h"
#include "kavo/graphics/draw_mode.h"
#include "kavo/graphics/draw_types.h"
#include "kavo/graphics/matrix3.h"
#include "kavo/graphics/rect.h"

namespace Kavo {

// The abstract image: everything that is drawn, and everything drawn into. Holds the path, the size,
// the cell grid with optional animation information, and the seventeen drawing operations through
// which the drawing context draws into it. Most operations do nothing here; the outline and the span
// fill are built on the rectangle fill.
class Image {
public:
    bool mDrawn = false; // set by every blit that uses the image as its source
    std::string mFilePath;
    int mWidth = 0;
    int mHeight = 0;
    int mNumRows = 1;
    int mNumCols = 1;
    std::unique_ptr<AnimInfo> mAnimInfo;

    Image() = default;
    Image(const Image& other);
    Image& operator=(const Image&) = delete;
    virtual ~Image() = default;

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    int GetCelWidth() const { return mWidth / mNumCols; }
    int GetCelHeight() const { return mHeight / mNumRows; }
    Rect GetCelRect(int column, int row) const;
    void CopyAttributes(const Image& other);

    // Only a surface image in 3D mode fills polygons; `unused` is read by no implementation.
    virtual bool PolyFill(const Point* vertices, int count, const Rect& clip, const Color& color, int drawMode,
                          int offsetX, int offsetY, int unused);
    virtual void FillRect(const Rect& rect, const Color& color, int drawMode);
    // Outline covering x .. x + w and y .. y + h inclusive.
    virtual void DrawRect(const Rect& rect, const Color& color, int drawMode);
    virtual void ClearRect(const Rect& rect);
    virtual void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode);
    virtual void DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode);
    virtual void FillScanLines(const Span* spans, int count, const Color& color, int drawMode);
    virtual void FillScanLinesWithCoverage(const Span* spans, int count, const Color& color, int drawMode,
                                           const uint8_t* coverage, int coverX, int coverY, int coverWidth,
                                           int coverHeight);
    // Integer blits take no clip rectangle: the caller clips position and source rectangle.
    virtual void Blt(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode);
    virtual void BltF(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                      int drawMode);
    virtual void BltRotated(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                            int drawMode, double angle, float centerX, float centerY);
    virtual void StretchBlt(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip, const Color& color,
                            int drawMode, bool fastStretch);
    virtual void BltMatrix(Image* src, float x, float y, const Matrix3& matrix, const Rect& clip, const Color& color,
                           int drawMode, const Rect& srcRect, bool blend);
    virtual void BltTrianglesTex(Image* texture, const TriVertex (*triangles)[3], int count, const Rect& clip,
                                 const Color& color, int drawMode, float offsetX, float offsetY, bool blend);
    virtual void BltMirror(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode);
    virtual void StretchBltMirror(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                                  const Color& color, int drawMode, bool fastStretch);
};

} // namespace Kavo
