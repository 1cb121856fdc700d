// One-pixel lines straight into the locked surface: Bresenham's midpoint rule
// set up from double end points, with a normal and an additive pixel blend.
#include "kavo/graphics/surface_line.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "kavo/graphics/fixed_point.h"
#include "kavo/graphics/surface_pixels.h"

namespace Kavo {

namespace {

// Stores a colour converted once to the surface's layout.
struct StoreBlend {
    uint32_t mPixel;
    template <typename Pixel>
    void operator()(Pixel& d) const {
        d = Pixel(mPixel);
    }
};

// The colour, premultiplied by its alpha, over the destination kept by 256 - alpha.
struct TranslucentBlend {
    uint32_t mPixel;
    // At zero alpha this is 256, and each masked channel then comes back unchanged.
    uint32_t mKeep;
    uint32_t mMask[3];
    template <typename Pixel>
    void operator()(Pixel& d) const {
        uint32_t out = mPixel;
        // Each product is masked before it is added, so the fraction left by the shift cannot
        // spill into the channel below.
        for (uint32_t m : mMask)
            out += (((d & m) * mKeep + (m >> 1)) >> 8) & m;
        d = Pixel(out);
    }
};

// Adds through the display's tables. It holds the canvas by reference, so it must not outlive it,
// and all three tables must be present because every pixel reads each of them.
struct AdditiveBlend {
    const SurfaceCanvas& mCanvas;
    int mAdd[3];
    template <typename Pixel>
    void operator()(Pixel& d) const {
        uint32_t out = 0;
        for (int c = 0; c < 3; ++c) {
            const int shift = mCanvas.mShift[c];
            // Both parts of the index are in channel units, so mAdd has to be scaled to the
            // channel's width beforehand; the sum then stays within the 2 * max + 1 entries.
            out |= uint32_t(mCanvas.mSaturate[c][mAdd[c] + int((d & mCanvas.Mask(c)) >> shift)]) << shift;
        }
        d = Pixel(out);
    }
};

// Walks the line and blends every pixel it passes. The end points lie in the surface.
template <typename Pixel, typename Blend>
void WalkLine(const SurfaceTarget& target, double x1, double y1, double x2, double y2, const Blend& blend) {
    // The box of the end points is kept to stop the walk, and exchanging the ends later does not
    // change it.
    const double minX = std::min(x1, x2), maxX = std::max(x1, x2);
    const double minY = std::min(y1, y2), maxY = std::max(y1, y2);
    const ptrdiff_t advance = target.mRowAdvance;
    double dx = x2 - x1, dy = y2 - y1;
    // Equal lengths take the other branch, and so does a single point, which draws its first pixel
    // and then finds the loop already finished.
    if (std::fabs(dx) > std::fabs(dy)) {
        // The ends are exchanged so that x only grows; dy changes sign with dx to keep the slope.
        if (dx < 0) {
            std::swap(x1, x2);
            std::swap(y1, y2);
            dx = -dx;
            dy = -dy;
        }
        // The row number and the row pointer must move together: the pointer addresses the pixel,
        // while the number serves the bounds test.
        int minorStep = 1;
        ptrdiff_t rowStep = advance;
        if (dy < 0) {
            dy = -dy;
            minorStep = -1;
            rowStep = -advance;
        }
        int y = int(y1);
        Pixel* row = reinterpret_cast<Pixel*>(target.mFirstPixel) + ptrdiff_t(y) * advance;
        blend(row[int(x1)]);
        int x = int(x1 + 1.0);
        // The error decides between a straight and a diagonal step. For dx = 8 and dy = 3 from a
        // whole y1, straight is 6, diagonal is -10 and e starts at -2; over the eight steps it
        // turns positive three times, which gives the three row changes.
        const int straight = int(2 * dy);
        const int diagonal = int(2 * (dy - dx));
        // The fraction of y1 shifts the starting error, so a line that begins low in its pixel
        // changes row sooner.
        int e = int(straight * (y1 - int(y1)) + int(2 * dy - dx));
        for (; double(x) <= x2; ++x) {
            if (e > 0) {
                e += diagonal;
                y += minorStep;
                row += rowStep;
                // Only a diagonal step can leave the box across the line, so the test sits here.
                // It returns before the blend, which keeps writes inside the end points' box and
                // so inside the surface.
                if (x < minX || y < minY || x > maxX || y > maxY)
                    return;
            } else {
                e += straight;
            }
            blend(row[x]);
        }
    } else {
        // The same walk with the axes exchanged: y only grows, and the column takes the minor step
        // in either direction.
        if (dy < 0) {
            std::swap(x1, x2);
            std::swap(y1, y2);
            dx = -dx;
            dy = -dy;
        }
        int minorStep = 1;
        if (dx < 0) {
            dx = -dx;
            minorStep = -1;
        }
        int x = int(x1);
        int y = int(y1);
        Pixel* row = reinterpret_cast<Pixel*>(target.mFirstPixel) + ptrdiff_t(y) * advance;
        blend(row[x]);
        y = int(y1 + 1.0);
        row = reinterpret_cast<Pixel*>(target.mFirstPixel) + ptrdiff_t(y) * advance;
        // For a vertical line straight is 0 and e starts at or below zero, so it never turns
        // positive and the column stays fixed.
        const int straight = int(2 * dx);
        const int diagonal = int(2 * (dx - dy));
        int e = int(straight * (x1 - int(x1)) + int(2 * dx - dy));
        for (; double(y) <= y2; ++y, row += advance) {
            if (e > 0) {
                e += diagonal;
                x += minorStep;
                if (x < minX || y < minY || x > maxX || y > maxY)
                    return;
            } else {
                e += straight;
            }
            blend(row[x]);
        }
    }
}

template <typename Blend>
void WalkLineAtDepth(const SurfaceTarget& target, double x1, double y1, double x2, double y2, const Blend& blend) {
    if (target.mBitsPerPixel == 16)
        WalkLine<uint16_t>(target, x1, y1, x2, y2, blend);
    else if (target.mBitsPerPixel == 32)
        WalkLine<uint32_t>(target, x1, y1, x2, y2, blend);
}

} // namespace

bool LineInsideCanvas(const SurfaceCanvas& canvas, double x1, double y1, double x2, double y2) {
    // Truncation toward zero keeps (-1, size) inside; NaN fails every comparison.
    const double width = double(canvas.mWidth), height = double(canvas.mHeight);
    // With a size of 640, 639.9 passes and truncates to 639, while 640.0 fails; -0.5 passes and
    // truncates to 0.
    auto inside = [](double v, double size) { return v > -1.0 && v < size; };
    return canvas.mTarget.mFirstPixel != nullptr && inside(x1, width) && inside(x2, width) && inside(y1, height) &&
           inside(y2, height);
}

void DrawSurfaceLineNormal(const SurfaceCanvas& canvas, double x1, double y1, double x2, double y2,
                           const Color& color) {
    if (!LineInsideCanvas(canvas, x1, y1, x2, y2))
        return;
    const SurfaceTarget& target = canvas.mTarget;
    const uint32_t masks[3] = {target.mRedMask, target.mGreenMask, target.mBlueMask};
    const uint32_t channels[3] = {Channel8(color.mRed), Channel8(color.mGreen), Channel8(color.mBlue)};
    const uint32_t alpha = Channel8(color.mAlpha);
    if (alpha == 255) {
        uint32_t pixel = 0;
        // A full channel of 255 on the mask 0x001F gives (7905 + 15) >> 8 = 30.
        for (int c = 0; c < 3; ++c)
            pixel |= ((channels[c] * masks[c] + (masks[c] >> 1)) >> 8) & masks[c];
        WalkLineAtDepth(target, x1, y1, x2, y2, StoreBlend{pixel});
    } else {
        TranslucentBlend blend{0, 256 - alpha, {masks[0], masks[1], masks[2]}};
        for (int c = 0; c < 3; ++c) {
            // The alpha is applied in 8 bits before packing: a channel of 200 at alpha 128 becomes
            // (25600 + 128) >> 8 = 100.
            const uint32_t scaled = (channels[c] * alpha + 128) >> 8;
            blend.mPixel += ((scaled * masks[c] + (masks[c] >> 1)) >> 8) & masks[c];
        }
        WalkLineAtDepth(target, x1, y1, x2, y2, blend);
    }
}

void DrawSurfaceLineAdditive(const SurfaceCanvas& canvas, double x1, double y1, double x2, double y2,
                             const Color& color) {
    if (!LineInsideCanvas(canvas, x1, y1, x2, y2) || canvas.mSaturate[0] == nullptr || canvas.mSaturate[1] == nullptr ||
        canvas.mSaturate[2] == nullptr)
        return;
    const int alpha = int(Channel8(color.mAlpha));
    // The scaling by alpha is done once here, so the walk itself only looks up sums.
    const AdditiveBlend blend{canvas,
                              {AdditiveChannel(int(Channel8(color.mRed)), alpha, canvas.mBits[0]),
                               AdditiveChannel(int(Channel8(color.mGreen)), alpha, canvas.mBits[1]),
                               AdditiveChannel(int(Channel8(color.mBlue)), alpha, canvas.mBits[2])}};
    WalkLineAtDepth(canvas.mTarget, x1, y1, x2, y2, blend);
}

} // namespace Kavo
