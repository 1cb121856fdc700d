#include "kavo/graphics/alpha_runs.h"

#include <immintrin.h>

#include <algorithm>
#include <cstddef>

#include "kavo/graphics/cpu_features.h"

namespace Kavo::AlphaRuns {

namespace {

// Codes of the classes, which only need to differ from each other and from the row's end.
constexpr uint8_t kTransparent = 0xFF;
constexpr uint8_t kTranslucent = 0x00;
constexpr uint8_t kOpaque = 0x0F;
constexpr uint8_t kRowEnd = 0x55;

inline uint8_t ClassOf(uint32_t pixel) {
    const uint32_t alpha = pixel >> 24;
    return alpha == 0 ? kTransparent : alpha == 255 ? kOpaque : kTranslucent;
}

// A row is built from its right end; what a step needs of the pixels right of it.
struct Next {
    uint8_t cls = kRowEnd;
    uint8_t run = 255; // read only when `cls` is a class
};

struct PixelClasses {
    const uint32_t* row;

    __m128i Step(int x) const {
        const auto* p = reinterpret_cast<const __m128i*>(row + x);
        const auto alphas = [&](int i) { return _mm_srli_epi32(_mm_loadu_si128(p + i), 24); };
        const __m128i a =
            _mm_packus_epi16(_mm_packs_epi32(alphas(0), alphas(1)), _mm_packs_epi32(alphas(2), alphas(3)));
        return _mm_or_si128(_mm_cmpeq_epi8(a, _mm_setzero_si128()),
                            _mm_and_si128(_mm_cmpeq_epi8(a, _mm_set1_epi8(-1)), _mm_set1_epi8(kOpaque)));
    }
    uint8_t One(int x) const { return ClassOf(row[x]); }
};

struct IndexClasses {
    const uint8_t* row;
    const uint8_t* classes; // by colour-table entry

    __m128i Step(int x) const {
        const auto eight = [&](int from) {
            uint64_t word = 0;
            for (int i = 7; i >= 0; --i)
                word = word << 8 | classes[row[x + from + i]];
            return static_cast<long long>(word);
        };
        return _mm_set_epi64x(eight(8), eight(0));
    }
    uint8_t One(int x) const { return classes[row[x]]; }
};

// Classes already worked out, a byte a pixel.
struct ByteClasses {
    const uint8_t* row;

    __m128i Step(int x) const { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x)); }
    uint8_t One(int x) const { return row[x]; }
};

// Lane i + k moved to lane i; the top k lanes 255.
template <int k>
inline __m128i PullDown(__m128i v) {
    return _mm_or_si128(_mm_srli_si128(v, k), _mm_slli_si128(_mm_set1_epi8(-1), 16 - k));
}

template <int k>
inline __m128i NearerEnd(__m128i v) {
    return _mm_min_epu8(v, _mm_adds_epu8(PullDown<k>(v), _mm_set1_epi8(k)));
}

// Steps of sixteen pixels leftwards from x while whole steps remain. Each lane starts at 1 on the last
// pixel of its run and 255 elsewhere, and takes the least of (its value, a lane k further on plus k) for
// k = 1, 2, 4, 8, then of the run that goes on right of the step: what is left is the distance to its
// run's end. Saturating sums keep 255 as "not known" and as the cap.
template <typename Classes>
void StepsOf16(const Classes& classes, int& x, Next& next, uint8_t* out) {
    const __m128i toStepEnd = _mm_setr_epi8(16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
    while (x >= 16) {
        x -= 16;
        const __m128i cls = classes.Step(x);
        const __m128i right = _mm_or_si128(_mm_srli_si128(cls, 1), _mm_slli_si128(_mm_cvtsi32_si128(next.cls), 15));
        __m128i v = _mm_or_si128(_mm_cmpeq_epi8(cls, right), _mm_set1_epi8(1));
        v = NearerEnd<8>(NearerEnd<4>(NearerEnd<2>(NearerEnd<1>(v))));
        v = _mm_min_epu8(v, _mm_adds_epu8(_mm_set1_epi8(char(next.run)), toStepEnd));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), v);
        next.run = uint8_t(_mm_cvtsi128_si32(v));
        next.cls = uint8_t(_mm_cvtsi128_si32(cls));
    }
}

