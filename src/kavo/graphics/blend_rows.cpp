#include "kavo/graphics/blend_rows.h"

#include <immintrin.h>

#include <cstddef>
#include <type_traits>

#include "kavo/graphics/cpu_features.h"
#include "kavo/graphics/lane_divide.h"

namespace Kavo::BlendRows {

namespace {

const bool gHasAvx2 = CpuHasAvx2();
const bool gHasAvx512 = CpuHasAvx512();

bool UseAvx2(Road road) { return road == Road::Avx2 || road == Road::Avx512 || (road == Road::Best && gHasAvx2); }
bool UseAvx512(Road road) { return road == Road::Avx512 || (road == Road::Best && gHasAvx512); }

// Four pixels: blue and red are multiplied in the even 16-bit lanes, green (and alpha, dropped) in the
// odd ones; every product stays below 65536.
inline __m128i WeightedFour(__m128i s) {
    __m128i a = _mm_srli_epi32(s, 24);
    a = _mm_or_si128(a, _mm_slli_epi32(a, 16));
    const __m128i even = _mm_mullo_epi16(_mm_and_si128(s, _mm_set1_epi32(0x00FF00FF)), a);
    const __m128i odd = _mm_mullo_epi16(_mm_srli_epi16(s, 8), a);
    return _mm_or_si128(_mm_srli_epi16(even, 8), _mm_and_si128(odd, _mm_set1_epi32(0x0000FF00)));
}

// Eight pixels: the alpha is spread to the 16-bit lanes by a byte shuffle; blue and red are taken as the high
// bytes of the even lanes so that the high half of the product is (c * a) >> 8.
__attribute__((target("avx2"))) inline __m256i WeightedEight(__m256i s) {
    const __m256i spread = _mm256_setr_epi8(3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1, 3, -1, 3, -1, 7,
                                            -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1);
    const __m256i a = _mm256_shuffle_epi8(s, spread);
    const __m256i even = _mm256_mulhi_epu16(_mm256_slli_epi16(s, 8), a);
    const __m256i odd = _mm256_mullo_epi16(_mm256_srli_epi16(s, 8), a);
    return _mm256_or_si256(even, _mm256_and_si256(odd, _mm256_set1_epi32(0x0000FF00)));
}

template <bool kWeighted>
__attribute__((target("avx2"))) int AddRowAvx2(uint32_t* d, const uint32_t* s, int count) {
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        src = kWeighted ? WeightedEight(src) : _mm256_and_si256(src, _mm256_set1_epi32(0x00FFFFFF));
        const __m256i dest = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_adds_epu8(dest, src));
    }
    return i;
}

// As WeightedEight, sixteen pixels.
__attribute__((target("avx512f,avx512bw"))) inline __m512i WeightedSixteen(__m512i s) {
    const __m512i spread = _mm512_set4_epi32(int(0xFF0FFF0F), int(0xFF0BFF0B), int(0xFF07FF07), int(0xFF03FF03));
    const __m512i a = _mm512_shuffle_epi8(s, spread);
    const __m512i even = _mm512_mulhi_epu16(_mm512_slli_epi16(s, 8), a);
    const __m512i odd = _mm512_mullo_epi16(_mm512_srli_epi16(s, 8), a);
    return _mm512_ternarylogic_epi32(even, odd, _mm512_set1_epi32(0x0000FF00), 0xF8); // even | (odd & mask)
}

template <bool kWeighted>
__attribute__((target("avx512f,avx512bw"))) int AddRowAvx512(uint32_t* d, const uint32_t* s, int count) {
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        __m512i src = _mm512_loadu_si512(s + i);
        src = kWeighted ? WeightedSixteen(src) : _mm512_and_si512(src, _mm512_set1_epi32(0x00FFFFFF));
        _mm512_storeu_si512(d + i, _mm512_adds_epu8(_mm512_loadu_si512(d + i), src));
    }
    return i;
}

template <bool kWeighted>
void AddRect(uint32_t* d, int dPitch, const uint32_t* s, int sPitch, int width, int height, Road road) {
    const bool avx2 = UseAvx2(road), avx512 = UseAvx512(road);
    for (int row = 0; row < height; ++row, d += dPitch, s += sPitch) {
        int i = avx512 ? AddRowAvx512<kWeighted>(d, s, width) : 0;
        if (avx2)
            i += AddRowAvx2<kWeighted>(d + i, s + i, width - i);
        for (; i + 4 <= width; i += 4) {
            __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
            src = kWeighted ? WeightedFour(src) : _mm_and_si128(src, _mm_set1_epi32(0x00FFFFFF));
            const __m128i dest = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_adds_epu8(dest, src));
        }
        for (; i < width; ++i)
            d[i] = kWeighted ? AddWeightedPixel(d[i], s[i]) : AddPlainPixel(d[i], s[i]);
    }
}

// The affine coefficients in 16-bit lanes for a register of 32-bit pixels: bytes 0..3 of each pixel.
struct AffineLanes {
    uint16_t mul[8], add[8], plus[8];
    explicit AffineLanes(const ByteAffine& f) {
        for (int k = 0; k < 8; ++k) {
            mul[k] = f.mul[k % 4];
            add[k] = f.add[k % 4];
            plus[k] = f.plus[k % 4];
        }
    }
};

inline __m128i AffineFour(__m128i d, __m128i mul, __m128i add, __m128i plus) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo =
        _mm_add_epi16(_mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), mul), add), 8), plus);
    const __m128i hi =
        _mm_add_epi16(_mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), mul), add), 8), plus);
    return _mm_packus_epi16(lo, hi);
}

__attribute__((target("avx2"))) inline __m256i AffineEight(__m256i d, __m256i mul, __m256i add, __m256i plus) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lo = _mm256_add_epi16(
        _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), mul), add), 8), plus);
    const __m256i hi = _mm256_add_epi16(
        _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), mul), add), 8), plus);
    return _mm256_packus_epi16(lo, hi);
}

