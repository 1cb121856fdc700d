#pragma once
// The pixels of a row of a rotated blit whose bilinear samples stay inside the source with the pixel right of
// them and the one below: the row's walk through the source starts at (u, v) in 16.16 fixed point and moves
// (du, dv) a pixel, and the row has pixels 0 to lastColumn.
#include <emmintrin.h>

#include <cstdint>

namespace Kavo {

class RowClip {
public:
    RowClip(int64_t du, int64_t dv, int64_t width, int64_t height, int64_t lastColumn)
        : mU(du, width), mV(dv, height), mLow(_mm_setr_pd(0, -1)),
          mHigh(_mm_setr_pd(double(lastColumn + 1), double(lastColumn))) {}

    // The row's first and last pixel; false when it has none.
    bool Span(int64_t u, int64_t v, int64_t& first, int64_t& last) const {
        if (!mU.Holds(u) || !mV.Holds(v))
            return false;
        const __m128d bu = mU.Bounds(u), bv = mV.Bounds(v);
        // The later first pixel and the earlier last one (truncation keeps their order), held to the row.
        __m128d bounds = _mm_move_sd(_mm_min_pd(bu, bv), _mm_max_pd(bu, bv));
        bounds = _mm_min_pd(_mm_max_pd(bounds, mLow), mHigh);
        const __m128i pixels = _mm_cvttpd_epi32(bounds);
        first = _mm_cvtsi128_si32(pixels);
        last = _mm_cvtsi128_si32(_mm_shuffle_epi32(pixels, 1));
        return first <= last;
    }

private:
    // One axis: a walk starting at `start` draws nothing unless below <= start < above; otherwise its pixels run
    // from (firstBase - start) / step to (lastBase - start) / step, each truncated. Starts past +-2^50 draw nothing
    // at any step (their first pixel lies past 2^33), so every numerator stays below 2^52, where the quotient of
    // doubles truncates to the integer quotient: the gap to the next integer is wider than the rounding.
    struct Axis {
        int64_t below, above;
        __m128d bases, steps; // firstBase, lastBase; the step twice

        Axis(int64_t walk, int64_t size) {
            constexpr int64_t kFar = int64_t(1) << 50;
            const int64_t full = size * 65536;
            int64_t firstBase, lastBase;
            if (walk < 0) {
                below = 0;
                above = kFar;
                firstBase = full - 0x27FFF;
                lastBase = 0x7FFF;
            } else if (walk == 0) {
                below = 0;
                above = (size - 1) * 65536;
                firstBase = -kFar;
                lastBase = kFar;
            } else {
                below = -kFar;
                above = (size - 1) * 65536;
                firstBase = 65536;
                lastBase = full - 0x17FFF;
            }
            bases = _mm_setr_pd(double(firstBase), double(lastBase));
            steps = _mm_set1_pd(double(walk == 0 ? 1 : walk));
        }

        bool Holds(int64_t start) const { return start >= below && start < above; }
        __m128d Bounds(int64_t start) const { return _mm_div_pd(_mm_sub_pd(bases, _mm_set1_pd(double(start))), steps); }
    };

    Axis mU, mV;
    __m128d mLow, mHigh;
};

} // namespace Kavo
