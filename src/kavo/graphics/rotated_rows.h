#pragma once
// The rows of a rotated blit of the memory images: where each row of the destination area starts its walk through
// the source (16.16 fixed point, (du, dv) a pixel), and which of its pixels sample inside the source with the pixel
// right of them and the one below.
#include <emmintrin.h>

#include <cstdint>

#include "kavo/graphics/bilinear_rows.h"

namespace Kavo {

// The pixels 0 to lastColumn of a row whose walk starts at (u, v) that sample inside a source of width x height.
class RowClip {
public:
    // One axis: a walk starting at `start` draws nothing unless below <= start < above; otherwise its pixels run
    // from (firstBase - start) / step to (lastBase - start) / step, each truncated. Starts past +-2^50 draw nothing
    // at any step (their first pixel lies past 2^33), so every numerator stays below 2^52, where the quotient of
    // doubles truncates to the integer quotient: the gap to the next integer is wider than the rounding.
    // A walk toward 0 stops by the last pixel at most (pad - start) / step: the across axis keeps a rounding
    // allowance of 0x7FFF, the down axis none.
    struct Axis {
        int64_t below, above;
        double firstBase, lastBase, step;

        Axis(int64_t walk, int64_t size, int64_t pad);
        bool Holds(int64_t start) const { return start >= below && start < above; }
        // The quotients of the first and the last pixel.
        __m128d Bounds(int64_t start) const {
            return _mm_div_pd(_mm_sub_pd(_mm_setr_pd(firstBase, lastBase), _mm_set1_pd(double(start))),
                              _mm_set1_pd(step));
        }
    };

    RowClip(int64_t du, int64_t dv, int64_t width, int64_t height, int64_t lastColumn)
        : mU(du, width, kAcrossPad), mV(dv, height, kDownPad), mLastColumn(lastColumn) {}

    // The row's first and last pixel; false when it has none.
    bool Span(int64_t u, int64_t v, int64_t& first, int64_t& last) const {
        if (!mU.Holds(u) || !mV.Holds(v))
            return false;
        const __m128d bu = mU.Bounds(u), bv = mV.Bounds(v);
        // The later first pixel and the earlier last one (truncation keeps their order), held to the row.
        __m128d bounds = _mm_move_sd(_mm_min_pd(bu, bv), _mm_max_pd(bu, bv));
        bounds = _mm_min_pd(_mm_max_pd(bounds, _mm_setr_pd(0, -1)),
                            _mm_setr_pd(double(mLastColumn + 1), double(mLastColumn)));
        const __m128i pixels = _mm_cvttpd_epi32(bounds);
        first = _mm_cvtsi128_si32(pixels);
        last = _mm_cvtsi128_si32(_mm_shuffle_epi32(pixels, 1));
        return first <= last;
    }

    const Axis& U() const { return mU; }
    const Axis& V() const { return mV; }
    int64_t LastColumn() const { return mLastColumn; }

private:
    static constexpr int64_t kAcrossPad = 0x7FFF;
    static constexpr int64_t kDownPad = 0;

    Axis mU, mV;
    int64_t mLastColumn;
};

class RotatedRows {
public:
    // The source (width x height) turns by `angle` about its point (cx, cy), which lands on (x, y); the area's top
    // left pixel is (x0, y0) and its rows have pixels 0 to lastColumn.
    RotatedRows(double angle, float x, float y, float cx, float cy, int x0, int y0, int64_t lastColumn, int width,
                int height);

    int64_t Du() const { return mDu; }
    int64_t Dv() const { return mDv; }

    // The drawing rows among area rows [from, from + count), in order, into `out`, which has room for `count`;
    // returns how many. Area row i is `pitch` pixels a row on from `area`, the area's top left pixel. Under AVX2
    // four rows go a step, for sources below 32768 pixels a side and areas below 2^31 pixels.
    int Clip(int from, int count, uint32_t* area, int pitch, BlendRows::BilinearSpan* out,
             BlendRows::Road road = BlendRows::Road::Best) const;

private:
    int ClipScalar(int from, int count, uint32_t* area, int pitch, BlendRows::BilinearSpan* out) const;
    int ClipAvx2(int from, int count, uint32_t* area, int pitch, BlendRows::BilinearSpan* out) const;

    // Row i starts at u = (mU0 - sin dy) 65536 and v = (mV0 + cos dy) 65536, truncated, with
    // dy = y0 + i - cy - y.
    double mCos, mSin, mU0, mV0, mCy, mY;
    int mY0;
    int64_t mDu, mDv;
    RowClip mClip;
    bool mSmallSource; // below 32768 pixels a side
};

} // namespace Kavo
