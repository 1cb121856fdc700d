/*
 * Finds, for each row of a rotated blit's area, the run of pixels whose samples stay inside the
 * source. The constructor fixes the step per pixel and the origin of the walk; Clip then picks the
 * scalar or the AVX2 way. Both turn a row number into a start, cut the row by the limits of the
 * two axes and append a span for each row that draws. The AVX2 way hands some groups to the scalar
 * one, so the two must keep the same arithmetic and rounding.
 */
#include "kavo/graphics/rotated_rows.h"

#include <immintrin.h>

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace Kavo {

RowClip::Axis::Axis(int64_t walk, int64_t size, int64_t pad) {
    constexpr int64_t kFar = int64_t(1) << 50;
    const int64_t full = size * 65536;
    if (walk < 0) {
        below = 0;
        above = kFar;
        // Truncation can stop almost a step before the base, and a step is at most 65536 here, so
        // this base lies a whole pixel further in than the 0x17FFF of a rising walk. With size 4,
        // walk -65536 and start 327680 the quotient is just under 3.5: pixel 3 comes first and
        // samples 131072, below the limit of 196608.
        firstBase = double(full - 0x27FFF);
        lastBase = double(pad);
    } else if (walk == 0) {
        // The start alone decides here: the far bases leave the whole row once Span has cut them
        // to it, and the step of 1 avoids a division by zero.
        below = 0;
        above = (size - 1) * 65536;
        firstBase = -double(kFar);
        lastBase = double(kFar);
    } else {
        below = -kFar;
        above = (size - 1) * 65536;
        // The first sample falls short of this base by less than a step, so it is not negative:
        // start -32768 with walk 65536 gives 1.5, so pixel 1, which samples 32768.
        firstBase = 65536;
        lastBase = double(full - 0x17FFF);
    }
    step = double(walk == 0 ? 1 : walk);
}

// Members are initialised in the order the class declares them, which matters: mDu and mDv need
// the cosine and sine, and mClip needs both steps.
RotatedRows::RotatedRows(double angle, float x, float y, float cx, float cy, int x0, int y0, int64_t lastColumn,
                         int width, int height)
    : mCos(std::cos(angle)),
      mSin(std::sin(angle)),
      mCy(cy),
      mY(y),
      mY0(y0),
      mDu(static_cast<int64_t>(mCos * 65536)),
      mDv(static_cast<int64_t>(mSin * 65536)),
      mClip(mDu, mDv, width, height, lastColumn),
      mSmallSource(width < 32768 && height < 32768) {
    const double dx = x0 - static_cast<double>(cx) - x;
    mU0 = cx + mCos * dx;
    mV0 = cy + mSin * dx;
}

int RotatedRows::ClipScalar(int from, int count, uint32_t* area, int pitch, BlendRows::BilinearSpan* out) const {
    int n = 0;
    for (int i = from; i < from + count; ++i) {
        // Each start is worked out from its row number, so no error builds up from row to row.
        const double dy = mY0 + i - mCy - mY;
        const int64_t u = static_cast<int64_t>((mU0 - mSin * dy) * 65536);
        const int64_t v = static_cast<int64_t>((mV0 + mCos * dy) * 65536);
        int64_t first, last;
        if (mClip.Span(u, v, first, last))
            out[n++] = {area + static_cast<ptrdiff_t>(i) * pitch + first, int(last - first + 1), u + first * mDu,
                        v + first * mDv};
    }
    return n;
}

namespace {

// One axis of the clip for four rows at once, in doubles.
struct AxisLanes {
    __m256d below, above, firstBase, lastBase, step;

    __attribute__((target("avx2"))) explicit AxisLanes(const RowClip::Axis& axis)
        : below(_mm256_set1_pd(double(axis.below))),
          above(_mm256_set1_pd(double(axis.above))),
          firstBase(_mm256_set1_pd(axis.firstBase)),
          lastBase(_mm256_set1_pd(axis.lastBase)),
          step(_mm256_set1_pd(axis.step)) {}

    __attribute__((target("avx2"))) __m256d Holds(__m256d start) const {
        return _mm256_and_pd(_mm256_cmp_pd(start, below, _CMP_GE_OQ), _mm256_cmp_pd(start, above, _CMP_LT_OQ));
    }
};

// Starts that truncate into 32 bits.
__attribute__((target("avx2"))) inline bool FitInt32(__m256d x) {
    // The later conversion gives 0x80000000 for whatever does not fit. The limits are open because
    // -2147483648.5, say, still truncates to a value that fits.
    const __m256d inside = _mm256_and_pd(_mm256_cmp_pd(x, _mm256_set1_pd(2147483648.0), _CMP_LT_OQ),
                                         _mm256_cmp_pd(x, _mm256_set1_pd(-2147483649.0), _CMP_GT_OQ));
    return _mm256_movemask_pd(inside) == 15;
}

} // namespace

// The scalar steps in the same order on four rows; a group whose starts do not fit 32 bits goes the scalar way.
// Rows past the last are computed and left out.
__attribute__((target("avx2"))) int RotatedRows::ClipAvx2(int from, int count, uint32_t* area, int pitch,
                                                          BlendRows::BilinearSpan* out) const {
    const AxisLanes clipU(mClip.U()), clipV(mClip.V());
    const __m256d sine = _mm256_set1_pd(mSin), cosine = _mm256_set1_pd(mCos);
    const __m256d u0 = _mm256_set1_pd(mU0), v0 = _mm256_set1_pd(mV0), cy = _mm256_set1_pd(mCy), y = _mm256_set1_pd(mY),
                  scale = _mm256_set1_pd(65536);
    const __m256d firstLow = _mm256_setzero_pd(), firstHigh = _mm256_set1_pd(double(mClip.LastColumn() + 1));
    const __m256d lastLow = _mm256_set1_pd(-1), lastHigh = _mm256_set1_pd(double(mClip.LastColumn()));
    const __m128i pitches = _mm_set1_epi32(pitch), minusOne = _mm_set1_epi32(-1);
    const __m128i du = _mm_set1_epi32(int32_t(mDu)), dv = _mm_set1_epi32(int32_t(mDv));
    int n = 0;
    for (int i = 0; i < count; i += 4) {
        // The lanes past the last row are left out.
        const int rowsHere = count - i < 4 ? count - i : 4;
        const __m128i rows = _mm_add_epi32(_mm_set1_epi32(mY0 + from + i), _mm_setr_epi32(0, 1, 2, 3));
        const __m256d dy = _mm256_sub_pd(_mm256_sub_pd(_mm256_cvtepi32_pd(rows), cy), y);
        const __m256d uf = _mm256_mul_pd(_mm256_sub_pd(u0, _mm256_mul_pd(sine, dy)), scale);
        const __m256d vf = _mm256_mul_pd(_mm256_add_pd(v0, _mm256_mul_pd(cosine, dy)), scale);
        if (!FitInt32(uf) || !FitInt32(vf)) {
            n += ClipScalar(from + i, rowsHere, area, pitch, out + n);
            continue;
        }
        const __m128i ui = _mm256_cvttpd_epi32(uf), vi = _mm256_cvttpd_epi32(vf);
        // Back to doubles from the truncated starts, since the scalar clip also divides whole
        // numbers.
        const __m256d u = _mm256_cvtepi32_pd(ui), v = _mm256_cvtepi32_pd(vi);
        const __m256d holds = _mm256_and_pd(clipU.Holds(u), clipV.Holds(v));
        const __m256d firstU = _mm256_div_pd(_mm256_sub_pd(clipU.firstBase, u), clipU.step);
        const __m256d firstV = _mm256_div_pd(_mm256_sub_pd(clipV.firstBase, v), clipV.step);
        const __m256d lastU = _mm256_div_pd(_mm256_sub_pd(clipU.lastBase, u), clipU.step);
        const __m256d lastV = _mm256_div_pd(_mm256_sub_pd(clipV.lastBase, v), clipV.step);
        // The limits leave a row without pixels at first > last, and bring quotients as large as
        // 2^50 into the range of the conversion.
        const __m128i first =
            _mm256_cvttpd_epi32(_mm256_min_pd(_mm256_max_pd(_mm256_max_pd(firstU, firstV), firstLow), firstHigh));
        const __m128i last =
            _mm256_cvttpd_epi32(_mm256_max_pd(_mm256_min_pd(_mm256_min_pd(lastU, lastV), lastHigh), lastLow));
        const int empty = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(first, last)));
        int draws = _mm256_movemask_pd(holds) & ~empty & ((1 << rowsHere) - 1);
        if (draws == 0)
            continue;
        // A drawing row's first sample lies inside the source and its first pixel inside the area, so each fits
        // 32 bits (Clip sees to the sizes).
        alignas(16) int32_t at[4], counts[4], us[4], vs[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(at),
                        _mm_add_epi32(_mm_mullo_epi32(_mm_sub_epi32(rows, _mm_set1_epi32(mY0)), pitches), first));
        _mm_store_si128(reinterpret_cast<__m128i*>(counts), _mm_sub_epi32(_mm_sub_epi32(last, first), minusOne));
        // The product may wrap, but the low 32 bits of the sum are right: start -2^31 with first
        // 32769 and du 65536 comes to 65536.
        _mm_store_si128(reinterpret_cast<__m128i*>(us), _mm_add_epi32(ui, _mm_mullo_epi32(first, du)));
        _mm_store_si128(reinterpret_cast<__m128i*>(vs), _mm_add_epi32(vi, _mm_mullo_epi32(first, dv)));
        // Taking the lowest set bit first keeps the spans in row order.
        for (; draws != 0; draws &= draws - 1) {
            const int k = __builtin_ctz(unsigned(draws));
            out[n++] = {area + at[k], counts[k], us[k], vs[k]};
        }
    }
    return n;
}

int RotatedRows::Clip(int from, int count, uint32_t* area, int pitch, BlendRows::BilinearSpan* out,
                      BlendRows::Road road) const {
    // The lanes hold a drawing row's first sample (inside the source) and its pixel's place in the area.
    const bool lanes = mSmallSource && int64_t(from + count) * pitch + mClip.LastColumn() < INT32_MAX;
    // ClipAvx2 is compiled for AVX2 by its attribute, so it must be reached only through this
    // test.
    if (lanes && road != BlendRows::Road::Sse2 && BlendRows::HasRoad(BlendRows::Road::Avx2))
        return ClipAvx2(from, count, area, pitch, out);
    return ClipScalar(from, count, area, pitch, out);
}

} // namespace Kavo