// Blends while the top bytes match (always when kAnyTop); returns the pixels done.
template <bool kAnyTop>
__attribute__((target("avx2"))) int AffineRowAvx2(uint32_t* d, int count, uint32_t top, const AffineLanes& l) {
    const __m256i mul = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(l.mul)));
    const __m256i add = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(l.add)));
    const __m256i plus = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(l.plus)));
    const __m256i low = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i want = _mm256_set1_epi32(int(top << 24 | 0x00FFFFFF));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        if (!kAnyTop && _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_or_si256(v, low), want)) != -1)
            break;
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), AffineEight(v, mul, add, plus));
    }
    return i;
}

template <bool kAnyTop>
int AffineRow(uint32_t* d, int count, uint32_t top, const ByteAffine& f, Road road) {
    const AffineLanes l(f);
    int i = UseAvx2(road) ? AffineRowAvx2<kAnyTop>(d, count, top, l) : 0;
    const __m128i mul = _mm_loadu_si128(reinterpret_cast<const __m128i*>(l.mul));
    const __m128i add = _mm_loadu_si128(reinterpret_cast<const __m128i*>(l.add));
    const __m128i plus = _mm_loadu_si128(reinterpret_cast<const __m128i*>(l.plus));
    const __m128i low = _mm_set1_epi32(0x00FFFFFF);
    const __m128i want = _mm_set1_epi32(int(top << 24 | 0x00FFFFFF));
    for (; i + 4 <= count; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        if (!kAnyTop && _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_or_si128(v, low), want)) != 0xFFFF)
            return i;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), AffineFour(v, mul, add, plus));
    }
    if constexpr (kAnyTop) {
        for (; i < count; ++i)
            d[i] = ByteAffinePixel(d[i], f);
    }
    return i;
}

// Four pixels of OverOpaquePixel. The channels are split into 16-bit lanes, blue and red from the even bytes,
// green and alpha from the odd ones; every product and sum stays below 65536. Clearing the low byte of blue's
// destination product makes its one shift truncate both terms. Alphas 0 and 255 then pick a side.
inline __m128i OverOpaqueFour(__m128i src, __m128i dest) {
    const __m128i evenBytes = _mm_set1_epi32(0x00FF00FF);
    const __m128i srcOdd = _mm_srli_epi16(src, 8);
    const __m128i alpha =
        _mm_shufflehi_epi16(_mm_shufflelo_epi16(srcOdd, _MM_SHUFFLE(3, 3, 1, 1)), _MM_SHUFFLE(3, 3, 1, 1));
    const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(256), alpha);
    const __m128i destEven = _mm_mullo_epi16(_mm_and_si128(dest, evenBytes), keep);
    const __m128i even = _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(src, evenBytes), alpha),
                                       _mm_and_si128(destEven, _mm_set1_epi32(int(0xFFFFFF00u))));
    const __m128i odd = _mm_add_epi16(_mm_mullo_epi16(srcOdd, alpha), _mm_mullo_epi16(_mm_srli_epi16(dest, 8), keep));
    const __m128i rgb = _mm_or_si128(_mm_srli_epi16(even, 8), _mm_and_si128(odd, _mm_set1_epi32(0x0000FF00)));
    const __m128i blended = _mm_or_si128(rgb, _mm_set1_epi32(int(0xFF000000u)));
    const __m128i topBits = _mm_set1_epi32(int(0xFF000000u));
    const __m128i opaque = _mm_cmpeq_epi32(_mm_and_si128(src, topBits), topBits);
    const __m128i clear = _mm_cmpeq_epi32(_mm_and_si128(src, topBits), _mm_setzero_si128());
    const __m128i partial = _mm_andnot_si128(_mm_or_si128(opaque, clear), blended);
    return _mm_or_si128(partial, _mm_or_si128(_mm_and_si128(opaque, src), _mm_and_si128(clear, dest)));
}

// The constants of OverOpaqueEight, built once for a rectangle of rows.
struct OverOpaqueConstants {
    __m256i evenBytes, blueKeep, green, topBits, full, spreadAlpha, opaque;

    __attribute__((target("avx2"))) OverOpaqueConstants()
        : evenBytes(_mm256_set1_epi32(0x00FF00FF)),
          blueKeep(_mm256_set1_epi32(int(0xFFFFFF00u))),
          green(_mm256_set1_epi32(0x0000FF00)),
          topBits(_mm256_set1_epi32(int(0xFF000000u))),
          full(_mm256_set1_epi16(256)),
          spreadAlpha(_mm256_setr_epi8(3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1, 3, -1, 3, -1, 7, -1,
                                       7, -1, 11, -1, 11, -1, 15, -1, 15, -1)),
          opaque(_mm256_set1_epi16(255)) {}

    // Keeps them in registers across rows, where the optimiser would otherwise build them again at each row.
    __attribute__((target("avx2"))) void Pin() {
        asm("" : "+x"(evenBytes), "+x"(blueKeep), "+x"(green), "+x"(topBits), "+x"(full), "+x"(spreadAlpha),
            "+x"(opaque));
    }
};

// Eight pixels blended with the weights in `alpha` (each pixel's weight in both of its 16-bit lanes): each channel
// src * alpha + dest * (256 - alpha), blue truncated in two terms, the alpha byte the one of `top` (opaque unless
// given); weight 0 keeps the destination.
__attribute__((target("avx2"), always_inline)) inline __m256i WeightedOverEight(__m256i src, __m256i dest,
                                                                               __m256i alpha,
                                                                               const OverOpaqueConstants& k,
                                                                               __m256i top) {
    const __m256i srcOdd = _mm256_srli_epi16(src, 8);
    const __m256i keep = _mm256_sub_epi16(k.full, alpha);
    const __m256i destEven = _mm256_mullo_epi16(_mm256_and_si256(dest, k.evenBytes), keep);
    const __m256i even = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(src, k.evenBytes), alpha),
                                          _mm256_and_si256(destEven, k.blueKeep));
    const __m256i odd =
        _mm256_add_epi16(_mm256_mullo_epi16(srcOdd, alpha), _mm256_mullo_epi16(_mm256_srli_epi16(dest, 8), keep));
    const __m256i rgb = _mm256_or_si256(_mm256_srli_epi16(even, 8), _mm256_and_si256(odd, k.green));
    // Both halves of a pixel hold its weight: one compare marks the transparent pixels whole.
    const __m256i clear = _mm256_cmpeq_epi16(alpha, _mm256_setzero_si256());
    return _mm256_blendv_epi8(_mm256_or_si256(rgb, top), dest, clear);
}

