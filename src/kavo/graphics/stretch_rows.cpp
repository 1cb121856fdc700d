#include "kavo/graphics/stretch_rows.h"

#include <immintrin.h>

#include <algorithm>

#include "kavo/graphics/lane_io.h"

namespace Kavo::BlendRows {

namespace {

// 256 - alpha in both 16-bit halves of each lane (alpha of 0 is kept out by the caller's select).
__attribute__((target("avx2"))) inline __m256i Keep(__m256i s) {
    const __m256i k = _mm256_sub_epi32(_mm256_set1_epi32(256), _mm256_srli_epi32(s, 24));
    return _mm256_or_si256(k, _mm256_slli_epi32(k, 16));
}

// Every product stays below 65536 in its 16-bit lane. Sprites hold long stretches of transparent and of opaque
// samples: at alpha 255 the kept destination is (d * 1) >> 8 = 0 and the sample is the pixel.
struct Lanes {
    __attribute__((target("avx2"))) static __m256i Eight(__m256i dp, __m256i s) {
        const __m256i top = _mm256_and_si256(s, _mm256_set1_epi32(int(0xFF000000u)));
        if (_mm256_testz_si256(top, top))
            return dp;
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(top, _mm256_set1_epi32(int(0xFF000000u)))) == -1)
            return s;
        const __m256i k = Keep(s);
        const __m256i rb = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_and_si256(dp, _mm256_set1_epi32(0x00FF00FF)), k), 8);
        const __m256i g = _mm256_and_si256(_mm256_mullo_epi16(_mm256_srli_epi16(dp, 8), k), _mm256_set1_epi32(0xFF00));
        const __m256i out = _mm256_add_epi32(_mm256_or_si256(rb, g), s);
        return _mm256_blendv_epi8(out, dp, _mm256_cmpeq_epi32(_mm256_srli_epi32(s, 24), _mm256_setzero_si256()));
    }
};

// 32-bit products, as the scalar word arithmetic; the result is cut to 16 bits as the store cuts it.
struct Masks {
    __m256i m[3];
    __attribute__((target("avx2"))) __m256i Eight(__m256i dp, __m256i s) const {
        const __m256i a = _mm256_srli_epi32(s, 24);
        if (_mm256_testz_si256(a, a))
            return dp;
        const __m256i k = _mm256_sub_epi32(_mm256_set1_epi32(256), a);
        __m256i out = s;
        for (const __m256i& mask : m)
            out = _mm256_add_epi32(
                out, _mm256_and_si256(_mm256_srli_epi32(_mm256_mullo_epi32(_mm256_and_si256(dp, mask), k), 8), mask));
        out = _mm256_and_si256(out, _mm256_set1_epi32(0xFFFF));
        return _mm256_blendv_epi8(out, dp, _mm256_cmpeq_epi32(a, _mm256_setzero_si256()));
    }
};

// Eight samples from `u` on, read one by one and inserted: cheaper than a gather, and unlike a buffer of
// single stores read back whole, with nothing to wait for.
__attribute__((target("avx2"))) inline __m256i Samples(const StretchWalk& w, int64_t u) {
    const uint32_t* s = w.source;
    const int64_t du = w.du;
    return _mm256_setr_epi32(int(s[u >> 16]), int(s[(u + du) >> 16]), int(s[(u + 2 * du) >> 16]),
                             int(s[(u + 3 * du) >> 16]), int(s[(u + 4 * du) >> 16]), int(s[(u + 5 * du) >> 16]),
                             int(s[(u + 6 * du) >> 16]), int(s[(u + 7 * du) >> 16]));
}

// The last step may overlap the one before it and blends the pixels as they were.
template <typename Pixel, typename Blend>
__attribute__((target("avx2"))) void RowAvx2(Pixel* d, int count, const StretchWalk& w, const Blend& blend) {
    const __m256i lastD = Load8(d + count - 8);
    int64_t u = w.u;
    int i = 0;
    for (; i + 8 <= count; i += 8, u += 8 * w.du)
        Store8(d + i, blend.Eight(Load8(d + i), Samples(w, u)));
    if (i < count)
        Store8(d + count - 8, blend.Eight(lastD, Samples(w, w.u + int64_t(count - 8) * w.du)));
}

bool UseVectors(int count, Road road) {
    return count >= 8 && road != Road::Sse2 && HasRoad(Road::Avx2);
}

__attribute__((target("avx2"))) void MasksRowAvx2(uint16_t* d, int count, const StretchWalk& walk,
                                                  const uint32_t masks[3]) {
    const Masks blend{{_mm256_set1_epi32(int(masks[0])), _mm256_set1_epi32(int(masks[1])),
                       _mm256_set1_epi32(int(masks[2]))}};
    RowAvx2(d, count, walk, blend);
}

uint32_t SampleAt(const StretchWalk& w, int j) { return w.source[(w.u + j * w.du) >> 16]; }

} // namespace

void StretchOverLanesRow(uint32_t* d, int count, const StretchWalk& walk, Road road) {
    if (UseVectors(count, road))
        return RowAvx2(d, count, walk, Lanes{});
    for (int j = 0; j < count; ++j)
        d[j] = StretchOverLanes(d[j], SampleAt(walk, j));
}

void StretchOverMasksRow(uint16_t* d, int count, const StretchWalk& walk, const uint32_t masks[3], Road road) {
    if (UseVectors(count, road))
        return MasksRowAvx2(d, count, walk, masks);
    for (int j = 0; j < count; ++j)
        d[j] = uint16_t(StretchOverMasks(d[j], SampleAt(walk, j), masks));
}

} // namespace Kavo::BlendRows
