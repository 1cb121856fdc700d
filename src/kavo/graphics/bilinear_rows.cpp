#include "kavo/graphics/bilinear_rows.h"

#include <immintrin.h>

#include <algorithm>
#include <limits>
#include <type_traits>

#include "kavo/graphics/bilinear_lanes.h"
#include "kavo/graphics/lane_io.h"

namespace Kavo::BlendRows {

namespace {

// The four corners of pixel j of the walk handed to `fn` with its position.
template <typename Fn>
auto WithCorners(const BilinearWalk& w, int64_t j, Fn fn) {
    const int64_t u = w.u + j * w.du, v = w.v + j * w.dv;
    const uint32_t* s = w.src + (v >> 16) * w.pitch + (u >> 16);
    return fn(s[0], s[1], s[w.pitch], s[w.pitch + 1], u, v);
}

BilinearSample SampleAt(const BilinearWalk& w, int64_t j) {
    return WithCorners(w, j, [](uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br, int64_t u, int64_t v) {
        return BilinearSample(tl, tr, bl, br, u, v);
    });
}

// The vector road keeps positions and source indices in 32-bit lanes.
bool FitsLanes(const BilinearWalk& w, int count) {
    constexpr int64_t kMost = std::numeric_limits<int32_t>::max();
    const int64_t last = count - 1;
    const int64_t uLow = std::min(w.u, w.u + last * w.du), uHigh = std::max(w.u, w.u + last * w.du);
    const int64_t vLow = std::min(w.v, w.v + last * w.dv), vHigh = std::max(w.v, w.v + last * w.dv);
    return uLow >= 0 && vLow >= 0 && uHigh <= kMost && vHigh <= kMost &&
           ((vHigh >> 16) + 1) * w.pitch + (uHigh >> 16) + 1 <= kMost;
}

// The left and right pixels of eight samples from one source row, each pair read as one 64-bit word and the
// words unzipped: cheaper than gathers.
__attribute__((target("avx2"))) inline void LoadPairs(const uint32_t* row, const int32_t* at, __m256i& left,
                                                      __m256i& right) {
    auto pair = [row](int32_t i) {
        uint64_t p;
        __builtin_memcpy(&p, row + i, 8);
        return static_cast<long long>(p);
    };
    const __m256 a = _mm256_castsi256_ps(_mm256_setr_epi64x(pair(at[0]), pair(at[1]), pair(at[4]), pair(at[5])));
    const __m256 b = _mm256_castsi256_ps(_mm256_setr_epi64x(pair(at[2]), pair(at[3]), pair(at[6]), pair(at[7])));
    left = _mm256_castps_si256(_mm256_shuffle_ps(a, b, 0x88));
    right = _mm256_castps_si256(_mm256_shuffle_ps(a, b, 0xDD));
}

__attribute__((target("avx2"))) inline Samples8 SampleEight(__m256i u, __m256i v, const BilinearWalk& w,
                                                            int tintAlpha = -1) {
    alignas(32) int32_t at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at),
                       _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(v, 16), _mm256_set1_epi32(w.pitch)),
                                        _mm256_srli_epi32(u, 16)));
    __m256i tl, tr, bl, br;
    LoadPairs(w.src, at, tl, tr);
    LoadPairs(w.src + w.pitch, at, bl, br);
    return SampleCorners(tl, tr, bl, br, u, v, tintAlpha);
}

// p + (n x >> 8) in 16-bit lanes (n x below 65536).
__attribute__((target("avx2"))) inline __m256i KeepDest(__m256i p, __m256i x, __m256i n) {
    return _mm256_add_epi16(p, _mm256_srli_epi16(_mm256_mullo_epi16(x, n), 8));
}

// Each blend gives its scalar pixel j of the walk and eight pixels in 32-bit lanes from `j` on, `dest` their
// values before the row.
template <typename Pixel, typename Blend>
__attribute__((target("avx2"))) __m256i ScalarEight(const Blend& blend, __m256i dest, const BilinearWalk& w, int j) {
    alignas(32) uint32_t px[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(px), dest);
    for (int k = 0; k < 8; ++k)
        px[k] = blend.Pixel(Pixel(px[k]), w, j + k);
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(px));
}

__attribute__((target("avx2"))) inline bool AllOpaque(__m256i dest) {
    const __m256i topBits = _mm256_set1_epi32(int(0xFF000000u));
    return _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(dest, topBits), topBits)) == -1;
}

