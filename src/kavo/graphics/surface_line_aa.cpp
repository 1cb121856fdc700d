// Anti-aliased lines straight into the locked surface, in the manner of Wu's
// algorithm: one pixel per step of the major axis, the position across it kept
// in a 16.16 error whose fraction weighs the pixel and its minor-axis neighbour.
#include "kavo/graphics/surface_line.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "kavo/graphics/fixed_point.h"
#include "kavo/graphics/surface_pixels.h"

namespace Kavo {

namespace {

// Each blend takes the factor a (0..255) of the colour and leaves 256 - a of the destination.
struct Blend32 {
    uint32_t mColor;
    void operator()(uint32_t& d, uint32_t a) const {
        const uint32_t k = 256 - a;
        d = ((((mColor & 0x00FF00FFu) * a + (d & 0x00FF00FFu) * k) >> 8) & 0x00FF00FFu) |
            ((((mColor & 0x0000FF00u) * a + (d & 0x0000FF00u) * k) >> 8) & 0x0000FF00u);
    }
};

template <uint32_t kSpread>
struct BlendSpread16 {
    uint32_t mColor; // already spread
    void operator()(uint16_t& d, uint32_t a) const {
        const uint32_t s = ((mColor * (a >> 3)) >> 5) & kSpread;
        const uint32_t t = ((Spread16(d, kSpread) * ((256 - a) >> 3)) >> 5) & kSpread;
        d = uint16_t((s | (s >> 16)) + (t | (t >> 16)));
    }
};

struct BlendMask16 {
    uint32_t mColor;
    uint32_t mMask[3];
    void operator()(uint16_t& d, uint32_t a) const {
        const uint32_t k = 256 - a;
        uint32_t out = 0;
        for (uint32_t m : mMask)
            out |= (((mColor & m) * a + (d & m) * k) >> 8) & m;
        d = uint16_t(out);
    }
};

struct AALine {
    int ix1, iy1, ix2, iy2;
    int xDirection;
    int majorCount; // idx or idy
    bool xMajor;
    uint32_t error;
    uint32_t step;
};

template <typename Pixel, typename Blend>
void WalkAALine(const SurfaceTarget& target, int width, int height, const AALine& line, uint32_t colorAlpha,
                const Blend& blend) {
    const ptrdiff_t advance = target.mRowAdvance;
    Pixel* const first = reinterpret_cast<Pixel*>(target.mFirstPixel);
    auto plot = [&](int x, int y, uint32_t weight) {
        blend(first[ptrdiff_t(y) * advance + x], (weight * (colorAlpha + 1)) >> 8);
    };
    auto fraction = [](uint32_t e) { return (e >> 8) & 255u; };

    uint32_t e = line.error;
    plot(line.ix1, line.iy1, 255 - fraction(e));
    if (line.majorCount == 0)
        return; // both ends in one pixel: drawn once
    int x = line.ix1, y = line.iy1;
    if (line.xMajor) {
        for (int n = line.majorCount - 1; n > 0; --n) {
            e += line.step;
            if (e >= 65536) {
                e &= 0xFFFF;
                // The carries cannot pass the last row for a line inside the image; the test keeps it so.
                if (y < line.iy2)
                    ++y;
            }
            x += line.xDirection;
            const uint32_t f = fraction(e);
            plot(x, y, 255 - f);
            if (y < height - 1)
                plot(x, y + 1, f);
        }
    } else {
        for (int n = line.majorCount - 1; n > 0; --n) {
            e += line.step;
            if (e >= 65536) {
                e &= 0xFFFF;
                if (x != line.ix2)
                    x += line.xDirection;
            }
            ++y;
            const uint32_t f = fraction(e);
            plot(x, y, 255 - f);
            const int neighbour = x + line.xDirection;
            if (neighbour >= 0 && neighbour < width)
                plot(neighbour, y, f);
        }
    }
    plot(line.ix2, line.iy2, 255 - fraction(e));
}

// The error and step are 16.16 values, the low 32 bits of the truncation to 64 bits; a double beyond
// any 64-bit value only comes from a degenerate line.
uint32_t Fixed(double value) { return uint32_t(SaturatingTrunc<int64_t>(value)); }

} // namespace

void DrawSurfaceLineAA(const SurfaceCanvas& canvas, double x1, double y1, double x2, double y2, const Color& color) {
    if (!LineInsideCanvas(canvas, x1, y1, x2, y2))
        return;
    const SurfaceTarget& target = canvas.mTarget;
    const uint32_t masks[3] = {target.mRedMask, target.mGreenMask, target.mBlueMask};
    const uint32_t channels[3] = {Channel8(color.mRed), Channel8(color.mGreen), Channel8(color.mBlue)};
    uint32_t pixel = 0;
    for (int c = 0; c < 3; ++c)
        pixel |= ((channels[c] * masks[c]) >> 8) & masks[c];

    AALine line{int(x1), int(y1), int(x2), int(y2), 1, 0, true, 0, 0};
    if (line.iy1 > line.iy2) {
        std::swap(line.ix1, line.ix2);
        std::swap(line.iy1, line.iy2);
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    int idx = line.ix2 - line.ix1;
    const int idy = line.iy2 - line.iy1;
    double ddx = x2 - x1;
    const double ddy = y2 - y1;
    if (idx < 0) {
        idx = -idx;
        ddx = -ddx;
        line.xDirection = -1;
    }
    line.error = Fixed(std::fabs(x1 - line.ix1) * std::fabs(y1 - line.iy1) * 65536.0);
    line.xMajor = idx >= idy;
    line.majorCount = line.xMajor ? idx : idy;
    // A line inside one whole-pixel row (or column) may run against the carry; it takes no carry.
    if (line.majorCount > 0) {
        const int64_t step = SaturatingTrunc<int64_t>((line.xMajor ? ddy / ddx : ddx / ddy) * 65536.0);
        line.step = step < 0 ? 0 : uint32_t(step);
    }

    const int width = canvas.mWidth, height = canvas.mHeight;
    const uint32_t alpha = Channel8(color.mAlpha);
    if (target.mBitsPerPixel == 32) {
        WalkAALine<uint32_t>(target, width, height, line, alpha, Blend32{pixel});
    } else if (target.mBitsPerPixel == 16) {
        switch (Surface16PathFor(target.mGreenMask)) {
        case Surface16Path::Rgb555:
            WalkAALine<uint16_t>(target, width, height, line, alpha,
                                 BlendSpread16<kSpread555>{Spread16(pixel, kSpread555)});
            break;
        case Surface16Path::Rgb565:
            WalkAALine<uint16_t>(target, width, height, line, alpha,
                                 BlendSpread16<kSpread565>{Spread16(pixel, kSpread565)});
            break;
        case Surface16Path::Masks:
            WalkAALine<uint16_t>(target, width, height, line, alpha,
                                 BlendMask16{pixel, {masks[0], masks[1], masks[2]}});
            break;
        }
    }
}

} // namespace Kavo
