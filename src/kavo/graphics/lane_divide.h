#pragma once
// Integer division in the 32-bit lanes of an AVX2 register, for the blends that divide by an out alpha. Callers run
// it only where the processor offers AVX2.
#include <immintrin.h>

namespace Kavo::BlendRows {

// floor(n / d) for n below 2^24 and d of 1..256: the float quotient is correctly rounded and lies closer to n / d
// than any fraction n / d has to the next whole number, so truncation gives the integer quotient.
__attribute__((target("avx2"))) inline __m256i DivideLanes(__m256i n, __m256i d) {
    return _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(n), _mm256_cvtepi32_ps(d)));
}

// The over blend's out alpha A' = a + (255 - a) * s / 255 and colour weight s * 255 / A' for source alphas s and
// destination alphas a of 0..255 in the 32-bit lanes, as the scalar blends compute them. Every product stays below
// 65536, so 16-bit multiplies serve, and x / 255 is (x * 0x8081) >> 23, exact below 65536. A transparent source
// gets weight 0 (divided by 1 where A' is 0); onto alpha 0, A' is s and the weight 255.
struct OverWeights {
    __m256i outAlpha, weight;
};

__attribute__((target("avx2"))) inline OverWeights OverWeightsOf(__m256i s, __m256i a) {
    const __m256i opaque = _mm256_set1_epi32(255);
    const __m256i rest = _mm256_mullo_epi16(_mm256_sub_epi32(opaque, a), s);
    const __m256i outAlpha =
        _mm256_add_epi32(a, _mm256_srli_epi32(_mm256_mulhi_epu16(rest, _mm256_set1_epi32(0x8081)), 7));
    return {outAlpha,
            DivideLanes(_mm256_mullo_epi16(s, opaque), _mm256_max_epi32(outAlpha, _mm256_set1_epi32(1)))};
}

} // namespace Kavo::BlendRows
