#pragma once
// Eight 16-bit or 32-bit pixels to and from the 32-bit lanes of an AVX2 register, for the rows that take both
// depths through one body. Callers run them only where the processor offers AVX2.
#include <immintrin.h>

#include <cstdint>

namespace Kavo::BlendRows {

__attribute__((target("avx2"))) inline __m256i Load8(const uint32_t* d) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
}
__attribute__((target("avx2"))) inline __m256i Load8(const uint16_t* d) {
    return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d)));
}
__attribute__((target("avx2"))) inline void Store8(uint32_t* d, __m256i x) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), x);
}
// Lanes below 65536.
__attribute__((target("avx2"))) inline void Store8(uint16_t* d, __m256i x) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                     _mm_packus_epi32(_mm256_castsi256_si128(x), _mm256_extracti128_si256(x, 1)));
}

} // namespace Kavo::BlendRows
