/*
 * Scales each pixel's colour by its own alpha, four pixels a step with SSE2 and the last zero to
 * three one by one, both by the same integer formula.
 */
#include "kavo/graphics/premultiply_rows.h"

#include <emmintrin.h>

namespace Kavo {

bool IsLayout8888(const NativeDisplay& d) {
    return d.mRedMask == 0x00FF0000u && d.mRedBits == 8 && d.mRedShift == 16 && d.mGreenMask == 0x0000FF00u &&
           d.mGreenBits == 8 && d.mGreenShift == 8 && d.mBlueMask == 0x000000FFu && d.mBlueBits == 8 &&
           d.mBlueShift == 0;
}

void PremultiplyRow8888(uint32_t* out, const uint32_t* in, size_t count) {
    // Channels in 16-bit lanes: c * (alpha + 1) stays below 65536.
    const __m128i zero = _mm_setzero_si128();
    // The added 1 gives alpha 255 a weight of 256, so opaque pixels keep their colour; alpha 0x80
    // turns a channel of 200 into 200 * 129 >> 8 = 100.
    const __m128i one = _mm_set1_epi32(1);
    const __m128i alphaByte = _mm_set1_epi32(int(0xFF000000u));
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i weight = _mm_add_epi32(_mm_srli_epi32(v, 24), one);
        // A weight is at most 256, so it fits both halves; the unpacking below then spreads it
        // over its pixel's four lanes.
        const __m128i pairs = _mm_or_si128(weight, _mm_slli_epi32(weight, 16));
        const __m128i lo =
            _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(v, zero), _mm_unpacklo_epi32(pairs, pairs)), 8);
        const __m128i hi =
            _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(v, zero), _mm_unpackhi_epi32(pairs, pairs)), 8);
        // The alpha lane was multiplied too: its product is dropped and the source's alpha byte
        // put back.
        const __m128i channels = _mm_andnot_si128(alphaByte, _mm_packus_epi16(lo, hi));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(channels, _mm_and_si128(v, alphaByte)));
    }
    for (; i < count; ++i) {
        const uint32_t c = in[i], a1 = (c >> 24) + 1;
        out[i] = (c & 0xFF000000u) | ((((c >> 16) & 0xFF) * a1) >> 8) << 16 | ((((c >> 8) & 0xFF) * a1) >> 8) << 8 |
                 (((c & 0xFF) * a1) >> 8);
    }
}

} // namespace Kavo