__attribute__((target("avx2"), always_inline)) inline __m256i WeightedOverEight(__m256i src, __m256i dest,
                                                                               __m256i alpha,
                                                                               const OverOpaqueConstants& k) {
    return WeightedOverEight(src, dest, alpha, k, k.topBits);
}

// An opaque pixel blends with weights 256 and 0, which yields the source exactly, so only the transparent ones
// need picking out afterwards.
__attribute__((target("avx2"), always_inline)) inline __m256i OverOpaqueEight(__m256i src, __m256i dest,
                                                                             const OverOpaqueConstants& k) {
    const __m256i alpha = _mm256_shuffle_epi8(src, k.spreadAlpha);
    return WeightedOverEight(src, dest, _mm256_sub_epi16(alpha, _mm256_cmpeq_epi16(alpha, k.opaque)), k);
}

// Rows of a pure per-pixel blend, 8 or 4 pixels a step. The blend is a function of the unblended pixels
// alone, so the last step may overlap the one before it: it blends the last pixels as they were before the
// row started. A blend offers Source8/Source4(i), the source pixels from i, and Eight/Four(dest, source).
template <typename Blend>
__attribute__((target("avx2"))) void OverlappingRowAvx2(uint32_t* d, int count, const Blend& blend) {
    const __m256i lastD = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + count - 8));
    const __m256i lastS = blend.Source8(count - 8);
    int i = 0;
    for (; i + 8 <= count; i += 8)
        blend.Step(d + i, blend.Source8(i));
    if (i < count)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + count - 8), blend.Eight(lastD, lastS));
}

template <typename Blend>
void OverlappingRowSse2(uint32_t* d, int count, const Blend& blend) {
    const __m128i lastD = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + count - 4));
    const __m128i lastS = blend.Source4(count - 4);
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i dest = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), blend.Four(dest, blend.Source4(i)));
    }
    if (i < count)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + count - 4), blend.Four(lastD, lastS));
}

// The rows of a rectangle, `pitch` pixels apart: row r blends by `rowBlend(r)`, or, too short for a step, pixel by
// pixel through `rowPixel(r)`, the scalar formula. The road is chosen once, so that a vector body keeps its
// constants from row to row.
template <typename RowBlend>
__attribute__((target("avx2"))) void OverlappingRectAvx2(uint32_t* d, int pitch, int count, int height,
                                                        const RowBlend& rowBlend) {
    for (int r = 0; r < height; ++r)
        OverlappingRowAvx2(d + static_cast<ptrdiff_t>(r) * pitch, count, rowBlend(r));
}

template <typename RowBlend>
void OverlappingRectSse2(uint32_t* d, int pitch, int count, int height, const RowBlend& rowBlend) {
    for (int r = 0; r < height; ++r)
        OverlappingRowSse2(d + static_cast<ptrdiff_t>(r) * pitch, count, rowBlend(r));
}

template <typename RowBlend, typename RowPixel>
void OverlappingRect(uint32_t* d, int pitch, int count, int height, Road road, const RowBlend& rowBlend,
                     const RowPixel& rowPixel) {
    using Blend = std::invoke_result_t<RowBlend, int>;
    if (count >= Blend::kWideFrom && UseAvx2(road)) {
        OverlappingRectAvx2(d, pitch, count, height, rowBlend);
    } else if (count >= 4) {
        OverlappingRectSse2(d, pitch, count, height, rowBlend);
    } else {
        for (int r = 0; r < height; ++r, d += pitch) {
            const auto pixel = rowPixel(r);
            for (int i = 0; i < count; ++i)
                d[i] = pixel(d[i], i);
        }
    }
}

template <typename Blend, typename PixelFn>
void OverlappingRow(uint32_t* d, int count, Road road, const Blend& blend, PixelFn pixel) {
    OverlappingRect(d, 0, count, 1, road, [&](int) { return blend; }, [&](int) { return pixel; });
}

// OverOpaquePixel from pixels read directly or through a colour table.
struct Direct {
    static constexpr int kWideFrom = 8;
    const uint32_t* s;
    __attribute__((target("avx2"))) __m256i Source8(int i) const {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    }
    __m128i Source4(int i) const { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)); }
};

struct Indexed {
    static constexpr int kWideFrom = 16;
    const uint8_t* indices;
    const uint32_t* table;
    __attribute__((target("avx2"))) __m256i Source8(int i) const {
        const __m256i at = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(indices + i)));
        return _mm256_i32gather_epi32(reinterpret_cast<const int*>(table), at, 4);
    }
    __m128i Source4(int i) const {
        return _mm_setr_epi32(int(table[indices[i]]), int(table[indices[i + 1]]), int(table[indices[i + 2]]),
                              int(table[indices[i + 3]]));
    }
};

// Sprites hold long stretches of opaque and of transparent pixels: eight of one kind skip the arithmetic.
__attribute__((target("avx2"), always_inline)) inline __m256i OverOpaqueSorted(__m256i dest, __m256i src,
                                                                              const OverOpaqueConstants& k) {
    if (_mm256_testc_si256(src, k.topBits))
        return src;
    if (_mm256_testz_si256(src, k.topBits))
        return dest;
    return OverOpaqueEight(src, dest, k);
}

// A step in place: the destination is read only where it shows through, and written only where it changes.
__attribute__((target("avx2"), always_inline)) inline void OverOpaqueStep(uint32_t* d, __m256i src,
                                                                         const OverOpaqueConstants& k) {
    if (_mm256_testc_si256(src, k.topBits))
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), src);
    else if (!_mm256_testz_si256(src, k.topBits))
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d),
                            OverOpaqueEight(src, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d)), k));
}

template <typename Source>
struct OverOpaqueBlend : Source {
    static constexpr int kWideFrom = Source::kWideFrom;
    __attribute__((target("avx2"))) __m256i Eight(__m256i dest, __m256i src) const {
        return OverOpaqueSorted(dest, src, OverOpaqueConstants());
    }
    __m128i Four(__m128i dest, __m128i src) const { return OverOpaqueFour(src, dest); }
    __attribute__((target("avx2"))) void Step(uint32_t* d, __m256i src) const {
        OverOpaqueStep(d, src, OverOpaqueConstants());
    }
};

