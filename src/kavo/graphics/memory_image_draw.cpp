// Rectangle fills, coverage-weighted span fills, one-pixel and anti-aliased lines of memory images.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/blend_rows.h"
#include "kavo/graphics/blit_clip.h"
#include "kavo/graphics/fixed_point.h"
#include "kavo/graphics/memory_image.h"
#include "kavo/graphics/pixel_blend.h"

namespace Kavo {

using namespace PixelBlend;

namespace {

// Channels are held as 32-bit words because the blends below multiply them by weights and by each
// other before shifting back down to a byte.
struct Rgba {
    uint32_t r, g, b, a;
};

// Channels outside 0..255 are the caller's error; clamping keeps them from spilling into neighbours.
inline Rgba Channels(const Color& c) {
    return Rgba{Channel8(c.mRed), Channel8(c.mGreen), Channel8(c.mBlue), Channel8(c.mAlpha)};
}

// Caches the over blend's alpha and weight for the last destination alpha met, since fills meet
// long stretches of one alpha.
class OverCache {
public:
    // `s` must not be 0: over a destination of alpha 0 the new alpha would be 0 too, and Meet
    // divides by it. FillRect tests for this before it makes a cache.
    OverCache(uint32_t s, uint32_t r, uint32_t g, uint32_t b) : mS(s), mR(r), mG(g), mB(b) {}
    uint32_t Blend(uint32_t dest) {
        Meet(Alpha(dest));
        const uint32_t nw = 256 - mW;
        return Pack(mNewAlpha, (mR * mW + Red(dest) * nw) >> 8, (mG * mW + Green(dest) * nw) >> 8,
                    (mB * mW + Blue(dest) * nw) >> 8);
    }
    // The blend onto destination alpha `a` as byte coefficients, for the vector rows.
    const BlendRows::ByteAffine& Affine(uint32_t a) {
        // The coefficients have a key of their own, apart from mLastA, because Blend may meet
        // other alphas between two calls. They stay valid for mAffineA and are rebuilt only when
        // another alpha is asked for.
        if (a != mAffineA) {
            Meet(a);
            mAffineA = a;
            const auto nw = static_cast<uint16_t>(256 - mW);
            // The entries run blue, green, red, alpha, the byte order of an 0xAARRGGBB word in
            // little-endian memory. Alpha has factor and addend 0 and comes from the last group
            // alone. The weight never exceeds 255, so each product is at most 65025 and fits 16
            // bits.
            mAffine = BlendRows::ByteAffine{
                {nw, nw, nw, 0},
                {static_cast<uint16_t>(mB * mW), static_cast<uint16_t>(mG * mW), static_cast<uint16_t>(mR * mW), 0},
                {0, 0, 0, static_cast<uint8_t>(mNewAlpha)}};
        }
        return mAffine;
    }

private:
    void Meet(uint32_t a) {
        if (a != mLastA) {
            mLastA = a;
            // For example, s = 128 over alpha 100 gives 100 + 155 * 128 / 255 = 177 and a weight
            // of 128 * 255 / 177 = 184 of 256. Over alpha 255 the alpha stays 255 and the weight
            // is 128, which is s itself.
            mNewAlpha = a + (255 - a) * mS / 255;
            mW = mS * 255 / mNewAlpha;
        }
    }

