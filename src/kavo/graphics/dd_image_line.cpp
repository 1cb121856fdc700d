// The surface image's line loops: the frame around the lines of surface_line, and the road of
// the straight ones.
#include <algorithm>

#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/surface_line.h"

namespace Kavo {

namespace {

using LineLoop = void (*)(const SurfaceCanvas&, double, double, double, double, const Color&);

// One line loop between a lock and an unlock of its own.
void DrawLocked(DDImage& image, LineLoop loop, double x1, double y1, double x2, double y2, const Color& color) {
    DDImage::LockedSurface lock(image);
    if (lock)
        loop(lock.Canvas(), x1, y1, x2, y2, color);
}

} // namespace

void DDImage::NormalDrawLine(double x1, double y1, double x2, double y2, const Color& color) {
    if (!mVideoOnly)
        DrawLocked(*this, DrawSurfaceLineNormal, x1, y1, x2, y2, color);
}

void DDImage::AdditiveDrawLine(double x1, double y1, double x2, double y2, const Color& color) {
    if (!mVideoOnly)
        DrawLocked(*this, DrawSurfaceLineAdditive, x1, y1, x2, y2, color);
}

void DDImage::NormalDrawLineAA(double x1, double y1, double x2, double y2, const Color& color) {
    // Unlike the one-pixel lines, drawn on a video-only image all the same.
    DrawLocked(*this, DrawSurfaceLineAA, x1, y1, x2, y2, color);
}

void DDImage::AdditiveDrawLineAA(double, double, double, double, const Color&) {
    // No additive anti-aliased line, as on the memory image.
}

void DDImage::SurfaceDrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode,
                              bool antiAliased) {
    // The caller keeps the end points in the image; far ones (or no numbers) draw nothing.
    auto near = [](double v) { return v > -1.0e9 && v < 1.0e9; };
    if (!near(x1) || !near(y1) || !near(x2) || !near(y2))
        return;
    const double minX = std::min(x1, x2), maxX = std::max(x1, x2);
    const double minY = std::min(y1, y2), maxY = std::max(y1, y2);
    if (y1 == y2 || x1 == x2) {
        const Rect rect = y1 == y2 ? Rect(int(minX), int(y1), int(maxX) - int(minX) + 1, int(y2 - y1 + 1.0))
                                   : Rect(int(x1), int(minY), int(x2 - x1 + 1.0), int(maxY) - int(minY) + 1);
        const Rect inside = rect.Intersection(Rect(0, 0, mWidth, mHeight));
        if (inside.mWidth > 0 && inside.mHeight > 0)
            FillRect(inside, color, drawMode);
        return;
    }
    CommitBits();
    if (drawMode == DRAWMODE_NORMAL)
        antiAliased ? NormalDrawLineAA(x1, y1, x2, y2, color) : NormalDrawLine(x1, y1, x2, y2, color);
    else if (drawMode == DRAWMODE_ADDITIVE)
        antiAliased ? AdditiveDrawLineAA(x1, y1, x2, y2, color) : AdditiveDrawLine(x1, y1, x2, y2, color);
    EndSurfaceDraw();
}

} // namespace Kavo
