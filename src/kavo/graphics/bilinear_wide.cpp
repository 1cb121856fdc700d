#include "kavo/graphics/bilinear_wide.h"

#include <immintrin.h>

// g++ 12 builds several AVX-512 intrinsics on an undefined register and warns of it at each use.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace Kavo::BlendRows {

namespace {

#define KAVO_WIDE __attribute__((target("avx512f,avx512bw"), always_inline)) inline

// The odd 16-bit words of each 32-bit lane.
constexpr __mmask32 kOddWords = 0xAAAAAAAAu;

// The constants of a row's steps, as SampleConstants and OverConstants hold them for eight lanes.
struct WideConstants {
    __m512i bytes, lowWords, oddWords, flipHigh, flipBoth, replaceAbove, fullWords, oneBytes, opaque;

    __attribute__((target("avx512f,avx512bw"))) WideConstants()
        : bytes(_mm512_set1_epi32(0x00FF00FF)),
          lowWords(_mm512_broadcast_i32x4(_mm_setr_epi8(0, 1, 0, 1, 4, 5, 4, 5, 8, 9, 8, 9, 12, 13, 12, 13))),
          oddWords(_mm512_set1_epi16(1)),
          flipHigh(_mm512_set1_epi32(int(0xFFFE0000u))),
          flipBoth(_mm512_set1_epi16(short(0xFFFE))),
          replaceAbove(_mm512_set1_epi32(250)),
          fullWords(_mm512_set1_epi16(256)),
          oneBytes(_mm512_set1_epi8(1)),
          opaque(_mm512_set1_epi32(int(0xFF000000u))) {}
};

// Channel pairs of a left and a right pixel in each 32-bit lane, the right one in the low word.
struct WidePairs {
    __m512i b, g, r, a;
};

KAVO_WIDE WidePairs SplitWide(__m512i low, __m512i high, __m512i bytes) {
    return {_mm512_and_si512(low, bytes), _mm512_srli_epi16(low, 8), _mm512_and_si512(high, bytes),
            _mm512_srli_epi16(high, 8)};
}

// The quads of four samples, one a 128-bit lane: samples k, k + 4, k + 8 and k + 12.
KAVO_WIDE __m512i FourQuads(const uint32_t* quads, const uint32_t* at, int k) {
    auto quad = [&](int i) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(quads + at[i])); };
    __m512i x = _mm512_castsi128_si512(quad(k));
    x = _mm512_inserti32x4(x, quad(k + 4), 1);
    x = _mm512_inserti32x4(x, quad(k + 8), 2);
    return _mm512_inserti32x4(x, quad(k + 12), 3);
}

// The top and the bottom channel pairs of sixteen samples whose top left corners are the source indices `corner`:
// lane l of every register is sample l, as LoadQuads lays out eight.
struct WideCorners {
    WidePairs top, bottom;
};

KAVO_WIDE WideCorners LoadWideQuads(const WideConstants& k, const uint32_t* quads, __m512i corner) {
    alignas(64) uint32_t at[16];
    _mm512_store_si512(at, _mm512_slli_epi32(corner, 2));
    // Read back from memory: cheaper than extracting each lane from the register.
    asm("" : "+m"(at));
    const __m512i q0 = FourQuads(quads, at, 0), q1 = FourQuads(quads, at, 1);
    const __m512i q2 = FourQuads(quads, at, 2), q3 = FourQuads(quads, at, 3);
    const __m512i top01 = _mm512_unpacklo_epi32(q0, q1), top23 = _mm512_unpacklo_epi32(q2, q3);
    const __m512i bottom01 = _mm512_unpackhi_epi32(q0, q1), bottom23 = _mm512_unpackhi_epi32(q2, q3);
    return {SplitWide(_mm512_unpacklo_epi64(top01, top23), _mm512_unpackhi_epi64(top01, top23), k.bytes),
            SplitWide(_mm512_unpacklo_epi64(bottom01, bottom23), _mm512_unpackhi_epi64(bottom01, bottom23), k.bytes)};
}

KAVO_WIDE __m512i CornerSum(__m512i top, __m512i bottom, __m512i wTop, __m512i wBottom) {
    return _mm512_add_epi32(_mm512_madd_epi16(top, wTop), _mm512_madd_epi16(bottom, wBottom));
}

// KeepDest of sixteen lanes: p + (n x >> 8) in 16-bit lanes.
KAVO_WIDE __m512i KeepDest(__m512i p, __m512i x, __m512i n) {
    return _mm512_add_epi16(p, _mm512_srli_epi16(_mm512_mullo_epi16(x, n), 8));
}