// The transparent ones of eight pixels, as the low eight bits.
__attribute__((target("avx2"), always_inline)) inline unsigned ClearLanes(__m256i src, const OverOpaqueConstants& k) {
    const __m256i top = _mm256_and_si256(src, k.topBits);
    return unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(top, _mm256_setzero_si256()))));
}

// A row of 9 to 15 pixels without the transparent pixels at its ends, which leave the destination as it is:
// glyph cells are bordered by them, and most of their rows then take one step instead of two overlapping ones.
__attribute__((target("avx2"), always_inline)) inline void OverOpaqueNarrowRow(uint32_t* d, const uint32_t* s,
                                                                              int count,
                                                                              const OverOpaqueConstants& k) {
    const unsigned head = ClearLanes(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s)), k);
    const unsigned tail = ClearLanes(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + count - 8)), k);
    const int begin = __builtin_ctz(~head); // 8 when all eight are transparent
    // Bit 23 stands for a pixel before the last eight: 8 when all of them are transparent.
    const int end = count - __builtin_clz((~tail & 0xFFu) << 24 | 0x00800000u);
    // Both ends transparent up to where they meet: the whole row is.
    if (end <= begin)
        return;
    const int width = end - begin;
    if (width > 8) {
        const __m256i lastD = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + end - 8));
        OverOpaqueStep(d + begin, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + begin)), k);
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(d + end - 8),
            OverOpaqueSorted(lastD, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + end - 8)), k));
    } else if (width == 8) {
        OverOpaqueStep(d + begin, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + begin)), k);
    } else if (width >= 4) {
        OverlappingRowSse2(d + begin, width, OverOpaqueBlend<Direct>{{s + begin}});
    } else {
        for (int i = begin; i < end; ++i)
            d[i] = OverOpaquePixel(d[i], s[i]);
    }
}

// OverOpaqueRect's rows of eight pixels or more, written out for sprites and glyphs, whose many short rows make
// the work per row count: the constants stay in registers from row to row, and a ragged row's last step,
// overlapping the one before it, blends its pixels as they were before the row began.
__attribute__((target("avx2"))) void OverOpaqueRectAvx2(uint32_t* d, int dPitch, const uint32_t* s, int sPitch,
                                                       int count, int height) {
    OverOpaqueConstants k;
    k.Pin();
    const int whole = count & ~7;
    const bool ragged = whole != count;
    if (ragged && count < 16) {
        for (int r = 0; r < height; ++r, d += dPitch, s += sPitch)
            OverOpaqueNarrowRow(d, s, count, k);
        return;
    }
    for (int r = 0; r < height; ++r, d += dPitch, s += sPitch) {
        const __m256i lastD =
            ragged ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + count - 8)) : _mm256_setzero_si256();
        for (int i = 0; i < whole; i += 8)
            OverOpaqueStep(d + i, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i)), k);
        if (ragged)
            _mm256_storeu_si256(
                reinterpret_cast<__m256i*>(d + count - 8),
                OverOpaqueSorted(lastD, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + count - 8)), k));
    }
}

// Eight pixels of OverPixel onto opaque destination pixels: OverOpaqueEight's arithmetic with the source alpha
// itself as the weight (an opaque source keeps 1 / 256 of the destination, as the divisions of Over compute it).
__attribute__((target("avx2"), always_inline)) inline __m256i OverOntoOpaqueEight(__m256i src, __m256i dest,
                                                                                 const OverOpaqueConstants& k) {
    return WeightedOverEight(src, dest, _mm256_shuffle_epi8(src, k.spreadAlpha), k);
}

// Eight pixels of OverPixel onto transparent black: each channel weighs 255 / 256, the alpha is the source's, and
// transparent sources leave the destination's zero.
__attribute__((target("avx2"), always_inline)) inline __m256i OverOntoClearEight(__m256i src,
                                                                                const OverOpaqueConstants& k) {
    const __m256i even = _mm256_mullo_epi16(_mm256_and_si256(src, k.evenBytes), k.opaque);
    const __m256i odd = _mm256_mullo_epi16(_mm256_srli_epi16(src, 8), k.opaque);
    const __m256i rgb = _mm256_or_si256(_mm256_srli_epi16(even, 8), _mm256_and_si256(odd, k.green));
    const __m256i top = _mm256_and_si256(src, k.topBits);
    const __m256i clear = _mm256_cmpeq_epi32(top, _mm256_setzero_si256());
    return _mm256_andnot_si256(clear, _mm256_or_si256(rgb, top));
}

// Eight pixels of OverPixel onto any destination. Transparent sources get weight 0 and keep the destination;
// transparent black meets the weight 255 and keeps the source alpha, the blend OverPixel takes for it.
__attribute__((target("avx2"), always_inline)) inline __m256i OverAnyEight(__m256i src, __m256i dest,
                                                                          const OverOpaqueConstants& k) {
    const OverWeights o = OverWeightsOf(_mm256_srli_epi32(src, 24), _mm256_srli_epi32(dest, 24));
    return WeightedOverEight(src, dest, _mm256_or_si256(o.weight, _mm256_slli_epi32(o.weight, 16)), k,
                             _mm256_slli_epi32(o.outAlpha, 24));
}

// Eight pixels of OverPixel: destinations wholly opaque or wholly transparent black take the cheaper roads.
__attribute__((target("avx2"), always_inline)) inline __m256i OverSortedEight(__m256i src, __m256i dest,
                                                                             const OverOpaqueConstants& k) {
    if (_mm256_testc_si256(dest, k.topBits))
        return OverOntoOpaqueEight(src, dest, k);
    if (_mm256_testz_si256(dest, dest))
        return OverOntoClearEight(src, k);
    return OverAnyEight(src, dest, k);
}

