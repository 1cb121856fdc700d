#pragma once

#include <string>
#include <vector>

#include "kavo/graphics/color.h"
#include "kavo/graphics/draw_types.h"
#include "kavo/graphics/matrix3.h"
#include "kavo/graphics/rect.h"
#include "kavo/graphics/transform2d.h"

namespace Kavo {

class Font;
class Image;

// What a drawing context draws with: destination, translation, scale, clip, colour, font, draw mode
// and flags. Neither the destination nor the font is owned.
class GraphicsState {
public:
    Image* mDestImage = nullptr;
    float mTransX = 0;
    float mTransY = 0;
    float mScaleX = 1;
    float mScaleY = 1;
    float mScaleOrigX = 0;
    float mScaleOrigY = 0;
    Rect mClipRect;
    Color mColor;
    Font* mFont = nullptr;
    int mDrawMode = 0;
    bool mColorizeImages = false;    // when false, images are drawn with Color::White
    bool mFastStretch = false;       // scaled drawing takes the unfiltered stretch
    bool mWriteColoredString = true; // "^" escapes in strings are interpreted
    bool mLinearBlend = false;       // passed to matrix and triangle drawing
    bool mIs3D = false;              // the destination is the 3D screen

    void CopyState(const GraphicsState& other) { *this = other; }
};

// The drawing context. Each operation applies the translation, clips where the destination does not
// clip itself, picks the colour and ends in one operation of the destination image or of the font.
// Integer positions become trunc(position + translation); float positions get the translation added.
class Graphics : public GraphicsState {
public:
    // Without a destination the context draws into a 0 x 0 placeholder that draws nothing (measuring).
    explicit Graphics(Image* destImage = nullptr);
    // Copies the state, not the stack of saved states.
    Graphics(const Graphics& other);
    Graphics& operator=(const Graphics&) = delete;
    virtual ~Graphics() = default;

    // A new context copying this one; the caller deletes it.
    Graphics* Create() const;

    void PushState();
    // Restores the last pushed state; nothing when none is saved.
    void PopState();

    void SetFont(Font* font) { mFont = font; }
    Font* GetFont() const { return mFont; }
    void SetColor(const Color& color) { mColor = color; }
    const Color& GetColor() const { return mColor; }
    void SetDrawMode(int drawMode) { mDrawMode = drawMode; }
    int GetDrawMode() const { return mDrawMode; }
    void SetColorizeImages(bool colorize) { mColorizeImages = colorize; }
    bool GetColorizeImages() const { return mColorizeImages; }
    void SetFastStretch(bool fastStretch) { mFastStretch = fastStretch; }
    bool GetFastStretch() const { return mFastStretch; }
    void SetLinearBlend(bool linearBlend) { mLinearBlend = linearBlend; }
    bool GetLinearBlend() const { return mLinearBlend; }
    void SetScale(float scaleX, float scaleY, float origX, float origY);

    void Translate(int x, int y);
    // The clip becomes its intersection with the translated rectangle.
    void ClipRect(int x, int y, int width, int height);
    void ClipRect(const Rect& rect) { ClipRect(rect.mX, rect.mY, rect.mWidth, rect.mHeight); }
    // The clip becomes the whole destination.
    void ClearClipRect();
    const Rect& GetClipRect() const { return mClipRect; }

    void FillRect(int x, int y, int width, int height);
    void FillRect(const Rect& rect) { FillRect(rect.mX, rect.mY, rect.mWidth, rect.mHeight); }
    // Outline covering (width + 1) x (height + 1) pixels.
    void DrawRect(int x, int y, int width, int height);
    void DrawRect(const Rect& rect) { DrawRect(rect.mX, rect.mY, rect.mWidth, rect.mHeight); }
    void DrawLine(int x1, int y1, int x2, int y2);
    // Narrows the end points to the clip rectangle (its right and bottom bounds being the last
    // pixel); false when nothing of the line is inside.
    bool ClipLine(double& x1, double& y1, double& x2, double& y2) const;
    // `y` is the base line; the font applies the translation.
    void DrawString(const std::wstring& text, int x, int y);

