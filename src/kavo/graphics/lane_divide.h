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

} // namespace Kavo::BlendRows