// Rows of eight pixels or more; eight transparent sources leave the destination unread. A ragged row's last step
// overlaps the one before it and blends its pixels as they were before the row began.
__attribute__((target("avx2"))) void OverRectAvx2(uint32_t* d, int dPitch, const uint32_t* s, int sPitch, int count,
                                                  int height) {
    OverOpaqueConstants k;
    k.Pin();
    const int whole = count & ~7;
    const bool ragged = whole != count;
    for (int r = 0; r < height; ++r, d += dPitch, s += sPitch) {
        const __m256i lastD =
            ragged ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + count - 8)) : _mm256_setzero_si256();
        for (int i = 0; i < whole; i += 8) {
            const __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
            if (!_mm256_testz_si256(src, k.topBits))
                _mm256_storeu_si256(
                    reinterpret_cast<__m256i*>(d + i),
                    OverSortedEight(src, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i)), k));
        }
        if (ragged)
            _mm256_storeu_si256(
                reinterpret_cast<__m256i*>(d + count - 8),
                OverSortedEight(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + count - 8)), lastD, k));
    }
}

// The constants of OverOpaqueSixteen, built once for a rectangle of rows.
struct OverOpaqueWideConstants {
    __m512i evenBytes, blueKeep, green, topBits, full, spreadAlpha, opaque, one, shown;

    __attribute__((target("avx512f,avx512bw"))) OverOpaqueWideConstants()
        : evenBytes(_mm512_set1_epi32(0x00FF00FF)),
          blueKeep(_mm512_set1_epi32(int(0xFFFFFF00u))),
          green(_mm512_set1_epi32(0x0000FF00)),
          topBits(_mm512_set1_epi32(int(0xFF000000u))),
          full(_mm512_set1_epi16(256)),
          // Each pixel's alpha byte into both of its 16-bit halves (bytes 3, 7, 11, 15 of each 128-bit lane).
          spreadAlpha(_mm512_set4_epi32(int(0xFF0FFF0Fu), int(0xFF0BFF0Bu), int(0xFF07FF07u), int(0xFF03FF03u))),
          opaque(_mm512_set1_epi16(255)),
          one(_mm512_set1_epi16(1)),
          shown(_mm512_set1_epi32(0x01000000)) {}

    // Keeps them in registers across rows, where the optimiser would otherwise build them again at each row.
    __attribute__((target("avx512f,avx512bw"))) void Pin() {
        asm("" : "+v"(evenBytes), "+v"(blueKeep), "+v"(green), "+v"(topBits), "+v"(full), "+v"(spreadAlpha),
            "+v"(opaque), "+v"(one), "+v"(shown));
    }
};

// Sixteen pixels of OverOpaqueEight's arithmetic; the caller keeps the transparent ones out by its mask.
__attribute__((target("avx512f,avx512bw"), always_inline)) inline __m512i
OverOpaqueSixteen(__m512i src, __m512i dest, const OverOpaqueWideConstants& k) {
    const __m512i srcOdd = _mm512_srli_epi16(src, 8);
    __m512i alpha = _mm512_shuffle_epi8(src, k.spreadAlpha);
    alpha = _mm512_mask_add_epi16(alpha, _mm512_cmpeq_epi16_mask(alpha, k.opaque), alpha, k.one);
    const __m512i keep = _mm512_sub_epi16(k.full, alpha);
    const __m512i destEven = _mm512_mullo_epi16(_mm512_and_si512(dest, k.evenBytes), keep);
    const __m512i even = _mm512_add_epi16(_mm512_mullo_epi16(_mm512_and_si512(src, k.evenBytes), alpha),
                                          _mm512_and_si512(destEven, k.blueKeep));
    const __m512i odd =
        _mm512_add_epi16(_mm512_mullo_epi16(srcOdd, alpha), _mm512_mullo_epi16(_mm512_srli_epi16(dest, 8), keep));
    return _mm512_or_si512(_mm512_or_si512(_mm512_srli_epi16(even, 8), _mm512_and_si512(odd, k.green)), k.topBits);
}

// Rows of at most sixteen pixels (glyph rows), one step each: only the shown pixels of a row are read and written,
// through masks, and a row whose shown pixels are all opaque stores the source without reading the destination.
// Wider rows keep the AVX2 body: its whole stores cost less than masked ones.
__attribute__((target("avx512f,avx512bw"))) void OverOpaqueNarrowRectAvx512(uint32_t* d, int dPitch, const uint32_t* s,
                                                                            int sPitch, int count, int height) {
    OverOpaqueWideConstants k;
    k.Pin();
    const auto row = static_cast<__mmask16>((1u << count) - 1);
    for (int r = 0; r < height; ++r, d += dPitch, s += sPitch) {
        const __m512i src = _mm512_maskz_loadu_epi32(row, s);
        const __mmask16 shown = _mm512_cmpge_epu32_mask(src, k.shown);
        if (shown == 0)
            continue;
        if (_mm512_cmpge_epu32_mask(src, k.topBits) == shown) {
            _mm512_mask_storeu_epi32(d, shown, src);
            continue;
        }
        const __m512i dest = _mm512_maskz_loadu_epi32(shown, d);
        _mm512_mask_storeu_epi32(d, shown, OverOpaqueSixteen(src, dest, k));
    }
}

// Eight or four words of the keyed copy in place. Sprites hold long stretches of visible and of transparent words:
// a step of one kind is stored or left alone whole, and only a mixed one reads the destination. A step may repeat
// words an earlier one has done: it writes the same values again.
__attribute__((target("avx2"), always_inline)) inline void CopyVisibleEight(uint32_t* d, const uint32_t* s,
                                                                           __m256i topBits) {
    const __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
    const __m256i clear = _mm256_cmpeq_epi32(_mm256_and_si256(src, topBits), _mm256_setzero_si256());
    const int mask = _mm256_movemask_epi8(clear);
    if (mask == 0)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), src);
    else if (mask != -1)
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(d),
            _mm256_blendv_epi8(src, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d)), clear));
}

inline void CopyVisibleFour(uint32_t* d, const uint32_t* s) {
    const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const __m128i clear = _mm_cmpeq_epi32(_mm_and_si128(src, _mm_set1_epi32(int(0xFF000000u))), _mm_setzero_si128());
    const int mask = _mm_movemask_epi8(clear);
    if (mask == 0)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), src);
    else if (mask != 0xFFFF)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                         _mm_or_si128(_mm_andnot_si128(clear, src),
                                      _mm_and_si128(clear, _mm_loadu_si128(reinterpret_cast<const __m128i*>(d)))));
}