// SamplePairs and the over composite onto opaque pixels, lane for lane as the eight-lane road computes them.
KAVO_WIDE __m512i OverSixteen(const WideConstants& k, const WideCorners& c, __m512i dest, __m512i u, __m512i v) {
    const __m512i columns =
        _mm512_xor_si512(_mm512_or_si512(_mm512_shuffle_epi8(u, k.lowWords), k.oddWords), k.flipHigh);
    const __m512i fv = _mm512_or_si512(_mm512_shuffle_epi8(v, k.lowWords), k.oddWords);
    const __m512i topWeights = _mm512_mulhi_epu16(columns, _mm512_xor_si512(fv, k.flipBoth));
    const __m512i bottomWeights = _mm512_mulhi_epu16(columns, fv);
    const __m512i wTop = _mm512_mulhi_epu16(topWeights, c.top.a);
    const __m512i wBottom = _mm512_mulhi_epu16(bottomWeights, c.bottom.a);
    const __m512i blue = CornerSum(c.top.b, c.bottom.b, wTop, wBottom);
    const __m512i red = CornerSum(c.top.r, c.bottom.r, wTop, wBottom);
    const __m512i green = CornerSum(c.top.g, c.bottom.g, wTop, wBottom);
    const __m512i even = _mm512_mask_blend_epi16(kOddWords, _mm512_srli_epi32(blue, 8), _mm512_slli_epi32(red, 8));
    const __m512i odd = _mm512_srli_epi32(green, 8);
    // Four opaque corners replace the pixel (see OverLanes::OpaqueEight).
    const __m512i bothAlphas = _mm512_and_si512(_mm512_and_si512(c.top.a, c.bottom.a), k.bytes);
    if (_mm512_cmpneq_epi32_mask(bothAlphas, k.bytes) == 0)
        return _mm512_or_si512(_mm512_or_si512(even, _mm512_slli_epi32(odd, 8)), k.opaque);
    const __m512i coverage = _mm512_madd_epi16(_mm512_add_epi16(wTop, wBottom), k.oddWords);
    const __mmask16 replace = _mm512_cmpgt_epi32_mask(coverage, k.replaceAbove);
    const __m512i n = _mm512_maskz_mov_epi32(__mmask16(~replace),
                                             _mm512_sub_epi16(k.fullWords, _mm512_shuffle_epi8(coverage, k.lowWords)));
    const __m512i x = _mm512_subs_epu8(dest, k.oneBytes);
    const __m512i evenOut = KeepDest(even, _mm512_and_si512(x, k.bytes), n);
    const __m512i oddOut = KeepDest(odd, _mm512_srli_epi16(x, 8), n);
    const __m512i out = _mm512_or_si512(_mm512_or_si512(evenOut, _mm512_slli_epi16(oddOut, 8)), k.opaque);
    return _mm512_mask_blend_epi32(_mm512_cmpeq_epi32_mask(coverage, _mm512_setzero_si512()), out, dest);
}

#undef KAVO_WIDE

} // namespace

__attribute__((target("avx512f,avx512bw"))) int BilinearOverWideSteps(uint32_t* d, int count, const uint32_t* quads,
                                                                      int pitch, uint32_t u, uint32_t v, uint32_t du,
                                                                      uint32_t dv) {
    const WideConstants k;
    const __m512i lanes = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    __m512i pu = _mm512_add_epi32(_mm512_set1_epi32(int(u)), _mm512_mullo_epi32(lanes, _mm512_set1_epi32(int(du))));
    __m512i pv = _mm512_add_epi32(_mm512_set1_epi32(int(v)), _mm512_mullo_epi32(lanes, _mm512_set1_epi32(int(dv))));
    const __m512i stepU = _mm512_set1_epi32(int(16 * du)), stepV = _mm512_set1_epi32(int(16 * dv));
    const __m512i pitchAndOne = _mm512_set1_epi32(1 | pitch << 16);
    int i = 0;
    for (; i + 16 <= count; i += 16, pu = _mm512_add_epi32(pu, stepU), pv = _mm512_add_epi32(pv, stepV)) {
        const __m512i dest = _mm512_loadu_si512(d + i);
        if (_mm512_cmplt_epu32_mask(dest, k.opaque) != 0)
            break;
        const __m512i corner =
            _mm512_madd_epi16(_mm512_mask_blend_epi16(kOddWords, _mm512_srli_epi32(pu, 16), pv), pitchAndOne);
        const WideCorners corners = LoadWideQuads(k, quads, corner);
        _mm512_storeu_si512(d + i, OverSixteen(k, corners, dest, pu, pv));
    }
    return i;
}

} // namespace Kavo::BlendRows