    uint32_t mS, mR, mG, mB;
    // 0x100 is no 8-bit alpha, so the first pixel always computes its values. The same holds for
    // mAffineA.
    uint32_t mLastA = 0x100;
    uint32_t mNewAlpha = 0;
    uint32_t mW = 0;
    uint32_t mAffineA = 0x100;
    BlendRows::ByteAffine mAffine{};
};

// A row of the partial-alpha fill: vector runs over stretches of one destination alpha, and a few
// pixels one by one where the alpha changes.
void OverFillRow(uint32_t* p, int width, OverCache& over) {
    constexpr int kScalarAfterMiss = 8;
    int x = 0;
    while (x < width) {
        const uint32_t a = Alpha(p[x]);
        x += BlendRows::ByteAffineRowWhileTop(p + x, width - x, a, over.Affine(a));
        // These steps also guarantee progress: at least one pixel is blended here while any are
        // left, so the outer loop ends even when the vector run takes none.
        for (const int end = std::min(width, x + kScalarAfterMiss); x < end; ++x)
            p[x] = over.Blend(p[x]);
    }
}

// Plots line pixels; pixels off the image are skipped so that a wrong end point cannot write outside.
struct Plotter {
    uint32_t* bits;
    int width;
    int height;
    uint32_t* At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return nullptr;
        return bits + static_cast<size_t>(y) * width + x;
    }
};

// The Bresenham walk shared by the one-pixel lines. `withFraction` starts the decision value with the
// start point's minor fraction.
template <typename Plot>
void WalkLine(double x1, double y1, double x2, double y2, bool withFraction, Plot plot) {
    // The walk goes one pixel at a time along the axis with the larger difference, a tie going to
    // y. From (0,0) to (4,2), twoM is 4, twoDiff is -4 and the decision starts at 0, which plots
    // (0,0), (1,0), (2,1), (3,1) and (4,2).
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const bool majorX = std::fabs(dx) > std::fabs(dy);
    double a1 = majorX ? x1 : y1, b1 = majorX ? y1 : x1; // major, minor of the start
    double a2 = majorX ? x2 : y2, b2 = majorX ? y2 : x2;
    // Swapping the ends makes the major coordinate always rise, so only the minor step needs a
    // sign. The fraction taken below is therefore that of the end with the smaller major
    // coordinate, not necessarily of the caller's first point.
    if (a1 > a2) {
        std::swap(a1, a2);
        std::swap(b1, b2);
    }
    const int minorStep = b2 - b1 < 0 ? -1 : 1;
    const double bigM = std::fabs(a2 - a1);
    const double smallM = std::fabs(b2 - b1);
    const double minMinor = std::min(b1, b2), maxMinor = std::max(b1, b2);
    const double minMajor = a1, maxMajor = a2;

    int major = static_cast<int>(a1);
    int minor = static_cast<int>(b1);
    const int twoM = static_cast<int>(2 * smallM);
    const int twoDiff = static_cast<int>(2 * (smallM - bigM));
    // The fraction makes the first minor step come sooner. From (0,0.5) to (4,2.5) the decision
    // starts at 4 * 0.5 + 0 = 2 instead of 0, so the very first step already moves the minor
    // coordinate.
    const double frac = withFraction ? b1 - std::trunc(b1) : 0.0;
    int decision = static_cast<int>(twoM * frac + static_cast<int>(2 * smallM - bigM));

    auto draw = [&](int a, int b) {
        if (majorX)
            plot(a, b);
        else
            plot(b, a);
    };
    draw(major, minor);
    for (int k = static_cast<int>(a1 + 1); k <= a2; ++k) {
        if (decision < 1) {
            decision += twoM;
        } else {
            minor += minorStep;
            decision += twoDiff;
            // The decision terms are truncated to int, so a step can carry the minor coordinate
            // past the end points' range. The line ends there, without plotting that pixel.
            if (minor < minMinor || minor > maxMinor || k < minMajor || k > maxMajor)
                return;
        }
        major = k;
        draw(major, minor);
    }
}

} // namespace

// Alpha 255 overwrites the pixels, alpha 0 leaves them alone, and anything between is blended over
// them row by row. BitsChanged is called in all three cases. The draw mode plays no part.
void MemoryImage::FillRect(const Rect& rect, const Color& color, int) {
    uint32_t* bits = GetBits();
    const Rect r = ClampToImage(rect, mWidth, mHeight);
    CheckClipped(rect.mWidth > 0 && rect.mHeight > 0 && !(r == rect), "MemoryImage::FillRect");
    const Rgba c = Channels(color);
    if (r.mWidth > 0 && c.a != 0) {
        uint32_t* first = bits + static_cast<size_t>(r.mY) * mWidth + r.mX;
        if (c.a == 255) {
            BlendRows::FillRect32(first, mWidth, r.mWidth, r.mHeight, Pack(255, c.r, c.g, c.b));
        } else {
            // One cache serves all rows, so an alpha that carries on from one row to the next is
            // not computed again.
            OverCache over(c.a, c.r, c.g, c.b);
            for (int y = 0; y < r.mHeight; ++y)
                OverFillRow(first + static_cast<size_t>(y) * mWidth, r.mWidth, over);
        }
    }
    BitsChanged();
}