// The over composite of eight samples onto opaque pixels (see Over).
__attribute__((target("avx2"))) inline __m256i OverOpaqueEight(__m256i dest, const Samples8& s) {
    if (_mm256_testz_si256(s.coverage, s.coverage))
        return dest;
    const __m256i topBits = _mm256_set1_epi32(int(0xFF000000u));
    const __m256i n = Duplicate16(_mm256_sub_epi32(_mm256_set1_epi32(256), s.coverage));
    const __m256i x = _mm256_subs_epu8(dest, _mm256_set1_epi8(1));
    const __m256i most = _mm256_set1_epi16(255);
    const __m256i even = _mm256_min_epu16(KeepDest(s.even, _mm256_and_si256(x, _mm256_set1_epi32(0x00FF00FF)), n), most);
    const __m256i odd = _mm256_min_epu16(KeepDest(s.odd, _mm256_srli_epi16(x, 8), n), most);
    const __m256i blended = _mm256_or_si256(_mm256_or_si256(even, _mm256_slli_epi16(odd, 8)), topBits);
    const __m256i replaced = _mm256_or_si256(_mm256_or_si256(s.even, _mm256_slli_epi16(s.odd, 8)), topBits);
    const __m256i out = _mm256_blendv_epi8(blended, replaced, _mm256_cmpgt_epi32(s.coverage, _mm256_set1_epi32(250)));
    return _mm256_blendv_epi8(out, dest, _mm256_cmpeq_epi32(s.coverage, _mm256_setzero_si256()));
}

// Destinations not all opaque go through the scalar formula, whose division the opaque ones do not need: there
// the new alpha is 255 and (256 p + n x) / 256 is p + (n x >> 8), with x = (c * 255) >> 8 a byte subtraction of
// 1 saturating at 0.
struct Over {
    static uint32_t Pixel(uint32_t dp, const BilinearWalk& w, int64_t j) { return BilinearOverPixel(dp, SampleAt(w, j)); }

    __attribute__((target("avx2"))) __m256i Eight(__m256i dest, __m256i u, __m256i v, const BilinearWalk& w,
                                                  int j) const {
        if (!AllOpaque(dest))
            return ScalarEight<uint32_t>(*this, dest, w, j);
        return OverOpaqueEight(dest, SampleEight(u, v, w));
    }
};

// The same with the weights and the sample scaled by the tint first (the scaled sample stays below 255).
struct TintedOver {
    BilinearTint tint;

    uint32_t Pixel(uint32_t dp, const BilinearWalk& w, int64_t j) const {
        return WithCorners(w, j, [&](uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br, int64_t u, int64_t v) {
            return BilinearTintedOverPixel(dp, tl, tr, bl, br, u, v, tint);
        });
    }

    __attribute__((target("avx2"))) __m256i Eight(__m256i dest, __m256i u, __m256i v, const BilinearWalk& w,
                                                  int j) const {
        if (!AllOpaque(dest))
            return ScalarEight<uint32_t>(*this, dest, w, j);
        Samples8 s = SampleEight(u, v, w, static_cast<int>(tint.alpha));
        // (c mul) / 256 in 16-bit lanes: blue and red in the even lanes, green in the odd.
        const __m256i evenMul = _mm256_set1_epi32(static_cast<int>(tint.mul[2] | tint.mul[0] << 16));
        s.even = _mm256_srli_epi16(_mm256_mullo_epi16(s.even, evenMul), 8);
        s.odd = _mm256_srli_epi16(_mm256_mullo_epi16(s.odd, _mm256_set1_epi32(static_cast<int>(tint.mul[1]))), 8);
        return OverOpaqueEight(dest, s);
    }
};

// No carry crosses a channel (the sum stays below 65281), so each is p + (d (256 - coverage) >> 8).
struct Onto888 {
    static uint32_t Pixel(uint32_t dp, const BilinearWalk& w, int64_t j) { return BilinearOnto888(dp, SampleAt(w, j)); }

    __attribute__((target("avx2"))) static __m256i Eight(__m256i dest, __m256i u, __m256i v, const BilinearWalk& w,
                                                         int) {
        const Samples8 s = SampleEight(u, v, w);
        const __m256i n = Duplicate16(_mm256_sub_epi32(_mm256_set1_epi32(256), s.coverage));
        const __m256i bytes = _mm256_set1_epi32(0x00FF00FF);
        const __m256i even = KeepDest(s.even, _mm256_and_si256(dest, bytes), n);
        const __m256i odd = KeepDest(s.odd, _mm256_and_si256(_mm256_srli_epi16(dest, 8), bytes), n);
        return _mm256_and_si256(_mm256_or_si256(even, _mm256_slli_epi16(odd, 8)), _mm256_set1_epi32(0x00FFFFFF));
    }
};

// The word arithmetic as it is, lane by lane.
struct Onto565 {
    static uint16_t Pixel(uint16_t dp, const BilinearWalk& w, int64_t j) {
        return BilinearOnto16<true>(dp, SampleAt(w, j));
    }