    void DrawImage(Image* image, int x, int y);
    void DrawImagePart(Image* image, int x, int y, const Rect& srcRect);
    void DrawImagePartMirror(Image* image, int x, int y, const Rect& srcRect, bool mirror);
    void DrawImageStretched(Image* image, int x, int y, int width, int height);
    void DrawImageStretchedPart(Image* image, const Rect& destRect, const Rect& srcRect);
    void DrawImageStretchedPartMirror(Image* image, const Rect& destRect, const Rect& srcRect, bool mirror);
    void DrawImageF(Image* image, float x, float y);
    void DrawImagePartF(Image* image, float x, float y, const Rect& srcRect);
    // Rotation about the centre of the source rectangle (the whole image when null).
    void DrawImageRotated(Image* image, int x, int y, double angle, const Rect* srcRect = nullptr);
    void DrawImageRotatedAbout(Image* image, int x, int y, double angle, int centerX, int centerY,
                               const Rect* srcRect = nullptr);
    void DrawImageRotatedF(Image* image, float x, float y, double angle, float centerX, float centerY,
                           const Rect* srcRect = nullptr);
    void DrawImageMatrix(Image* image, const Matrix3& matrix, const Rect& srcRect, float x, float y);
    // (x, y) is where the centre of the source rectangle goes. A simple transform draws with the
    // plain, mirrored, stretched or rotated blit; a full matrix with the matrix blit.
    void DrawImageTransformed(Image* image, const Transform2D& transform, const Rect& srcRect, float x, float y,
                              bool floatPosition);
    void DrawImageTransform(Image* image, const Transform2D& transform, float x, float y);
    void DrawImageTransformF(Image* image, const Transform2D& transform, float x, float y);
    void DrawImagePartTransform(Image* image, const Transform2D& transform, const Rect& srcRect, float x, float y);
    void DrawTrianglesTex(Image* texture, const TriVertex (*triangles)[3], int count);
    // Nine-part box: corners once, edges and centre tiled.
    void DrawImageBox(const Rect& destRect, Image* image);
    void DrawImageBoxPart(const Rect& srcRect, const Rect& destRect, Image* image);

    // Writes text[start, start + count) with "^RRGGBB^" colour escapes ("^oldclr^" restores `oldColor`,
    // -1 meaning the current colour); justify 0 centres in `width`, 1 right-aligns. Returns the width.
    int WriteString(const std::wstring& text, int x, int y, int width = -1, int justify = -1, bool draw = true,
                    int start = 0, int count = -1, int oldColor = -1);
    // As WriteString with the end held at `limit`; -1 when nothing is left before it.
    int WriteStringClamped(const std::wstring& text, int x, int y, int width, int justify, bool draw, int start,
                           int count, int limit, int oldColor = -1);
    // Word-wraps the text into the rectangle's width; returns the height written. A line spacing of -1
    // means the font's.
    int WriteWordWrapped(const Rect& rect, const std::wstring& text, int lineSpacing = -1, int justify = -1,
                         int length = -1);
    int GetWordWrappedHeight(int width, const std::wstring& text, int lineSpacing = -1);

private:
    int TransX(int x) const { return static_cast<int>(static_cast<float>(x) + mTransX); }
    int TransY(int y) const { return static_cast<int>(static_cast<float>(y) + mTransY); }
    const Color& ImageColor() const { return mColorizeImages ? mColor : Color::White; }
    void DrawImageScaledPart(Image* image, int x, int y, const Rect& srcRect);
    void DrawPendingRun(std::wstring& run, int x, int y, bool draw, int& width);

    std::vector<GraphicsState> mStateStack;
};

} // namespace Kavo