void MemoryImage::FillScanLinesWithCoverage(const Span* spans, int count, const Color& color, int,
                                            const uint8_t* coverage, int coverX, int coverY, int coverWidth,
                                            int coverHeight) {
    uint32_t* bits = GetBits();
    const Rgba c = Channels(color);
    for (int i = 0; i < count; ++i) {
        const Span& span = spans[i];
        // Clamp to the image and to the coverage area; valid spans lie inside both.
        const Rect image = ClampToImage(Rect(span.mX, span.mY, span.mWidth, 1), mWidth, mHeight);
        // `r` is in coverage coordinates: the part of the span inside the image, shifted by the
        // cover origin and cut to the coverage area. Adding coverX and coverY leads back to image
        // coordinates, as the comparison and the pixel pointer below do.
        const Rect r =
            ClampToImage(Rect(image.mX - coverX, image.mY - coverY, image.mWidth, 1), coverWidth, coverHeight);
        CheckClipped(span.mWidth > 0 &&
                         !(Rect(r.mX + coverX, r.mY + coverY, r.mWidth, 1) == Rect(span.mX, span.mY, span.mWidth, 1)),
                     "MemoryImage::FillScanLinesWithCoverage");
        if (r.mWidth <= 0)
            continue;
        uint32_t* p = bits + static_cast<size_t>(r.mY + coverY) * mWidth + (r.mX + coverX);
        const uint8_t* k = coverage + static_cast<size_t>(r.mY) * coverWidth + r.mX;
        for (int j = 0; j < r.mWidth; ++j) {
            // Adding 1 lets full coverage keep the colour's alpha exactly: 255 gives c.a * 256 >>
            // 8 = c.a. Coverage 0 gives 0 for every alpha, and alpha 128 at coverage 127 gives 64.
            const uint32_t s = (c.a * (k[j] + 1u)) >> 8;
            if (s != 0)
                p[j] = Over<false>(p[j], c.r, c.g, c.b, s);
        }
    }
    BitsChanged();
}

bool MemoryImage::FillStraightLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) {
    // The ends are compared before truncation, so y values 3.2 and 3.7 do not count as horizontal
    // although they share a row. A single point takes this branch and fills one pixel. Both ends
    // are included: x from 2 to 5 is 4 pixels wide.
    if (y1 == y2) {
        const int left = static_cast<int>(std::min(x1, x2)), right = static_cast<int>(std::max(x1, x2));
        FillRect(Rect(left, static_cast<int>(y1), right - left + 1, 1), color, drawMode);
        return true;
    }
    if (x1 == x2) {
        const int top = static_cast<int>(std::min(y1, y2)), bottom = static_cast<int>(std::max(y1, y2));
        FillRect(Rect(static_cast<int>(x1), top, 1, bottom - top + 1), color, drawMode);
        return true;
    }
    return false;
}

void MemoryImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) {
    if (!FillStraightLine(x1, y1, x2, y2, color, drawMode)) {
        if (drawMode == DRAWMODE_NORMAL)
            NormalDrawLine(x1, y1, x2, y2, color);
        else if (drawMode == DRAWMODE_ADDITIVE)
            AdditiveDrawLine(x1, y1, x2, y2, color);
    }
    // The slanted line methods do not call BitsChanged themselves, so a direct caller must do it.
    // A straight line has already passed through it in FillRect.
    BitsChanged();
}

void MemoryImage::DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode) {
    if (!FillStraightLine(x1, y1, x2, y2, color, drawMode) && drawMode == DRAWMODE_NORMAL)
        NormalDrawLineAA(x1, y1, x2, y2, color);
    BitsChanged();
}

void MemoryImage::NormalDrawLine(double x1, double y1, double x2, double y2, const Color& color) {
    const Plotter plotter{GetBits(), mWidth, mHeight};
    const Rgba c = Channels(color);
    // Scales by 255/256 with rounding: 255 becomes 254, 128 becomes 127 and 0 stays 0.
    auto reduce = [](uint32_t v) { return (v * 255 + 127) >> 8; };
    if (c.a == 255) {
        const uint32_t pixel = Pack(255, reduce(c.r), reduce(c.g), reduce(c.b));
        WalkLine(x1, y1, x2, y2, true, [&](int x, int y) {
            if (uint32_t* p = plotter.At(x, y))
                *p = pixel;
        });
        return;
    }
    // The colour's share is worked out once for the whole line. With alpha 128, red 255 gives 128,
    // then 127; a destination red of 255 keeps 127, for a sum of 254. The sum never passes 255, so
    // Pack needs no clamp. The written pixel is opaque whatever alpha it had.
    const uint32_t r = reduce((c.a * c.r + 128) >> 8);
    const uint32_t g = reduce((c.a * c.g + 128) >> 8);
    const uint32_t b = reduce((c.a * c.b + 128) >> 8);
    const uint32_t keep = 256 - c.a;
    WalkLine(x1, y1, x2, y2, true, [&](int x, int y) {
        if (uint32_t* p = plotter.At(x, y)) {
            const uint32_t d = *p;
            *p = Pack(255, ((Red(d) * keep + 127) >> 8) + r, ((Green(d) * keep + 127) >> 8) + g,
                      ((Blue(d) * keep + 127) >> 8) + b);
        }
    });
}

