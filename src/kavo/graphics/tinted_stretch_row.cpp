#include "kavo/graphics/tinted_stretch_row.h"

#include <immintrin.h>

#include "kavo/graphics/cpu_features.h"

namespace Kavo::BlendRows {

namespace {

// The vector operations the row needs, four pixels a step under SSE2 and eight under AVX2 (whose byte and word
// shuffles work within each half, as the four-pixel ones do).
struct Sse2 {
    using V = __m128i;
    static constexpr int kPixels = 4;
    static V Load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const V*>(p)); }
    static void Store(uint32_t* p, V v) { _mm_storeu_si128(reinterpret_cast<V*>(p), v); }
    static V Words(uint32_t w) { return _mm_set1_epi32(int(w)); }
    static V Halves(uint32_t b, uint32_t g, uint32_t r) {
        return _mm_setr_epi16(short(b), short(g), short(r), 0, short(b), short(g), short(r), 0);
    }
    static V Zero() { return _mm_setzero_si128(); }
    static V Add16(V a, V b) { return _mm_add_epi16(a, b); }
    static V Mul16(V a, V b) { return _mm_mullo_epi16(a, b); }
    static V Shr16(V a, int n) { return _mm_srli_epi16(a, n); }
    static V Shr32(V a, int n) { return _mm_srli_epi32(a, n); }
    static V Shl32(V a, int n) { return _mm_slli_epi32(a, n); }
    static V Sub32(V a, V b) { return _mm_sub_epi32(a, b); }
    static V Eq32(V a, V b) { return _mm_cmpeq_epi32(a, b); }
    static V Or(V a, V b) { return _mm_or_si128(a, b); }
    static V And(V a, V b) { return _mm_and_si128(a, b); }
    static V AndNot(V a, V b) { return _mm_andnot_si128(a, b); }
    static V BytesLo(V a, V b) { return _mm_unpacklo_epi8(a, b); }
    static V BytesHi(V a, V b) { return _mm_unpackhi_epi8(a, b); }
    static V WordsLo(V a, V b) { return _mm_unpacklo_epi32(a, b); }
    static V WordsHi(V a, V b) { return _mm_unpackhi_epi32(a, b); }
    static V Pack(V a, V b) { return _mm_packus_epi16(a, b); }
};

// The generic step calls these with 256-bit values, which only the flattened AVX2 function below does, with every
// call inlined: no value crosses a call, so the calling-convention warning does not apply.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
#define KAVO_AVX2 __attribute__((target("avx2"))) static
struct Avx2 {
    using V = __m256i;
    static constexpr int kPixels = 8;
    KAVO_AVX2 V Load(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const V*>(p)); }
    KAVO_AVX2 void Store(uint32_t* p, V v) { _mm256_storeu_si256(reinterpret_cast<V*>(p), v); }
    KAVO_AVX2 V Words(uint32_t w) { return _mm256_set1_epi32(int(w)); }
    KAVO_AVX2 V Halves(uint32_t b, uint32_t g, uint32_t r) {
        return _mm256_setr_epi16(short(b), short(g), short(r), 0, short(b), short(g), short(r), 0, short(b), short(g),
                                 short(r), 0, short(b), short(g), short(r), 0);
    }
    KAVO_AVX2 V Zero() { return _mm256_setzero_si256(); }
    KAVO_AVX2 V Add16(V a, V b) { return _mm256_add_epi16(a, b); }
    KAVO_AVX2 V Mul16(V a, V b) { return _mm256_mullo_epi16(a, b); }
    KAVO_AVX2 V Shr16(V a, int n) { return _mm256_srli_epi16(a, n); }
    KAVO_AVX2 V Shr32(V a, int n) { return _mm256_srli_epi32(a, n); }
    KAVO_AVX2 V Shl32(V a, int n) { return _mm256_slli_epi32(a, n); }
    KAVO_AVX2 V Sub32(V a, V b) { return _mm256_sub_epi32(a, b); }
    KAVO_AVX2 V Eq32(V a, V b) { return _mm256_cmpeq_epi32(a, b); }
    KAVO_AVX2 V Or(V a, V b) { return _mm256_or_si256(a, b); }
    KAVO_AVX2 V And(V a, V b) { return _mm256_and_si256(a, b); }
    KAVO_AVX2 V AndNot(V a, V b) { return _mm256_andnot_si256(a, b); }
    KAVO_AVX2 V BytesLo(V a, V b) { return _mm256_unpacklo_epi8(a, b); }
    KAVO_AVX2 V BytesHi(V a, V b) { return _mm256_unpackhi_epi8(a, b); }
    KAVO_AVX2 V WordsLo(V a, V b) { return _mm256_unpacklo_epi32(a, b); }
    KAVO_AVX2 V WordsHi(V a, V b) { return _mm256_unpackhi_epi32(a, b); }
    KAVO_AVX2 V Pack(V a, V b) { return _mm256_packus_epi16(a, b); }
};
#undef KAVO_AVX2