    __attribute__((target("avx2"))) static __m256i Eight(__m256i dest, __m256i u, __m256i v, const BilinearWalk& w,
                                                         int) {
        const Samples8 s = SampleEight(u, v, w);
        const __m256i rgb = _mm256_or_si256(s.even, _mm256_slli_epi32(s.odd, 8));
        const __m256i spreadSample = _mm256_add_epi32(
            _mm256_add_epi32(_mm256_slli_epi32(_mm256_and_si256(rgb, _mm256_set1_epi32(0xFC00)), 11),
                             _mm256_and_si256(_mm256_srli_epi32(rgb, 8), _mm256_set1_epi32(0xF800))),
            _mm256_and_si256(_mm256_srli_epi32(rgb, 3), _mm256_set1_epi32(0x1F)));
        const __m256i k = _mm256_set1_epi32(int(kSpread565));
        const __m256i spread = _mm256_and_si256(_mm256_or_si256(dest, _mm256_slli_epi32(dest, 16)), k);
        const __m256i keep = _mm256_srli_epi32(_mm256_sub_epi32(_mm256_set1_epi32(256), s.coverage), 3);
        const __m256i e = _mm256_add_epi32(
            _mm256_and_si256(_mm256_srli_epi32(_mm256_mullo_epi32(spread, keep), 5), k), spreadSample);
        return _mm256_and_si256(_mm256_or_si256(e, _mm256_srli_epi32(e, 16)), _mm256_set1_epi32(0xFFFF));
    }
};

// As the other rows, the last step may overlap the one before it and blends the pixels as they were.
template <typename Blend, typename Pixel>
__attribute__((target("avx2"))) void RowAvx2(const Blend& blend, Pixel* d, int count, const BilinearWalk& w) {
    const __m256i steps = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i du = _mm256_set1_epi32(int32_t(w.du)), dv = _mm256_set1_epi32(int32_t(w.dv));
    const __m256i u0 = _mm256_add_epi32(_mm256_set1_epi32(int32_t(w.u)), _mm256_mullo_epi32(steps, du));
    const __m256i v0 = _mm256_add_epi32(_mm256_set1_epi32(int32_t(w.v)), _mm256_mullo_epi32(steps, dv));
    const __m256i stepU = _mm256_set1_epi32(int32_t(8 * w.du)), stepV = _mm256_set1_epi32(int32_t(8 * w.dv));
    const __m256i lastD = Load8(d + count - 8);
    __m256i u = u0, v = v0;
    int i = 0;
    for (; i + 8 <= count; i += 8, u = _mm256_add_epi32(u, stepU), v = _mm256_add_epi32(v, stepV))
        Store8(d + i, blend.Eight(Load8(d + i), u, v, w, i));
    if (i < count) {
        const int j = count - 8;
        const __m256i uj = _mm256_add_epi32(u0, _mm256_set1_epi32(int32_t(j * w.du)));
        const __m256i vj = _mm256_add_epi32(v0, _mm256_set1_epi32(int32_t(j * w.dv)));
        Store8(d + j, blend.Eight(lastD, uj, vj, w, j));
    }
}

// A row of one to seven pixels over opaque destinations (the tips of a rotated sprite) as one vector step: the
// lanes past the row repeat its last pixel and position, so every read stays inside the source and the row.
template <typename Blend>
__attribute__((target("avx2"))) bool ShortRowAvx2(const Blend& blend, uint32_t* d, int count, const BilinearWalk& w) {
    alignas(32) uint32_t padded[8];
    for (int k = 0; k < 8; ++k)
        padded[k] = d[std::min(k, count - 1)];
    const __m256i dest = _mm256_load_si256(reinterpret_cast<const __m256i*>(padded));
    if (!AllOpaque(dest))
        return false;
    const __m256i lane = _mm256_min_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(count - 1));
    const __m256i u =
        _mm256_add_epi32(_mm256_set1_epi32(int32_t(w.u)), _mm256_mullo_epi32(lane, _mm256_set1_epi32(int32_t(w.du))));
    const __m256i v =
        _mm256_add_epi32(_mm256_set1_epi32(int32_t(w.v)), _mm256_mullo_epi32(lane, _mm256_set1_epi32(int32_t(w.dv))));
    _mm256_store_si256(reinterpret_cast<__m256i*>(padded), blend.Eight(dest, u, v, w, 0));
    std::copy_n(padded, count, d);
    return true;
}

template <typename Blend, typename Pixel>
void Row(const Blend& blend, Pixel* d, int count, const BilinearWalk& walk, Road road) {
    const bool vector = count > 0 && road != Road::Sse2 && HasRoad(Road::Avx2) && FitsLanes(walk, count);
    if (vector && count >= 8) {
        RowAvx2(blend, d, count, walk);
        return;
    }
    if constexpr (std::is_same_v<Pixel, uint32_t>)
        if (vector && ShortRowAvx2(blend, d, count, walk))
            return;
    for (int j = 0; j < count; ++j)
        d[j] = blend.Pixel(d[j], walk, j);
}

} // namespace

void BilinearOverRow(uint32_t* d, int count, const BilinearWalk& walk, Road road) {
    Row(Over(), d, count, walk, road);
}

void BilinearTintedOverRow(uint32_t* d, int count, const BilinearWalk& walk, const BilinearTint& tint, Road road) {
    Row(TintedOver{tint}, d, count, walk, road);
}

void BilinearOnto888Row(uint32_t* d, int count, const BilinearWalk& walk, Road road) {
    Row(Onto888(), d, count, walk, road);
}

void BilinearOnto565Row(uint16_t* d, int count, const BilinearWalk& walk, Road road) {
    Row(Onto565(), d, count, walk, road);
}

} // namespace Kavo::BlendRows