// Rows of eight words or more: whole steps, then one over the last eight.
__attribute__((target("avx2"))) void CopyVisibleRectAvx2(uint32_t* d, int dPitch, const uint32_t* s, int sPitch,
                                                        int count, int height) {
    const __m256i topBits = _mm256_set1_epi32(int(0xFF000000u));
    for (int r = 0; r < height; ++r, d += dPitch, s += sPitch) {
        int i = 0;
        for (; i + 8 <= count; i += 8)
            CopyVisibleEight(d + i, s + i, topBits);
        if (i < count)
            CopyVisibleEight(d + count - 8, s + count - 8, topBits);
    }
}

// Four items of PremultipliedOverPixel: blue and red in the even 16-bit lanes, green in the odd ones, each product
// below 65536. The weighted word of an opaque item is the item itself; a transparent one keeps the destination.
inline __m128i PremultipliedOverFour(__m128i dest, __m128i v) {
    const __m128i alpha =
        _mm_shufflehi_epi16(_mm_shufflelo_epi16(_mm_srli_epi16(v, 8), _MM_SHUFFLE(3, 3, 1, 1)), _MM_SHUFFLE(3, 3, 1, 1));
    const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(256), alpha);
    const __m128i even = _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(dest, _mm_set1_epi32(0x00FF00FF)), keep), 8);
    const __m128i odd = _mm_and_si128(_mm_mullo_epi16(_mm_srli_epi16(dest, 8), keep), _mm_set1_epi32(0x0000FF00));
    const __m128i blended = _mm_add_epi32(_mm_or_si128(even, odd), v);
    const __m128i clear =
        _mm_cmpeq_epi32(_mm_and_si128(v, _mm_set1_epi32(int(0xFF000000u))), _mm_setzero_si128());
    return _mm_or_si128(_mm_andnot_si128(clear, blended), _mm_and_si128(clear, dest));
}

struct PremultipliedOverConstants {
    __m256i evenBytes, green, topBits, full;
    __attribute__((target("avx2"))) PremultipliedOverConstants()
        : evenBytes(_mm256_set1_epi32(0x00FF00FF)),
          green(_mm256_set1_epi32(0x0000FF00)),
          topBits(_mm256_set1_epi32(int(0xFF000000u))),
          full(_mm256_set1_epi16(256)) {}
};

__attribute__((target("avx2"), always_inline)) inline __m256i
PremultipliedOverEight(__m256i dest, __m256i v, __m256i clear, const PremultipliedOverConstants& k) {
    const __m256i alpha = _mm256_shufflehi_epi16(
        _mm256_shufflelo_epi16(_mm256_srli_epi16(v, 8), _MM_SHUFFLE(3, 3, 1, 1)), _MM_SHUFFLE(3, 3, 1, 1));
    const __m256i keep = _mm256_sub_epi16(k.full, alpha);
    const __m256i even = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_and_si256(dest, k.evenBytes), keep), 8);
    const __m256i odd = _mm256_and_si256(_mm256_mullo_epi16(_mm256_srli_epi16(dest, 8), keep), k.green);
    return _mm256_blendv_epi8(_mm256_add_epi32(_mm256_or_si256(even, odd), v), dest, clear);
}

// Eight items as they were read: a step wholly opaque is the items, one wholly transparent the destination.
__attribute__((target("avx2"), always_inline)) inline __m256i
PremultipliedOverSorted(__m256i dest, __m256i v, const PremultipliedOverConstants& k) {
    const __m256i top = _mm256_and_si256(v, k.topBits);
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(top, k.topBits)) == -1)
        return v;
    const __m256i clear = _mm256_cmpeq_epi32(top, _mm256_setzero_si256());
    if (_mm256_movemask_epi8(clear) == -1)
        return dest;
    return PremultipliedOverEight(dest, v, clear, k);
}

// A step in place: the destination is read only where it shows through, and written only where it changes.
__attribute__((target("avx2"), always_inline)) inline void
PremultipliedOverStep(uint32_t* d, __m256i v, const PremultipliedOverConstants& k) {
    const __m256i top = _mm256_and_si256(v, k.topBits);
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(top, k.topBits)) == -1) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), v);
        return;
    }
    const __m256i clear = _mm256_cmpeq_epi32(top, _mm256_setzero_si256());
    if (_mm256_movemask_epi8(clear) != -1)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d),
                            PremultipliedOverEight(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(d)), v, clear, k));
}

// Rows of eight items or more. A ragged row's last step overlaps the one before it and blends its pixels as they
// were before the row began.
__attribute__((target("avx2"))) void PremultipliedOverRectAvx2(uint32_t* d, int dPitch, const uint32_t* v,
                                                               int sPitch, int count, int height) {
    const PremultipliedOverConstants k;
    const int whole = count & ~7;
    for (int r = 0; r < height; ++r, d += dPitch, v += sPitch) {
        const __m256i lastD = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + count - 8));
        for (int i = 0; i < whole; i += 8)
            PremultipliedOverStep(d + i, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v + i)), k);
        if (whole != count)
            _mm256_storeu_si256(
                reinterpret_cast<__m256i*>(d + count - 8),
                PremultipliedOverSorted(lastD, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v + count - 8)), k));
    }
}

// The 16-bit lanes of two unpacked pixels: the destination weight 256 - alpha * A / 255 in each lane of a pixel
// (x / 255 as (x * 0x8081) >> 23, exact for every x below 65536), then the sum of both products; its high
// byte is the channel, as the 32-bit word arithmetic keeps it.
inline __m128i TintedTwo(__m128i d, __m128i v, __m128i colorAlpha, __m128i k) {
    __m128i a = _mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 3, 3, 3));
    a = _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
    const __m128i q = _mm_srli_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(a, colorAlpha), _mm_set1_epi16(short(0x8081))), 7);
    const __m128i na = _mm_sub_epi16(_mm_set1_epi16(256), q);
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(d, na), _mm_mullo_epi16(v, k)), 8);
}

__attribute__((target("avx2"))) inline __m256i TintedTwoAvx2(__m256i d, __m256i v, __m256i colorAlpha, __m256i k) {
    const __m256i a =
        _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    const __m256i q =
        _mm256_srli_epi16(_mm256_mulhi_epu16(_mm256_mullo_epi16(a, colorAlpha), _mm256_set1_epi16(short(0x8081))), 7);
    const __m256i na = _mm256_sub_epi16(_mm256_set1_epi16(256), q);
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(d, na), _mm256_mullo_epi16(v, k)), 8);
}