template <typename Classes>
void OneByOne(const Classes& classes, int x, Next next, uint8_t* out) {
    int run = next.run;
    while (x > 0) {
        --x;
        const uint8_t cls = classes.One(x);
        run = cls == next.cls ? std::min(run + 1, 255) : 1;
        next.cls = cls;
        out[x] = uint8_t(run);
    }
}

// As StepsOf16 with 64 lanes and k up to 32, the classes of 64 indices looked up at once in the table
// held in four registers.
#define KAVO_VBMI __attribute__((target("avx512f,avx512bw,avx512vbmi")))

template <int k>
KAVO_VBMI inline __m512i NearerEnd64(__m512i v) {
    const __m512i lanePlusK = _mm512_add_epi8(
        _mm512_set_epi8(63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45, 44, 43, 42, 41, 40,
                        39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16,
                        15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0),
        _mm512_set1_epi8(k));
    const __m512i pulled = _mm512_mask_permutexvar_epi8(_mm512_set1_epi8(-1), ~0ull >> k, lanePlusK, v);
    return _mm512_min_epu8(v, _mm512_adds_epu8(pulled, _mm512_set1_epi8(k)));
}

KAVO_VBMI void IndexStepsOf64(const uint8_t* row, const uint8_t* classes, int& x, Next& next, uint8_t* out) {
    const __m512i t0 = _mm512_loadu_si512(classes), t1 = _mm512_loadu_si512(classes + 64);
    const __m512i t2 = _mm512_loadu_si512(classes + 128), t3 = _mm512_loadu_si512(classes + 192);
    const __m512i lane =
        _mm512_set_epi8(63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45, 44, 43, 42, 41, 40,
                        39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16,
                        15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    const __m512i toStepEnd = _mm512_sub_epi8(_mm512_set1_epi8(64), lane);
    const __m512i lanePlus1 = _mm512_add_epi8(lane, _mm512_set1_epi8(1));
    while (x >= 64) {
        x -= 64;
        const __m512i index = _mm512_loadu_si512(row + x);
        const __m512i cls = _mm512_mask_blend_epi8(_mm512_movepi8_mask(index), _mm512_permutex2var_epi8(t0, index, t1),
                                                   _mm512_permutex2var_epi8(t2, index, t3));
        const __m512i right =
            _mm512_mask_permutexvar_epi8(_mm512_set1_epi8(char(next.cls)), ~0ull >> 1, lanePlus1, cls);
        __m512i v = _mm512_mask_mov_epi8(_mm512_set1_epi8(1), _mm512_cmpeq_epi8_mask(cls, right), _mm512_set1_epi8(-1));
        v = NearerEnd64<32>(NearerEnd64<16>(NearerEnd64<8>(NearerEnd64<4>(NearerEnd64<2>(NearerEnd64<1>(v))))));
        v = _mm512_min_epu8(v, _mm512_adds_epu8(_mm512_set1_epi8(char(next.run)), toStepEnd));
        _mm512_storeu_si512(out + x, v);
        next.run = uint8_t(_mm512_cvtsi512_si32(v));
        next.cls = uint8_t(_mm512_cvtsi512_si32(cls));
    }
}

#undef KAVO_VBMI

// The classes of `count` indices, 32 at a step: whether an index is transparent, and whether opaque, is bit
// i & 7 of byte i >> 3 of a 256-bit set, its 32 bytes read by shuffles of each 16-byte half.
#define KAVO_AVX2 __attribute__((target("avx2")))

KAVO_AVX2 inline __m256i SetHalf(const uint8_t* half) {
    return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(half)));
}

