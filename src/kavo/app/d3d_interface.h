#pragma once
// The Direct3D 7 drawing path of the display. Not built yet: attaching always
// fails, so the display's 3D flag stays off, and a drawing call that reaches
// here records a 3D failure that turns 3D off at the next present.
#include <list>
#include <string>

#include "kavo/graphics/color.h"
#include "kavo/graphics/draw_types.h"
#include "kavo/graphics/matrix3.h"
#include "kavo/graphics/rect.h"

namespace Kavo {

class DDInterface;
class Image;
class MemoryImage;

class D3DInterface {
public:
    explicit D3DInterface(DDInterface* display) : mDDInterface(display) {}
    virtual ~D3DInterface() = default;
    D3DInterface(const D3DInterface&) = delete;
    D3DInterface& operator=(const D3DInterface&) = delete;

    // Starts Direct3D on the display's draw surface; false (with the display's last 3D error set) when
    // it cannot.
    virtual bool Attach();
    void Cleanup() {}
    void EndScene() {}
    // No textures are ever made, so there is nothing to drop.
    void DropImageTextures(MemoryImage*) {}

    virtual void FillRect(const Rect& rect, const Color& color, int drawMode);
    virtual void FillPoly(const Point* points, int count, const Rect& clip, const Color& color, int drawMode, int tx,
                          int ty);
    virtual void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode);
    virtual void Blt(Image* src, float x, float y, const Rect& srcRect, const Color& color, int drawMode,
                     bool linear);
    virtual void BltMirror(Image* src, float x, float y, const Rect& srcRect, const Color& color, int drawMode,
                           bool linear);
    virtual void BltClipF(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                          int drawMode);
    virtual void BltTransformed(Image* src, const Rect& clip, const Color& color, int drawMode, const Rect& srcRect,
                                const Matrix3& matrix, bool linear, float x, float y, bool centred);
    virtual void BltRotated(Image* src, float x, float y, const Rect& clip, const Color& color, int drawMode,
                            double angle, float centerX, float centerY, const Rect& srcRect);
    virtual void StretchBlt(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                            const Color& color, int drawMode, bool fastStretch, bool mirror);
    virtual void DrawTrianglesTex(const TriVertex (*triangles)[3], int count, const Color& color, int drawMode,
                                  Image* src, float tx, float ty, bool linear);

    DDInterface* mDDInterface;
    // Transforms pushed by a transformed draw in progress; empty otherwise.
    std::list<Matrix3> mTransformStack;

private:
    void NotBuilt(const char* call);
};

} // namespace Kavo
