/*
 * Blends a rectangle of grey-tinted source pixels onto a destination, eight at a time where AVX2
 * may be used. GreyTintRect chooses the road once, lets GreyTintRowAvx2 do the whole groups of
 * eight in each row, and finishes the row with GreyTintPixel. Both roads must give identical
 * pixels, so the vector code copies the scalar one's truncations step by step. Within a group,
 * OntoOpaque is the shorter path for a destination that is opaque throughout.
 */
#include "kavo/graphics/grey_tint_rows.h"

#include <immintrin.h>

#include <cstddef>

#include "kavo/graphics/cpu_features.h"
#include "kavo/graphics/lane_divide.h"

namespace Kavo::BlendRows {

namespace {

// floor(x / 255) for x below 65536.
__attribute__((target("avx2"))) inline __m256i DivideBy255(__m256i x) {
    // The product stays below 2^32 and the shift is unsigned: 254 * 0x8081 is just under 2^23 and
    // gives 0, 255 * 0x8081 is just over and gives 1.
    return _mm256_srli_epi32(_mm256_mullo_epi32(x, _mm256_set1_epi32(0x8081)), 23);
}

__attribute__((target("avx2"))) inline __m256i Channel(__m256i p, int shift) {
    return _mm256_and_si256(_mm256_srli_epi32(p, shift), _mm256_set1_epi32(0xFF));
}

// GreyTintPixel onto eight opaque pixels: the out alpha stays 255 and the weight is the source's alpha, so no
// division is left; red and blue are multiplied side by side in the halves of each lane (no product reaches the
// other half), blue keeping its two truncated terms.
__attribute__((target("avx2"))) inline __m256i OntoOpaque(__m256i p, __m256i dp, __m256i alpha, __m256i v) {
    const __m256i redBlue = _mm256_set1_epi32(0xFF00FF), low = _mm256_set1_epi32(0xFFFF);
    // The weights add up to 256, so a blended channel is at most 255 * 256 = 65280 and fits its
    // 16-bit half.
    const __m256i nw = _mm256_sub_epi32(_mm256_set1_epi32(256), alpha);
    // Needs v to be at most 257: 255 * 257 = 65535 is the largest blue product that does not carry
    // into red.
    const __m256i tinted = _mm256_and_si256(_mm256_srli_epi32(_mm256_mullo_epi32(_mm256_and_si256(p, redBlue), v), 8), redBlue);
    const __m256i source = _mm256_mullo_epi32(tinted, alpha);
    const __m256i kept = _mm256_mullo_epi32(_mm256_and_si256(dp, redBlue), nw);
    const __m256i red = _mm256_and_si256(_mm256_srli_epi32(_mm256_add_epi32(source, kept), 8), _mm256_set1_epi32(0xFF0000));
    // Each term is cut before the addition, as in GreyTintPixel: 384 and 384 give 1 + 1 = 2, where
    // their sum shifted once would give 3.
    const __m256i blue = _mm256_add_epi32(_mm256_srli_epi32(_mm256_and_si256(kept, low), 8),
                                          _mm256_srli_epi32(_mm256_and_si256(source, low), 8));
    // Green keeps the full tint product and is cut once at the end, unlike red; the destination
    // term is scaled by 256 to match.
    const __m256i green = _mm256_srli_epi32(
        _mm256_add_epi32(_mm256_mullo_epi32(_mm256_mullo_epi32(Channel(p, 8), v), alpha),
                         _mm256_slli_epi32(_mm256_mullo_epi32(Channel(dp, 8), nw), 8)),
        16);
    return _mm256_or_si256(_mm256_or_si256(_mm256_set1_epi32(int(0xFF000000u)), red),
                           _mm256_or_si256(_mm256_slli_epi32(green, 8), blue));
}

// Eight pixels of GreyTintPixel; a step whose source is wholly transparent keeps the destination untouched.
__attribute__((target("avx2"))) void GreyTintRowAvx2(uint32_t* d, const uint32_t* s, int count, uint32_t tint,
                                                     uint32_t tintAlpha) {
    const __m256i full = _mm256_set1_epi32(255), v = _mm256_set1_epi32(int(tint));
    const __m256i colorAlpha = _mm256_set1_epi32(int(tintAlpha));
    // A tail of fewer than eight pixels is left to the caller.
    for (int i = 0; i + 8 <= count; i += 8) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i alpha = DivideBy255(_mm256_mullo_epi32(colorAlpha, _mm256_srli_epi32(p, 24)));
        // Lanes with a scaled alpha of 0 must come out unchanged, as GreyTintPixel returns early
        // for them. The mask is -1 when all eight are such, and then the destination is not even
        // read.
        const __m256i keep = _mm256_cmpeq_epi32(alpha, _mm256_setzero_si256());
        if (_mm256_movemask_epi8(keep) == -1)
            continue;
        auto* at = reinterpret_cast<__m256i*>(d + i);
        const __m256i dp = _mm256_loadu_si256(at);
        const __m256i da = _mm256_srli_epi32(dp, 24);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(da, full)) == -1) {
            _mm256_storeu_si256(at, _mm256_blendv_epi8(OntoOpaque(p, dp, alpha, v), dp, keep));
            continue;
        }
        const auto [newAlpha, w] = OverWeightsOf(alpha, da);
        // For a source alpha of 128 over an empty destination, GreyTintPixel's out alpha is 128
        // and its weight 255, leaving the destination a weight of 1.
        const __m256i nw = _mm256_sub_epi32(_mm256_set1_epi32(256), w);
        const __m256i red = _mm256_srli_epi32(
            _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(_mm256_mullo_epi32(Channel(p, 16), v), 8), w),
                             _mm256_mullo_epi32(Channel(dp, 16), nw)),
            8);
        const __m256i green = _mm256_srli_epi32(
            _mm256_add_epi32(_mm256_mullo_epi32(_mm256_mullo_epi32(Channel(p, 8), v), w),
                             _mm256_slli_epi32(_mm256_mullo_epi32(Channel(dp, 8), nw), 8)),
            16);
        const __m256i blue = _mm256_add_epi32(
            _mm256_srli_epi32(_mm256_mullo_epi32(Channel(dp, 0), nw), 8),
            _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(_mm256_mullo_epi32(Channel(p, 0), v), 8), w), 8));
        const __m256i out = _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(newAlpha, 24), _mm256_slli_epi32(red, 16)),
                                            _mm256_or_si256(_mm256_slli_epi32(green, 8), blue));
        // Puts the old pixel back in the lanes marked `keep`, whatever the arithmetic made of
        // them.
        _mm256_storeu_si256(at, _mm256_blendv_epi8(out, dp, keep));
    }
}

} // namespace

void GreyTintRect(uint32_t* d, int dPitch, const uint32_t* s, int sPitch, int width, int height, uint32_t v,
                  uint32_t colorAlpha, Road road) {
    if (width <= 0 || height <= 0)
        return;
    // A picture blitted onto itself is blended pixel by pixel in order, each reading what the last one left.
    const bool vectors = !RectsOverlap(d, dPitch, s, sPitch, width, height) &&
                         (road == Road::Avx2 || (road == Road::Best && CpuHasAvx2()));
    // Pixels per row done by vectors: 16 of 19, leaving 3 for the scalar loop. Without vectors it
    // is 0 and the scalar loop does the whole row.
    const int done = vectors ? width & ~7 : 0;
    for (int row = 0; row < height; ++row) {
        uint32_t* dRow = d + static_cast<size_t>(row) * dPitch;
        const uint32_t* sRow = s + static_cast<size_t>(row) * sPitch;
        if (vectors)
            GreyTintRowAvx2(dRow, sRow, width, v, colorAlpha);
        for (int i = done; i < width; ++i)
            dRow[i] = GreyTintPixel(dRow[i], sRow[i], v, colorAlpha);
    }
}

} // namespace Kavo::BlendRows
