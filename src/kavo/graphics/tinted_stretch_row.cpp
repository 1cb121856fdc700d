#include "kavo/graphics/tinted_stretch_row.h"

#include <immintrin.h>

#include "kavo/graphics/cpu_features.h"

namespace Kavo::BlendRows {

namespace {

// Channels go in 16-bit lanes: each product stays below 65536 and the sum wraps there, which keeps the bits the
// word arithmetic keeps. t = x / 255 for x = alpha * A < 65536 is (x + 1 + (x >> 8)) >> 8, every value in the low
// lane of its pixel. Each returns the pixels it did; the rest go one by one.

int StepsSse2(uint32_t* d, const uint32_t* s, int count, const StretchTint& tint) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i colourAlpha = _mm_set1_epi32(int(tint.a));
    const __m128i one = _mm_set1_epi32(1);
    const __m128i full = _mm_set1_epi32(256);
    const __m128i factors = _mm_setr_epi16(short(tint.k[2]), short(tint.k[1]), short(tint.k[0]), 0, short(tint.k[2]),
                                           short(tint.k[1]), short(tint.k[0]), 0);
    const __m128i colourBytes = _mm_set1_epi32(0x00FFFFFF);
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i x = _mm_mullo_epi16(_mm_srli_epi32(sv, 24), colourAlpha);
        const __m128i t = _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(x, one), _mm_srli_epi32(x, 8)), 8);
        const __m128i keep = _mm_cmpeq_epi32(t, zero);
        const __m128i weight = _mm_sub_epi32(full, t);
        const __m128i pairs = _mm_or_si128(weight, _mm_slli_epi32(weight, 16));
        const __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(dv, zero), _mm_unpacklo_epi32(pairs, pairs)),
                                         _mm_mullo_epi16(_mm_unpacklo_epi8(sv, zero), factors));
        const __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(dv, zero), _mm_unpackhi_epi32(pairs, pairs)),
                                         _mm_mullo_epi16(_mm_unpackhi_epi8(sv, zero), factors));
        const __m128i blended =
            _mm_and_si128(_mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8)), colourBytes);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                         _mm_or_si128(_mm_and_si128(keep, dv), _mm_andnot_si128(keep, blended)));
    }
    return i;
}

// The same eight pixels a step: the byte and word unpacks work within each half as the four-pixel ones do.
__attribute__((target("avx2"))) int StepsAvx2(uint32_t* d, const uint32_t* s, int count, const StretchTint& tint) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i colourAlpha = _mm256_set1_epi32(int(tint.a));
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i full = _mm256_set1_epi32(256);
    const __m256i factors =
        _mm256_set1_epi64x(int64_t(uint64_t(tint.k[2]) | uint64_t(tint.k[1]) << 16 | uint64_t(tint.k[0]) << 32));
    const __m256i colourBytes = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i alphaBytes = _mm256_set1_epi32(int(0xFF000000u));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        // Eight transparent pixels leave the destination as it is: the clear parts of a picture cost a test.
        if (_mm256_testz_si256(sv, alphaBytes))
            continue;
        const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        const __m256i x = _mm256_mullo_epi16(_mm256_srli_epi32(sv, 24), colourAlpha);
        const __m256i t = _mm256_srli_epi32(_mm256_add_epi32(_mm256_add_epi32(x, one), _mm256_srli_epi32(x, 8)), 8);
        const __m256i keep = _mm256_cmpeq_epi32(t, zero);
        const __m256i weight = _mm256_sub_epi32(full, t);
        const __m256i pairs = _mm256_or_si256(weight, _mm256_slli_epi32(weight, 16));
        const __m256i lo =
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(dv, zero), _mm256_unpacklo_epi32(pairs, pairs)),
                             _mm256_mullo_epi16(_mm256_unpacklo_epi8(sv, zero), factors));
        const __m256i hi =
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(dv, zero), _mm256_unpackhi_epi32(pairs, pairs)),
                             _mm256_mullo_epi16(_mm256_unpackhi_epi8(sv, zero), factors));
        const __m256i blended =
            _mm256_and_si256(_mm256_packus_epi16(_mm256_srli_epi16(lo, 8), _mm256_srli_epi16(hi, 8)), colourBytes);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i),
                            _mm256_or_si256(_mm256_and_si256(keep, dv), _mm256_andnot_si256(keep, blended)));
    }
    return i;
}

} // namespace

void StretchTintedUnitRow(uint32_t* d, const uint32_t* s, int count, const StretchTint& tint) {
    int i = CpuHasAvx2() ? StepsAvx2(d, s, count, tint) : 0;
    i += StepsSse2(d + i, s + i, count - i, tint);
    for (; i < count; ++i)
        d[i] = StretchTinted(d[i], s[i], tint);
}

} // namespace Kavo::BlendRows