// Pixels of TintedOverPixel; the sources are the item words.
struct TintedBlend : Direct {
    Tint888 t;
    __attribute__((target("avx2"))) void Step(uint32_t* d, __m256i src) const {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d),
                            Eight(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(d)), src));
    }
    __attribute__((target("avx2"))) __m256i Eight(__m256i dv, __m256i vv) const {
        const __m256i colorAlpha = _mm256_set1_epi16(short(t.a));
        const __m256i k = _mm256_broadcastsi128_si256(_mm_setr_epi16(short(t.k[0]), short(t.k[1]), short(t.k[2]), 0,
                                                                     short(t.k[0]), short(t.k[1]), short(t.k[2]), 0));
        const __m256i zero = _mm256_setzero_si256();
        const __m256i lo = TintedTwoAvx2(_mm256_unpacklo_epi8(dv, zero), _mm256_unpacklo_epi8(vv, zero), colorAlpha, k);
        const __m256i hi = TintedTwoAvx2(_mm256_unpackhi_epi8(dv, zero), _mm256_unpackhi_epi8(vv, zero), colorAlpha, k);
        const __m256i transparent = _mm256_cmpeq_epi32(_mm256_and_si256(vv, _mm256_set1_epi32(int(0xFF000000u))), zero);
        return _mm256_blendv_epi8(_mm256_and_si256(_mm256_packus_epi16(lo, hi), _mm256_set1_epi32(0x00FFFFFF)), dv,
                                  transparent);
    }
    __m128i Four(__m128i dv, __m128i vv) const {
        const __m128i colorAlpha = _mm_set1_epi16(short(t.a));
        const __m128i k = _mm_setr_epi16(short(t.k[0]), short(t.k[1]), short(t.k[2]), 0, short(t.k[0]), short(t.k[1]),
                                         short(t.k[2]), 0);
        const __m128i zero = _mm_setzero_si128();
        const __m128i lo = TintedTwo(_mm_unpacklo_epi8(dv, zero), _mm_unpacklo_epi8(vv, zero), colorAlpha, k);
        const __m128i hi = TintedTwo(_mm_unpackhi_epi8(dv, zero), _mm_unpackhi_epi8(vv, zero), colorAlpha, k);
        const __m128i blended = _mm_and_si128(_mm_packus_epi16(lo, hi), _mm_set1_epi32(0x00FFFFFF));
        const __m128i transparent = _mm_cmpeq_epi32(_mm_and_si128(vv, _mm_set1_epi32(int(0xFF000000u))), zero);
        return _mm_or_si128(_mm_andnot_si128(transparent, blended), _mm_and_si128(transparent, dv));
    }
};

__attribute__((target("avx2"))) int Add565Avx2(uint16_t* d, int count, const Add565& add) {
    const __m256i r = _mm256_set1_epi16(short(add.r)), g = _mm256_set1_epi16(short(add.g));
    const __m256i b = _mm256_set1_epi16(short(add.b));
    const __m256i max5 = _mm256_set1_epi16(31), max6 = _mm256_set1_epi16(63);
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        const __m256i pr = _mm256_min_epi16(_mm256_add_epi16(_mm256_srli_epi16(p, 11), r), max5);
        const __m256i pg = _mm256_min_epi16(_mm256_add_epi16(_mm256_and_si256(_mm256_srli_epi16(p, 5), max6), g), max6);
        const __m256i pb = _mm256_min_epi16(_mm256_add_epi16(_mm256_and_si256(p, max5), b), max5);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i),
                            _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(pr, 11), _mm256_slli_epi16(pg, 5)), pb));
    }
    return i;
}

// Whole vectors of a fill row; the rest is the caller's.
template <typename Pixel>
__attribute__((target("avx2"))) int FillRowAvx2(Pixel* d, int count, Pixel pixel) {
    constexpr int kStep = 32 / int(sizeof(Pixel));
    const __m256i value = sizeof(Pixel) == 4 ? _mm256_set1_epi32(int(pixel)) : _mm256_set1_epi16(short(pixel));
    int i = 0;
    for (; i + 2 * kStep <= count; i += 2 * kStep) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), value);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i + kStep), value);
    }
    for (; i + kStep <= count; i += kStep)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), value);
    return i;
}

template <typename Pixel>
void FillRect(Pixel* d, int pitch, int count, int height, Pixel pixel, Road road) {
    constexpr int kStep = 16 / int(sizeof(Pixel));
    const bool avx2 = UseAvx2(road);
    const __m128i value = sizeof(Pixel) == 4 ? _mm_set1_epi32(int(pixel)) : _mm_set1_epi16(short(pixel));
    for (int r = 0; r < height; ++r, d += pitch) {
        int i = avx2 ? FillRowAvx2(d, count, pixel) : 0;
        for (; i + kStep <= count; i += kStep)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), value);
        for (; i < count; ++i)
            d[i] = pixel;
    }
}

__attribute__((target("avx2"))) int AddBytesRowAvx2(uint32_t* d, int count, uint32_t add) {
    const __m256i rgb = _mm256_set1_epi32(0x00FFFFFF), s = _mm256_set1_epi32(int(add & 0x00FFFFFF));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_adds_epu8(_mm256_and_si256(p, rgb), s));
    }
    return i;
}

} // namespace

void FillRect32(uint32_t* d, int pitch, int count, int height, uint32_t value, Road road) {
    FillRect(d, pitch, count, height, value, road);
}

void FillRect16(uint16_t* d, int pitch, int count, int height, uint16_t value, Road road) {
    FillRect(d, pitch, count, height, value, road);
}

void AddBytesRect(uint32_t* d, int pitch, int count, int height, uint32_t add, Road road) {
    const bool avx2 = UseAvx2(road);
    const __m128i rgb = _mm_set1_epi32(0x00FFFFFF), s = _mm_set1_epi32(int(add & 0x00FFFFFF));
    for (int r = 0; r < height; ++r, d += pitch) {
        int i = avx2 ? AddBytesRowAvx2(d, count, add) : 0;
        for (; i + 4 <= count; i += 4) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_adds_epu8(_mm_and_si128(p, rgb), s));
        }
        for (; i < count; ++i)
            d[i] = AddBytesPixel(d[i], add);
    }
}

