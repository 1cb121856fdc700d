// One-pixel lines straight into the locked surface: Bresenham's midpoint rule
// set up from double end points, with a normal and an additive pixel blend.
#include <cmath>
#include <utility>

#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/surface_channels.h"
#include "kavo/graphics/surface_pixels.h"

namespace Kavo {

namespace {

// Stores a colour converted once to the surface's layout.
struct StoreBlend {
    uint32_t mPixel;
    template <typename Pixel>
    void operator()(Pixel& d) const { d = Pixel(mPixel); }
};

// The colour, premultiplied by its alpha, over the destination kept by 256 - alpha.
struct TranslucentBlend {
    uint32_t mPixel;
    uint32_t mKeep;
    uint32_t mMask[3];
    template <typename Pixel>
    void operator()(Pixel& d) const
    {
        uint32_t out = mPixel;
        for (uint32_t m : mMask)
            out += (((d & m) * mKeep + (m >> 1)) >> 8) & m;
        d = Pixel(out);
    }
};

struct AdditiveBlend {
    SurfaceChannel mChannel[3];
    int mAdd[3];
    template <typename Pixel>
    void operator()(Pixel& d) const
    {
        uint32_t out = 0;
        for (int c = 0; c < 3; ++c) {
            const SurfaceChannel& ch = mChannel[c];
            out |= uint32_t(ch.mSaturate[mAdd[c] + int((d & ch.mMask) >> ch.mShift)]) << ch.mShift;
        }
        d = Pixel(out);
    }
};

// Walks the line and blends every pixel it passes. The end points lie in the surface.
template <typename Pixel, typename Blend>
void WalkLine(const SurfaceTarget& target, double x1, double y1, double x2, double y2, const Blend& blend)
{
    const double minX = std::min(x1, x2), maxX = std::max(x1, x2);
    const double minY = std::min(y1, y2), maxY = std::max(y1, y2);
    const ptrdiff_t advance = target.mRowAdvance;
    double dx = x2 - x1, dy = y2 - y1;
    if (std::fabs(dx) > std::fabs(dy)) {
        if (dx < 0) {
            std::swap(x1, x2);
            std::swap(y1, y2);
            dx = -dx;
            dy = -dy;
        }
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
        const int straight = int(2 * dy);
        const int diagonal = int(2 * (dy - dx));
        int e = int(straight * (y1 - int(y1)) + int(2 * dy - dx));
        for (; double(x) <= x2; ++x) {
            if (e > 0) {
                e += diagonal;
                y += minorStep;
                row += rowStep;
                if (x < minX || y < minY || x > maxX || y > maxY)
                    return;
            } else {
                e += straight;
            }
            blend(row[x]);
        }
    } else {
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
void WalkLineAtDepth(const SurfaceTarget& target, double x1, double y1, double x2, double y2, const Blend& blend)
{
    if (target.mBitsPerPixel == 16)
        WalkLine<uint16_t>(target, x1, y1, x2, y2, blend);
    else if (target.mBitsPerPixel == 32)
        WalkLine<uint32_t>(target, x1, y1, x2, y2, blend);
}

} // namespace

bool DDImage::LineInsideSurface(double x1, double y1, double x2, double y2) const
{
    // Truncation toward zero keeps (-1, size) inside; NaN fails every comparison.
    const double width = double(mLockedSurfaceDesc.dwWidth), height = double(mLockedSurfaceDesc.dwHeight);
    auto inside = [](double v, double size) { return v > -1.0 && v < size; };
    return mLockedSurfaceDesc.lpSurface != nullptr && inside(x1, width) && inside(x2, width) &&
           inside(y1, height) && inside(y2, height);
}

void DDImage::NormalDrawLine(double x1, double y1, double x2, double y2, const Color& color)
{
    if (mVideoOnly || GetSurface() == nullptr || !LockSurface())
        return;
    if (LineInsideSurface(x1, y1, x2, y2)) {
        const SurfaceTarget target = SurfaceTarget::FromDesc(mLockedSurfaceDesc);
        const uint32_t masks[3] = {target.mRedMask, target.mGreenMask, target.mBlueMask};
        const int channels[3] = {ClampChannel(color.mRed), ClampChannel(color.mGreen), ClampChannel(color.mBlue)};
        const uint32_t alpha = uint32_t(ClampChannel(color.mAlpha));
        if (alpha == 255) {
            uint32_t pixel = 0;
            for (int c = 0; c < 3; ++c)
                pixel |= ((uint32_t(channels[c]) * masks[c] + (masks[c] >> 1)) >> 8) & masks[c];
            WalkLineAtDepth(target, x1, y1, x2, y2, StoreBlend{pixel});
        } else {
            TranslucentBlend blend{0, 256 - alpha, {masks[0], masks[1], masks[2]}};
            for (int c = 0; c < 3; ++c) {
                const uint32_t scaled = (uint32_t(channels[c]) * alpha + 128) >> 8;
                blend.mPixel += ((scaled * masks[c] + (masks[c] >> 1)) >> 8) & masks[c];
            }
            WalkLineAtDepth(target, x1, y1, x2, y2, blend);
        }
    }
    UnlockSurface();
}

void DDImage::AdditiveDrawLine(double x1, double y1, double x2, double y2, const Color& color)
{
    if (mVideoOnly || GetSurface() == nullptr || !LockSurface())
        return;
    const SurfaceTarget target = SurfaceTarget::FromDesc(mLockedSurfaceDesc);
    SurfaceChannels channels;
    if (LineInsideSurface(x1, y1, x2, y2) && SurfaceChannels::From(target, mDDInterface, channels)) {
        const int alpha = ClampChannel(color.mAlpha);
        const AdditiveBlend blend{
            {channels.mRed, channels.mGreen, channels.mBlue},
            {AdditiveChannel(ClampChannel(color.mRed), alpha, channels.mRed.mBits),
             AdditiveChannel(ClampChannel(color.mGreen), alpha, channels.mGreen.mBits),
             AdditiveChannel(ClampChannel(color.mBlue), alpha, channels.mBlue.mBits)}};
        WalkLineAtDepth(target, x1, y1, x2, y2, blend);
    }
    UnlockSurface();
}

void DDImage::SurfaceDrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode,
                              bool antiAliased)
{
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