// Lanes whose bit is set in the set whose halves are `low` and `high`.
KAVO_AVX2 inline __m256i InSet(__m256i low, __m256i high, __m256i byte, __m256i upper, __m256i bit) {
    const __m256i set = _mm256_blendv_epi8(_mm256_shuffle_epi8(low, byte), _mm256_shuffle_epi8(high, byte), upper);
    return _mm256_cmpeq_epi8(_mm256_and_si256(set, bit), bit);
}

KAVO_AVX2 void IndexClassesAvx2(const uint8_t* indices, size_t count, const uint8_t* classes, uint8_t* out) {
    alignas(16) uint8_t transparent[32] = {}, opaque[32] = {};
    for (int i = 0; i < 256; ++i) {
        transparent[i >> 3] |= uint8_t((classes[i] == kTransparent) << (i & 7));
        opaque[i >> 3] |= uint8_t((classes[i] == kOpaque) << (i & 7));
    }
    const __m256i transparentLow = SetHalf(transparent), transparentHigh = SetHalf(transparent + 16);
    const __m256i opaqueLow = SetHalf(opaque), opaqueHigh = SetHalf(opaque + 16);
    const __m256i bitOf = _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 4, 8, 16, 32,
                                           64, -128, 0, 0, 0, 0, 0, 0, 0, 0);
    size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m256i index = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(indices + i));
        const __m256i byte = _mm256_and_si256(_mm256_srli_epi16(index, 3), _mm256_set1_epi8(0x0F));
        const __m256i upper = _mm256_cmpgt_epi8(_mm256_setzero_si256(), index); // index >= 128
        const __m256i bit = _mm256_shuffle_epi8(bitOf, _mm256_and_si256(index, _mm256_set1_epi8(7)));
        const __m256i cls =
            _mm256_or_si256(InSet(transparentLow, transparentHigh, byte, upper, bit),
                            _mm256_and_si256(InSet(opaqueLow, opaqueHigh, byte, upper, bit), _mm256_set1_epi8(kOpaque)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), cls);
    }
    for (; i < count; ++i)
        out[i] = classes[indices[i]];
}

#undef KAVO_AVX2

// The first `width` pixels of a row, with what lies right of them in `next`.
template <typename Classes>
void Row(const Classes& classes, int width, uint8_t* out, Next next = {}) {
    int x = width;
    StepsOf16(classes, x, next, out);
    OneByOne(classes, x, next, out);
}

} // namespace

void FromPixels(const uint32_t* pixels, int width, int height, uint8_t* out) {
    for (int y = 0; y < height; ++y) {
        const size_t row = size_t(y) * size_t(width);
        Row(PixelClasses{pixels + row}, width, out + row);
    }
}

void FromIndices(const uint8_t* indices, const uint32_t* colorTable, int width, int height, uint8_t* out, Road road) {
    uint8_t classes[256];
    for (int i = 0; i < 256; ++i)
        classes[i] = ClassOf(colorTable[i]);
    const bool wide = road == Road::Best && CpuHasAvx512Vbmi();
    if (!wide && (road == Road::Avx2 || road == Road::Best) && CpuHasAvx2()) {
        // Every class first, into the runs' own bytes, which each row's runs then replace from its right end.
        IndexClassesAvx2(indices, size_t(width) * size_t(height), classes, out);
        for (int y = 0; y < height; ++y) {
            const size_t row = size_t(y) * size_t(width);
            Row(ByteClasses{out + row}, width, out + row);
        }
        return;
    }
    for (int y = 0; y < height; ++y) {
        const size_t row = size_t(y) * size_t(width);
        const IndexClasses rowClasses{indices + row, classes};
        int x = width;
        Next next;
        if (wide)
            IndexStepsOf64(indices + row, classes, x, next, out + row);
        Row(rowClasses, x, out + row, next);
    }
}

} // namespace Kavo::AlphaRuns