void MemoryImage::AdditiveDrawLine(double x1, double y1, double x2, double y2, const Color& color) {
    const Plotter plotter{GetBits(), mWidth, mHeight};
    const Rgba c = Channels(color);
    // The colour is weighted by its alpha once, ahead of the walk. Each sum below can reach 255 +
    // 255 = 510, so the table must have entries that far.
    const uint32_t r = c.r * c.a / 255, g = c.g * c.a / 255, b = c.b * c.a / 255;
    const auto& sat = KavoAppBase::SaturationTable;
    WalkLine(x1, y1, x2, y2, false, [&](int x, int y) {
        if (uint32_t* p = plotter.At(x, y)) {
            const uint32_t d = *p;
            *p = Pack(255, sat[Red(d) + r], sat[Green(d) + g], sat[Blue(d) + b]);
        }
    });
}

void MemoryImage::NormalDrawLineAA(double x1, double y1, double x2, double y2, const Color& color) {
    const Plotter plotter{GetBits(), mWidth, mHeight};
    const Rgba c = Channels(color);
    int ix1 = static_cast<int>(x1), iy1 = static_cast<int>(y1);
    int ix2 = static_cast<int>(x2), iy2 = static_cast<int>(y2);
    // Walking from the upper end lets y only grow. The exact coordinates are swapped along with
    // the truncated ones, since the starting fraction and the slopes are taken from them.
    if (iy1 > iy2) {
        std::swap(ix1, ix2);
        std::swap(iy1, iy2);
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int xStep = ix2 - ix1 < 0 ? -1 : 1;
    const int dx = std::abs(ix2 - ix1);
    const int dy = std::abs(iy2 - iy1);
    const double fdx = std::fabs(x2 - x1);
    const double fdy = y2 - y1;
    // `acc` is the position between two pixels in 1/65536ths. Both fractions are below 1, so it
    // starts below 65536.
    uint32_t acc = static_cast<uint32_t>(std::fabs(x1 - std::trunc(x1)) * std::fabs(y1 - std::trunc(y1)) * 65536);

    auto plot = [&](int x, int y, uint32_t weight) {
        if (c.a < 255)
            weight = (weight * (c.a + 1)) >> 8;
        if (weight == 0)
            return;
        if (uint32_t* p = plotter.At(x, y))
            *p = Over<false>(*p, c.r, c.g, c.b, weight);
    };
    // The top byte of the fraction is what the pixel loses and its neighbour gains: 0x8000 gives
    // 127 here and 128 next to it, 255 together.
    auto weightOf = [](uint32_t accumulator) { return 255 - ((accumulator >> 8) & 255); };
    auto stepOf = [](double num, double den) {
        const double step = den != 0 ? num / den * 65536 : 0;
        return static_cast<uint32_t>(SaturatingTrunc<int32_t>(step));
    };

    int x = ix1, y = iy1;
    plot(x, y, weightOf(acc));
    if (dx < dy) {
        const uint32_t step = stepOf(fdx, fdy);
        // The ends are plotted outside the loop, hence dy - 1 steps. From (0,0) to (1,4) the step
        // is 16384, so rows 1, 2 and 3 get weights 191, 127 and 63 at x = 0 and 64, 128 and 192 at
        // x = 1.
        for (int i = 0; i < dy - 1; ++i) {
            acc += step;
            if (acc > 65535) {
                acc &= 0xFFFF;
                x += xStep;
            }
            ++y;
            const uint32_t w = weightOf(acc);
            plot(x, y, w);
            if (x < mWidth - 1)
                plot(x + xStep, y, 255 - w);
        }
    } else {
        // The same walk with the axes exchanged: x moves at each step, y when the fraction
        // overflows, and the second pixel is the one below.
        const uint32_t step = stepOf(fdy, fdx);
        for (int i = 0; i < dx - 1; ++i) {
            acc += step;
            if (acc > 65535) {
                acc &= 0xFFFF;
                ++y;
            }
            x += xStep;
            const uint32_t w = weightOf(acc);
            plot(x, y, w);
            if (y < mHeight - 1)
                plot(x, y + 1, 255 - w);
        }
    }
    // The last pixel is set at the truncated end point itself, not where the walk arrived, with
    // the weight the accumulator was left at.
    plot(ix2, iy2, weightOf(acc));
}

} // namespace Kavo
