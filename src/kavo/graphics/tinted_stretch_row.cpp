#include "kavo/graphics/tinted_stretch_row.h"

#include <emmintrin.h>

namespace Kavo::BlendRows {

void StretchTintedUnitRow(uint32_t* d, const uint32_t* s, int count, const StretchTint& tint) {
    // Channels in 16-bit lanes: each product stays below 65536 and the sum wraps there, which keeps
    // the bits the word arithmetic keeps.
    const __m128i zero = _mm_setzero_si128();
    const __m128i colourAlpha = _mm_set1_epi32(int(tint.a));
    const __m128i one = _mm_set1_epi16(1);
    const __m128i full = _mm_set1_epi32(256);
    const __m128i factors = _mm_setr_epi16(short(tint.k[2]), short(tint.k[1]), short(tint.k[0]), 0, short(tint.k[2]),
                                           short(tint.k[1]), short(tint.k[0]), 0);
    const __m128i colourBytes = _mm_set1_epi32(0x00FFFFFF);
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        // t = x / 255 for x = alpha * A < 65536, as (x + 1 + (x >> 8)) >> 8; every value fits the low lane.
        const __m128i x = _mm_mullo_epi16(_mm_srli_epi32(sv, 24), colourAlpha);
        const __m128i t = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
        const __m128i keep = _mm_cmpeq_epi32(t, zero);
        const __m128i weight = _mm_sub_epi32(full, t);
        const __m128i weightPairs = _mm_or_si128(weight, _mm_slli_epi32(weight, 16));
        const __m128i weightLo = _mm_unpacklo_epi32(weightPairs, weightPairs);
        const __m128i weightHi = _mm_unpackhi_epi32(weightPairs, weightPairs);
        const __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(dv, zero), weightLo),
                                         _mm_mullo_epi16(_mm_unpacklo_epi8(sv, zero), factors));
        const __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(dv, zero), weightHi),
                                         _mm_mullo_epi16(_mm_unpackhi_epi8(sv, zero), factors));
        const __m128i blended =
            _mm_and_si128(_mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8)), colourBytes);
        const __m128i out = _mm_or_si128(_mm_and_si128(keep, dv), _mm_andnot_si128(keep, blended));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), out);
    }
    for (; i < count; ++i)
        d[i] = StretchTinted(d[i], s[i], tint);
}

} // namespace Kavo::BlendRows
