#pragma once
// BilinearSample of eight pixels at once in AVX2 lanes, for the rows built on it. Callers run it only where the
// processor offers AVX2.
#include <immintrin.h>

namespace Kavo::BlendRows {

// Channel pairs of a left and a right pixel in each 32-bit lane, the right one in the low word.
struct Pairs {
    __m256i b, g, r, a;
};

__attribute__((target("avx2"))) inline Pairs PairUp(__m256i left, __m256i right) {
    const __m256i bytes = _mm256_set1_epi32(0x00FF00FF);
    const __m256i low = _mm256_blend_epi16(right, _mm256_slli_epi32(left, 16), 0xAA);
    const __m256i high = _mm256_blend_epi16(_mm256_srli_epi32(right, 16), left, 0xAA);
    return {_mm256_and_si256(low, bytes), _mm256_srli_epi16(low, 8), _mm256_and_si256(high, bytes),
            _mm256_srli_epi16(high, 8)};
}

__attribute__((target("avx2"))) inline __m256i Duplicate16(__m256i x) {
    return _mm256_or_si256(x, _mm256_slli_epi32(x, 16));
}

// A channel's weighted sum over the four corners, shifted down to 0..254.
__attribute__((target("avx2"))) inline __m256i WeightedChannel(__m256i top, __m256i bottom, __m256i wTop,
                                                               __m256i wBottom) {
    return _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(top, wTop), _mm256_madd_epi16(bottom, wBottom)), 8);
}

// BilinearSample of eight pixels in 32-bit lanes: blue | red << 16, green, and the coverage.
struct Samples8 {
    __m256i even, odd, coverage;
};

// From the four corner pixels of each lane and its 16.16 position (only the fractions count). The weights are
// BilinearWeights' products as high halves of 16-bit products, the channel sums (below 65536) pairwise
// multiply-adds. A tint alpha of 0..255 scales each weight as BilinearTint does (a product below 65536); a
// negative one leaves them.
__attribute__((target("avx2"))) inline Samples8 SampleCorners(__m256i tl, __m256i tr, __m256i bl, __m256i br,
                                                              __m256i u, __m256i v, int tintAlpha = -1) {
    const __m256i full = _mm256_set1_epi32(65536), odd = _mm256_set1_epi32(1), fraction = _mm256_set1_epi32(0xFFFE);
    const __m256i fu = _mm256_or_si256(_mm256_and_si256(u, fraction), odd);
    const __m256i fv = _mm256_or_si256(_mm256_and_si256(v, fraction), odd);
    const __m256i columns = _mm256_or_si256(fu, _mm256_slli_epi32(_mm256_sub_epi32(full, fu), 16));
    const __m256i topWeights = _mm256_mulhi_epu16(columns, Duplicate16(_mm256_sub_epi32(full, fv)));
    const __m256i bottomWeights = _mm256_mulhi_epu16(columns, Duplicate16(fv));
    const Pairs top = PairUp(tl, tr), bottom = PairUp(bl, br);
    __m256i wTop = _mm256_mulhi_epu16(topWeights, top.a);
    __m256i wBottom = _mm256_mulhi_epu16(bottomWeights, bottom.a);
    if (tintAlpha >= 0) {
        const __m256i alpha = _mm256_set1_epi16(static_cast<short>(tintAlpha));
        wTop = _mm256_srli_epi16(_mm256_mullo_epi16(wTop, alpha), 8);
        wBottom = _mm256_srli_epi16(_mm256_mullo_epi16(wBottom, alpha), 8);
    }
    const __m256i ones = _mm256_set1_epi16(1);
    return {_mm256_or_si256(WeightedChannel(top.b, bottom.b, wTop, wBottom),
                            _mm256_slli_epi32(WeightedChannel(top.r, bottom.r, wTop, wBottom), 16)),
            WeightedChannel(top.g, bottom.g, wTop, wBottom),
            _mm256_add_epi32(_mm256_madd_epi16(wTop, ones), _mm256_madd_epi16(wBottom, ones))};
}

} // namespace Kavo::BlendRows