void TintedOverRow(uint32_t* d, const uint32_t* v, int count, const Tint888& t, Road road) {
    OverlappingRow(d, count, road, TintedBlend{{v}, t}, [&](uint32_t p, int i) { return TintedOverPixel(p, v[i], t); });
}

void OverOpaqueRow(uint32_t* d, const uint32_t* s, int count, Road road) {
    OverOpaqueRect(d, 0, s, 0, count, 1, road);
}

void OverOpaqueRect(uint32_t* d, int dPitch, const uint32_t* s, int sPitch, int count, int height, Road road) {
    if (count > 0 && count <= 16 && UseAvx512(road)) {
        OverOpaqueNarrowRectAvx512(d, dPitch, s, sPitch, count, height);
        return;
    }
    if (count >= 8 && UseAvx2(road)) {
        OverOpaqueRectAvx2(d, dPitch, s, sPitch, count, height);
        return;
    }
    OverlappingRect(
        d, dPitch, count, height, road,
        [=](int r) { return OverOpaqueBlend<Direct>{{s + static_cast<ptrdiff_t>(r) * sPitch}}; },
        [=](int r) {
            const uint32_t* row = s + static_cast<ptrdiff_t>(r) * sPitch;
            return [row](uint32_t p, int i) { return OverOpaquePixel(p, row[i]); };
        });
}

void CopyVisibleRect(uint32_t* d, int dPitch, const uint32_t* s, int sPitch, int count, int height, Road road) {
    if (count >= 8 && UseAvx2(road)) {
        CopyVisibleRectAvx2(d, dPitch, s, sPitch, count, height);
        return;
    }
    for (int r = 0; r < height; ++r, d += dPitch, s += sPitch) {
        if (count < 4) {
            for (int i = 0; i < count; ++i)
                d[i] = CopyVisiblePixel(d[i], s[i]);
            continue;
        }
        int i = 0;
        for (; i + 4 <= count; i += 4)
            CopyVisibleFour(d + i, s + i);
        if (i < count)
            CopyVisibleFour(d + count - 4, s + count - 4);
    }
}

void PremultipliedOverRect(uint32_t* d, int dPitch, const uint32_t* v, int sPitch, int count, int height,
                           Road road) {
    if (count >= 8 && UseAvx2(road)) {
        PremultipliedOverRectAvx2(d, dPitch, v, sPitch, count, height);
        return;
    }
    for (int r = 0; r < height; ++r, d += dPitch, v += sPitch) {
        int i = 0;
        for (; i + 4 <= count; i += 4) {
            const __m128i dest = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                             PremultipliedOverFour(dest, _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + i))));
        }
        for (; i < count; ++i)
            d[i] = PremultipliedOverPixel(d[i], v[i]);
    }
}

void OverRect(uint32_t* d, int dPitch, const uint32_t* s, int sPitch, int count, int height, Road road) {
    if (count >= 8 && height > 0 && !RectsOverlap(d, dPitch, s, sPitch, count, height) && UseAvx2(road)) {
        OverRectAvx2(d, dPitch, s, sPitch, count, height);
        return;
    }
    for (int r = 0; r < height; ++r, d += dPitch, s += sPitch)
        for (int i = 0; i < count; ++i)
            d[i] = OverPixel(d[i], s[i]);
}

void OverOpaqueIndexedRow(uint32_t* d, const uint8_t* indices, const uint32_t* table, int count, Road road) {
    OverOpaqueIndexedRect(d, 0, indices, 0, table, count, 1, road);
}

void OverOpaqueIndexedRect(uint32_t* d, int dPitch, const uint8_t* indices, int iPitch, const uint32_t* table,
                           int count, int height, Road road) {
    OverlappingRect(
        d, dPitch, count, height, road,
        [=](int r) { return OverOpaqueBlend<Indexed>{{indices + static_cast<ptrdiff_t>(r) * iPitch, table}}; },
        [=](int r) {
            const uint8_t* row = indices + static_cast<ptrdiff_t>(r) * iPitch;
            return [row, table](uint32_t p, int i) { return OverOpaquePixel(p, table[row[i]]); };
        });
}

void Add565Row(uint16_t* d, int count, const Add565& add, Road road) {
    int i = UseAvx2(road) ? Add565Avx2(d, count, add) : 0;
    const __m128i r = _mm_set1_epi16(short(add.r)), g = _mm_set1_epi16(short(add.g)), b = _mm_set1_epi16(short(add.b));
    const __m128i max5 = _mm_set1_epi16(31), max6 = _mm_set1_epi16(63);
    for (; i + 8 <= count; i += 8) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i pr = _mm_min_epi16(_mm_add_epi16(_mm_srli_epi16(p, 11), r), max5);
        const __m128i pg = _mm_min_epi16(_mm_add_epi16(_mm_and_si128(_mm_srli_epi16(p, 5), max6), g), max6);
        const __m128i pb = _mm_min_epi16(_mm_add_epi16(_mm_and_si128(p, max5), b), max5);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                         _mm_or_si128(_mm_or_si128(_mm_slli_epi16(pr, 11), _mm_slli_epi16(pg, 5)), pb));
    }
    for (; i < count; ++i)
        d[i] = Add565Pixel(d[i], add);
}

bool HasRoad(Road road) {
    switch (road) {
    case Road::Avx2: return CpuHasAvx2();
    case Road::Avx512: return CpuHasAvx512();
    default: return true;
    }
}

void AddWeightedRect(uint32_t* d, int dPitch, const uint32_t* s, int sPitch, int width, int height, Road road) {
    AddRect<true>(d, dPitch, s, sPitch, width, height, road);
}

void AddPlainRect(uint32_t* d, int dPitch, const uint32_t* s, int sPitch, int width, int height, Road road) {
    AddRect<false>(d, dPitch, s, sPitch, width, height, road);
}

void ByteAffineRow(uint32_t* d, int count, const ByteAffine& f, Road road) { AffineRow<true>(d, count, 0, f, road); }

int ByteAffineRowWhileTop(uint32_t* d, int count, uint32_t top, const ByteAffine& f, Road road) {
    return AffineRow<false>(d, count, top, f, road);
}

} // namespace Kavo::BlendRows