// Channels in 16-bit lanes: each product stays below 65536 and the sum wraps there, which keeps the bits the word
// arithmetic keeps. Returns the pixels done; the caller finishes the rest one by one.
template <typename L>
int Steps(uint32_t* d, const uint32_t* s, int count, const StretchTint& tint) {
    using V = typename L::V;
    const V zero = L::Zero();
    const V colourAlpha = L::Words(tint.a);
    const V one = L::Words(0x00010001u);
    const V full = L::Words(256);
    const V factors = L::Halves(tint.k[2], tint.k[1], tint.k[0]);
    const V colourBytes = L::Words(0x00FFFFFFu);
    int i = 0;
    for (; i + L::kPixels <= count; i += L::kPixels) {
        const V dv = L::Load(d + i);
        const V sv = L::Load(s + i);
        // t = x / 255 for x = alpha * A < 65536, as (x + 1 + (x >> 8)) >> 8; every value fits the low lane.
        const V x = L::Mul16(L::Shr32(sv, 24), colourAlpha);
        const V t = L::Shr16(L::Add16(L::Add16(x, one), L::Shr16(x, 8)), 8);
        const V t32 = L::And(t, L::Words(0xFFFF));
        const V keep = L::Eq32(t32, zero);
        const V weight = L::Sub32(full, t32);
        const V weightPairs = L::Or(weight, L::Shl32(weight, 16));
        const V lo = L::Add16(L::Mul16(L::BytesLo(dv, zero), L::WordsLo(weightPairs, weightPairs)),
                              L::Mul16(L::BytesLo(sv, zero), factors));
        const V hi = L::Add16(L::Mul16(L::BytesHi(dv, zero), L::WordsHi(weightPairs, weightPairs)),
                              L::Mul16(L::BytesHi(sv, zero), factors));
        const V blended = L::And(L::Pack(L::Shr16(lo, 8), L::Shr16(hi, 8)), colourBytes);
        L::Store(d + i, L::Or(L::And(keep, dv), L::AndNot(keep, blended)));
    }
    return i;
}

// Flattened: every operation is inlined into this one function, which may use AVX2.
__attribute__((target("avx2"), flatten)) int StepsAvx2(uint32_t* d, const uint32_t* s, int count,
                                                       const StretchTint& tint) {
    return Steps<Avx2>(d, s, count, tint);
}
#pragma GCC diagnostic pop

} // namespace

void StretchTintedUnitRow(uint32_t* d, const uint32_t* s, int count, const StretchTint& tint) {
    int i = CpuHasAvx2() ? StepsAvx2(d, s, count, tint) : 0;
    i += Steps<Sse2>(d + i, s + i, count - i, tint);
    for (; i < count; ++i)
        d[i] = StretchTinted(d[i], s[i], tint);
}

} // namespace Kavo::BlendRows
