#pragma once
// BilinearSample of eight pixels at once in AVX2 lanes, for the rows built on it. Callers run it only where the
// processor offers AVX2.
#include <immintrin.h>

namespace Kavo::BlendRows {

// Hides a vector's value from the optimiser: a constant built once before a loop then stays in a register or on
// the stack, where the optimiser would otherwise rebuild it from an immediate at each use inside the loop.
__attribute__((target("avx2"))) inline void Pin(__m256i& x) { asm("" : "+x"(x)); }

// The constants of the sample.
struct SampleConstants {
    __m256i bytes;    // 0x00FF00FF
    __m256i lowWords; // byte shuffle: the low 16 bits of each lane into both halves
    __m256i oddWords; // 1 in each 16-bit half
    __m256i flipHigh; // 0xFFFE in the high halves
    __m256i flipBoth; // 0xFFFE in both halves

    __attribute__((target("avx2"))) SampleConstants()
        : bytes(_mm256_set1_epi32(0x00FF00FF)),
          lowWords(_mm256_setr_epi8(0, 1, 0, 1, 4, 5, 4, 5, 8, 9, 8, 9, 12, 13, 12, 13, 0, 1, 0, 1, 4, 5, 4, 5, 8, 9, 8,
                                    9, 12, 13, 12, 13)),
          oddWords(_mm256_set1_epi16(1)),
          flipHigh(_mm256_set1_epi32(int(0xFFFE0000u))),
          flipBoth(_mm256_set1_epi16(short(0xFFFE))) {}

    __attribute__((target("avx2"))) void PinAll() {
        Pin(bytes);
        Pin(lowWords);
        Pin(oddWords);
        Pin(flipHigh);
        Pin(flipBoth);
    }
};

// Channel pairs of a left and a right pixel in each 32-bit lane, the right one in the low word.
struct Pairs {
    __m256i b, g, r, a;
};

// From the words of each lane's two pixels: their blues and greens in `low`, their reds and alphas in `high`.
__attribute__((target("avx2"))) inline Pairs SplitPairs(__m256i low, __m256i high, __m256i bytes) {
    return {_mm256_and_si256(low, bytes), _mm256_srli_epi16(low, 8), _mm256_and_si256(high, bytes),
            _mm256_srli_epi16(high, 8)};
}

__attribute__((target("avx2"))) inline Pairs PairUp(__m256i left, __m256i right, __m256i bytes) {
    return SplitPairs(_mm256_blend_epi16(right, _mm256_slli_epi32(left, 16), 0xAA),
                      _mm256_blend_epi16(_mm256_srli_epi32(right, 16), left, 0xAA), bytes);
}

__attribute__((target("avx2"))) inline __m256i Duplicate16(__m256i x) {
    return _mm256_or_si256(x, _mm256_slli_epi32(x, 16));
}

// A channel's weighted sum over the four corners.
__attribute__((target("avx2"))) inline __m256i CornerSum(__m256i top, __m256i bottom, __m256i wTop, __m256i wBottom) {
    return _mm256_add_epi32(_mm256_madd_epi16(top, wTop), _mm256_madd_epi16(bottom, wBottom));
}

// BilinearSample of eight pixels in 32-bit lanes: blue | red << 16, green, and the coverage.
struct Samples8 {
    __m256i even, odd, coverage;
};

// From the channel pairs of the top and the bottom corners of each lane and its 16.16 position (only the
// fractions count). The weights are BilinearWeights' products as high halves of 16-bit products, the channel sums
// (below 65536) pairwise multiply-adds. A fraction f made odd is f | 1 in 16 bits, and 65536 minus it its
// complement made odd. With kTinted each weight is scaled by the tint alpha of `tintAlpha`'s 16-bit lanes as
// BilinearTint does (a product below 65536).
template <bool kTinted>
__attribute__((target("avx2"), always_inline)) inline Samples8
SamplePairs(const SampleConstants& k, const Pairs& top, const Pairs& bottom, __m256i u, __m256i v, __m256i tintAlpha) {
    // (fu, 65536 - fu) as the right and left weights of each lane; fv and 65536 - fv in both halves.
    const __m256i columns =
        _mm256_xor_si256(_mm256_or_si256(_mm256_shuffle_epi8(u, k.lowWords), k.oddWords), k.flipHigh);
    const __m256i fv = _mm256_or_si256(_mm256_shuffle_epi8(v, k.lowWords), k.oddWords);
    const __m256i topWeights = _mm256_mulhi_epu16(columns, _mm256_xor_si256(fv, k.flipBoth));
    const __m256i bottomWeights = _mm256_mulhi_epu16(columns, fv);
    __m256i wTop = _mm256_mulhi_epu16(topWeights, top.a);
    __m256i wBottom = _mm256_mulhi_epu16(bottomWeights, bottom.a);
    if constexpr (kTinted) {
        wTop = _mm256_srli_epi16(_mm256_mullo_epi16(wTop, tintAlpha), 8);
        wBottom = _mm256_srli_epi16(_mm256_mullo_epi16(wBottom, tintAlpha), 8);
    }
    const __m256i blue = CornerSum(top.b, bottom.b, wTop, wBottom), red = CornerSum(top.r, bottom.r, wTop, wBottom);
    const __m256i green = CornerSum(top.g, bottom.g, wTop, wBottom);
    // Each weight is below 256, so top and bottom add up in 16 bits.
    return {_mm256_blend_epi16(_mm256_srli_epi32(blue, 8), _mm256_slli_epi32(red, 8), 0xAA),
            _mm256_srli_epi32(green, 8), _mm256_madd_epi16(_mm256_add_epi16(wTop, wBottom), k.oddWords)};
}

// The same from the four corner pixels of each lane.
__attribute__((target("avx2"))) inline Samples8 SampleCorners(__m256i tl, __m256i tr, __m256i bl, __m256i br, __m256i u,
                                                              __m256i v) {
    const SampleConstants k;
    return SamplePairs<false>(k, PairUp(tl, tr, k.bytes), PairUp(bl, br, k.bytes), u, v, __m256i());
}

} // namespace Kavo::BlendRows
