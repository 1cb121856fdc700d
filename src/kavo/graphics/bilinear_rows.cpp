#include "kavo/graphics/bilinear_rows.h"

#include <immintrin.h>

#include <algorithm>
#include <limits>
#include <type_traits>

#include "kavo/graphics/bilinear_lanes.h"
#include "kavo/graphics/bilinear_wide.h"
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

// The channel pairs of eight samples from one source row: each sample's left and right pixels read as one 64-bit
// word (cheaper than gathers), and a byte shuffle and an unzip of the words put their blues and greens, their
// reds and alphas, side by side.
__attribute__((target("avx2"))) inline Pairs LoadPairs(const uint32_t* row, const uint32_t* at, __m256i bytes) {
    auto pairs = [row](uint32_t low, uint32_t high) {
        const __m128i first = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + low));
        return _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(first), reinterpret_cast<const double*>(row + high)));
    };
    // Of the two samples in each half: low words of the first, of the second, then the high words of both.
    const __m256i words = _mm256_setr_epi8(4, 5, 0, 1, 12, 13, 8, 9, 6, 7, 2, 3, 14, 15, 10, 11, 4, 5, 0, 1, 12, 13, 8,
                                           9, 6, 7, 2, 3, 14, 15, 10, 11);
    const __m256i a = _mm256_shuffle_epi8(_mm256_setr_m128i(pairs(at[0], at[1]), pairs(at[4], at[5])), words);
    const __m256i b = _mm256_shuffle_epi8(_mm256_setr_m128i(pairs(at[2], at[3]), pairs(at[6], at[7])), words);
    return SplitPairs(_mm256_unpacklo_epi64(a, b), _mm256_unpackhi_epi64(a, b), bytes);
}

// The channel pairs of the top and the bottom corners of eight samples whose top left corners are the source
// indices `corner`.
struct CornerPairs {
    Pairs top, bottom;

    // No corner covers anything: the samples are transparent throughout.
    __attribute__((target("avx2"))) bool Transparent() const {
        const __m256i alphas = _mm256_or_si256(top.a, bottom.a);
        return _mm256_testz_si256(alphas, alphas);
    }

    // Every corner is of alpha 255 (each alpha a 16-bit half, `bytes` 0x00FF00FF).
    __attribute__((target("avx2"))) bool Opaque(__m256i bytes) const {
        return _mm256_testc_si256(_mm256_and_si256(top.a, bottom.a), bytes);
    }
};

__attribute__((target("avx2"), always_inline)) inline CornerPairs LoadCorners(const SampleConstants& k,
                                                                             const uint32_t* src, int pitch,
                                                                             __m256i corner) {
    alignas(32) uint32_t at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), corner);
    // Read back from memory: cheaper than extracting each lane from the register, which the optimiser prefers.
    asm("" : "+m"(at));
    return {LoadPairs(src, at, k.bytes), LoadPairs(src + pitch, at, k.bytes)};
}

// The same from the source's corner quads (see BuildBilinearQuads): one 16-byte read a sample, and an unzip of the
// words of four samples at a time puts each word of the eight quads in a register of its own.
__attribute__((target("avx2"), always_inline)) inline CornerPairs LoadQuads(const SampleConstants& k,
                                                                           const uint32_t* quads, __m256i corner) {
    // Four words a quad; read back from memory as LoadCorners does.
    alignas(32) uint32_t at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), _mm256_slli_epi32(corner, 2));
    asm("" : "+m"(at));
    auto quad = [quads](uint32_t low, uint32_t high) __attribute__((target("avx2"))) {
        return _mm256_setr_m128i(_mm_loadu_si128(reinterpret_cast<const __m128i*>(quads + low)),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(quads + high)));
    };
    const __m256i q0 = quad(at[0], at[4]), q1 = quad(at[1], at[5]), q2 = quad(at[2], at[6]), q3 = quad(at[3], at[7]);
    // The top words of samples 0, 1 (4, 5 in the upper half) and 2, 3 (6, 7), then their bottom words.
    const __m256i top01 = _mm256_unpacklo_epi32(q0, q1), top23 = _mm256_unpacklo_epi32(q2, q3);
    const __m256i bottom01 = _mm256_unpackhi_epi32(q0, q1), bottom23 = _mm256_unpackhi_epi32(q2, q3);
    return {SplitPairs(_mm256_unpacklo_epi64(top01, top23), _mm256_unpackhi_epi64(top01, top23), k.bytes),
            SplitPairs(_mm256_unpacklo_epi64(bottom01, bottom23), _mm256_unpackhi_epi64(bottom01, bottom23),
                       k.bytes)};
}

// Where a step reads its corners: the pixels, or the quads made of them.
struct PixelCorners {
    const uint32_t* src;
    int pitch;
    __attribute__((target("avx2"), always_inline)) CornerPairs Load(const SampleConstants& k, __m256i corner) const {
        return LoadCorners(k, src, pitch, corner);
    }
};

struct QuadCorners {
    const uint32_t* quads;
    __attribute__((target("avx2"), always_inline)) CornerPairs Load(const SampleConstants& k, __m256i corner) const {
        return LoadQuads(k, quads, corner);
    }
};

__attribute__((target("avx2"))) inline Samples8 SampleEight(__m256i u, __m256i v, const BilinearWalk& w) {
    const __m256i corner = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(v, 16), _mm256_set1_epi32(w.pitch)),
                                            _mm256_srli_epi32(u, 16));
    const SampleConstants k;
    const CornerPairs pairs = LoadCorners(k, w.src, w.pitch, corner);
    return SamplePairs<false>(k, pairs.top, pairs.bottom, u, v, __m256i());
}

// p + (n x >> 8) in 16-bit lanes (n x below 65536).
__attribute__((target("avx2"))) inline __m256i KeepDest(__m256i p, __m256i x, __m256i n) {
    return _mm256_add_epi16(p, _mm256_srli_epi16(_mm256_mullo_epi16(x, n), 8));
}

__attribute__((target("avx2"))) inline bool AllOpaque(__m256i dest) {
    return _mm256_testc_si256(dest, _mm256_set1_epi32(int(0xFF000000u)));
}

// The constants of the over composite.
struct OverConstants {
    SampleConstants sample;
    __m256i replaceAbove; // 250
    __m256i fullWords;    // 256 in each half
    __m256i oneBytes;
    __m256i opaque; // 0xFF000000

    __attribute__((target("avx2"))) OverConstants()
        : replaceAbove(_mm256_set1_epi32(250)),
          fullWords(_mm256_set1_epi16(256)),
          oneBytes(_mm256_set1_epi8(1)),
          opaque(_mm256_set1_epi32(int(0xFF000000u))) {
        sample.PinAll();
        Pin(replaceAbove);
        Pin(fullWords);
        Pin(oneBytes);
        Pin(opaque);
    }
};

// The over composite of eight samples onto opaque pixels (see Over). Where the coverage passes 250 the
// sample replaces the pixel, which is the blend with nothing kept of the destination.
__attribute__((target("avx2"), always_inline)) inline __m256i OverOpaqueEight(const OverConstants& k, __m256i dest,
                                                                              const Samples8& s) {
    const __m256i replace = _mm256_cmpgt_epi32(s.coverage, k.replaceAbove);
    // 256 - coverage in both halves of each lane (the coverage is below 256).
    const __m256i n =
        _mm256_andnot_si256(replace, _mm256_sub_epi16(k.fullWords, _mm256_shuffle_epi8(s.coverage, k.sample.lowWords)));
    const __m256i x = _mm256_subs_epu8(dest, k.oneBytes);
    // No channel passes 255: p <= 255 coverage / 256 and n x >> 8 <= 254 (256 - coverage) / 256.
    const __m256i even = KeepDest(s.even, _mm256_and_si256(x, k.sample.bytes), n);
    const __m256i odd = KeepDest(s.odd, _mm256_srli_epi16(x, 8), n);
    const __m256i out = _mm256_or_si256(_mm256_or_si256(even, _mm256_slli_epi16(odd, 8)), k.opaque);
    return _mm256_blendv_epi8(out, dest, _mm256_cmpeq_epi32(s.coverage, _mm256_setzero_si256()));
}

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

// A row of one to seven 32-bit pixels as one vector step: the lanes past the row repeat its last pixel and
// position, so every read stays inside the source and the row.
template <typename Blend>
__attribute__((target("avx2"))) void ShortRowAvx2(const Blend& blend, uint32_t* d, int count, const BilinearWalk& w) {
    alignas(32) uint32_t padded[8];
    for (int k = 0; k < 8; ++k)
        padded[k] = d[std::min(k, count - 1)];
    const __m256i dest = _mm256_load_si256(reinterpret_cast<const __m256i*>(padded));
    const __m256i lane = _mm256_min_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(count - 1));
    const __m256i u =
        _mm256_add_epi32(_mm256_set1_epi32(int32_t(w.u)), _mm256_mullo_epi32(lane, _mm256_set1_epi32(int32_t(w.du))));
    const __m256i v =
        _mm256_add_epi32(_mm256_set1_epi32(int32_t(w.v)), _mm256_mullo_epi32(lane, _mm256_set1_epi32(int32_t(w.dv))));
    _mm256_store_si256(reinterpret_cast<__m256i*>(padded), blend.Eight(dest, u, v, w, 0));
    std::copy_n(padded, count, d);
}

template <typename Blend, typename Pixel>
void Row(const Blend& blend, Pixel* d, int count, const BilinearWalk& walk, Road road) {
    const bool vector = count > 0 && road != Road::Sse2 && HasRoad(Road::Avx2) && FitsLanes(walk, count);
    if (vector && count >= 8) {
        RowAvx2(blend, d, count, walk);
        return;
    }
    if constexpr (std::is_same_v<Pixel, uint32_t>) {
        if (vector) {
            ShortRowAvx2(blend, d, count, walk);
            return;
        }
    }
    for (int j = 0; j < count; ++j)
        d[j] = blend.Pixel(d[j], walk, j);
}

// The over blends of the spans. Destinations not all opaque go through the scalar formula, whose division the
// opaque ones do not need: there the new alpha is 255 and (256 p + n x) / 256 is p + (n x >> 8), with
// x = (c * 255) >> 8 a byte subtraction of 1 saturating at 0.
struct OverLanes;
struct Over {
    using Lanes = OverLanes;
    uint32_t Pixel(uint32_t dp, const uint32_t* s, int pitch, int64_t u, int64_t v) const {
        return BilinearOverPixel(dp, BilinearSample(s[0], s[1], s[pitch], s[pitch + 1], u, v));
    }
};

struct OverLanes : Over {
    OverConstants k;

    __attribute__((target("avx2"))) explicit OverLanes(const Over&) {}

    // Eight samples of transparent corners only leave the destination as it is, as the blend would: sprites
    // turned on the screen have transparent corners of their own.
    template <typename Corners>
    __attribute__((target("avx2"), always_inline)) __m256i OpaqueEight(__m256i dest, const Corners& corners,
                                                                       __m256i corner, __m256i u, __m256i v) const {
        const CornerPairs pairs = corners.Load(k.sample, corner);
        if (pairs.Transparent())
            return dest;
        const Samples8 s = SamplePairs<false>(k.sample, pairs.top, pairs.bottom, u, v, __m256i());
        // Four corners of alpha 255 weigh at least 251 together (the fractions' four products sum to 65536 and
        // lose under 4 truncated, the weights under 4 more: above 255 * 65533 / 65536 - 4), so the sample
        // replaces the pixel: the inside of an opaque sprite needs neither the coverage nor the destination.
        if (pairs.Opaque(k.sample.bytes))
            return _mm256_or_si256(_mm256_or_si256(s.even, _mm256_slli_epi32(s.odd, 8)), k.opaque);
        return OverOpaqueEight(k, dest, s);
    }
};

// The same with the weights and the sample scaled by the tint first (the scaled sample stays below 255).
struct TintedOverLanes;
struct TintedOver {
    using Lanes = TintedOverLanes;
    BilinearTint tint;

    uint32_t Pixel(uint32_t dp, const uint32_t* s, int pitch, int64_t u, int64_t v) const {
        return BilinearTintedOverPixel(dp, s[0], s[1], s[pitch], s[pitch + 1], u, v, tint);
    }
};

struct TintedOverLanes : TintedOver {
    OverConstants k;
    __m256i alpha;   // the tint alpha in each 16-bit half
    __m256i evenMul; // blue and red + 1 in the halves of each lane
    __m256i oddMul;  // green + 1

    __attribute__((target("avx2"))) explicit TintedOverLanes(const TintedOver& over)
        : TintedOver(over),
          alpha(_mm256_set1_epi16(short(tint.alpha))),
          evenMul(_mm256_set1_epi32(static_cast<int>(tint.mul[2] | tint.mul[0] << 16))),
          oddMul(_mm256_set1_epi32(static_cast<int>(tint.mul[1]))) {}

    template <typename Corners>
    __attribute__((target("avx2"), always_inline)) __m256i OpaqueEight(__m256i dest, const Corners& corners,
                                                                       __m256i corner, __m256i u, __m256i v) const {
        const CornerPairs pairs = corners.Load(k.sample, corner);
        Samples8 s = SamplePairs<true>(k.sample, pairs.top, pairs.bottom, u, v, alpha);
        // (c mul) / 256 in 16-bit lanes: blue and red in the even lanes, green in the odd.
        s.even = _mm256_srli_epi16(_mm256_mullo_epi16(s.even, evenMul), 8);
        s.odd = _mm256_srli_epi16(_mm256_mullo_epi16(s.odd, oddMul), 8);
        return OverOpaqueEight(k, dest, s);
    }
};

template <typename Blend>
void SpansScalar(const Blend& blend, const BilinearSpans& spans) {
    for (int r = 0; r < spans.count; ++r) {
        const BilinearSpan& row = spans.rows[r];
        int64_t u = row.u, v = row.v;
        for (int j = 0; j < row.count; ++j, u += spans.du, v += spans.dv)
            row.d[j] = blend.Pixel(row.d[j], spans.src + (v >> 16) * spans.pitch + (u >> 16), spans.pitch, u, v);
    }
}

// Lanes [first, first + count) of eight, as all-ones 32-bit lanes.
__attribute__((target("avx2"))) inline __m256i LaneMask(int first, int count) {
    static constexpr int32_t kWindow[24] = {0,  0,  0,  0,  0, 0, 0, 0, -1, -1, -1, -1,
                                            -1, -1, -1, -1, 0, 0, 0, 0, 0,  0,  0,  0};
    return _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(kWindow + 8 - first)),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kWindow + 16 - first - count)));
}

// Address arithmetic before a row's start: only the lanes of a mask are read and written there.
inline uint32_t* Behind(uint32_t* d, int lanes) {
    return reinterpret_cast<uint32_t*>(reinterpret_cast<uintptr_t>(d) - sizeof(uint32_t) * size_t(lanes));
}

// The blend of eight lanes, the first `used` of which are pixels; the rest sample inside the source over an
// opaque pixel. Positions and indices are in 32-bit lanes, every coordinate below 32768.
template <typename Blend, typename Corners>
__attribute__((target("avx2"), always_inline)) inline __m256i BlendLanes(const Blend& blend, const Corners& corners,
                                                                         const uint32_t* src, int pitch,
                                                                         __m256i pitchAndOne, __m256i dest, __m256i u,
                                                                         __m256i v, int used) {
    const __m256i corner = _mm256_madd_epi16(_mm256_blend_epi16(_mm256_srli_epi32(u, 16), v, 0xAA), pitchAndOne);
    if (AllOpaque(dest)) [[likely]]
        return blend.OpaqueEight(dest, corners, corner, u, v);
    alignas(32) uint32_t px[8];
    alignas(32) uint32_t at[8];
    alignas(32) int32_t pu[8], pv[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(px), dest);
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), corner);
    _mm256_store_si256(reinterpret_cast<__m256i*>(pu), u);
    _mm256_store_si256(reinterpret_cast<__m256i*>(pv), v);
    for (int k = 0; k < used; ++k)
        px[k] = blend.Pixel(px[k], src + at[k], pitch, pu[k], pv[k]);
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(px));
}

// Vectors of a walk's steps: each lane of `times[n]` is n steps, lane l of `lanes` l steps.
struct StepTable {
    __m256i times[9], lanes;

    __attribute__((target("avx2"))) explicit StepTable(uint32_t step) {
        const __m256i one = _mm256_set1_epi32(int(step));
        times[0] = _mm256_setzero_si256();
        for (int n = 1; n < 9; ++n)
            times[n] = _mm256_add_epi32(times[n - 1], one);
        lanes = _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), one);
    }
};

// The walk along `row` from its first pixel: lane l of (u, v) is where its pixel l samples. A row of eight pixels
// or more keeps its last eight as they were before any step writes them (`last`).
__attribute__((target("avx2"), always_inline)) inline void StartRow(const BilinearSpan& row, const StepTable& stepU,
                                                                    const StepTable& stepV, uint32_t*& d, int& left,
                                                                    __m256i& u, __m256i& v, __m256i& last) {
    d = row.d;
    left = row.count;
    u = _mm256_add_epi32(_mm256_set1_epi32(int32_t(row.u)), stepU.lanes);
    v = _mm256_add_epi32(_mm256_set1_epi32(int32_t(row.v)), stepV.lanes);
    if (left >= 8)
        last = Load8(d + left - 8);
}

// A row's last four pixels as they were before the row began, with their sample positions in the low lanes, kept
// for a step they share with another row's.
struct Tail {
    uint32_t* d;
    __m128i dest, u, v;
};

// Steps of eight lanes: whole steps straight along a row while it has eight pixels left. The rest of a row of eight
// or more is one step over its last eight pixels, blended from what they were before the row began, as the other
// rows end; a rest of four or fewer is such a step over the last four, which two rows take together (a small
// sprite's rows are mostly one whole step and a little). A row of fewer than eight shares a step with the first
// pixels of the rows after it (a rotated sprite has short rows at its tips). Lane l of part k of a shared step is
// pixel l of `base[k]`. Lane l of (u, v) is where pixel l from `d` on samples. With `wide`, the untinted blend
// through the corner quads takes the whole steps of sixteen pixels of a row onto opaque pixels in AVX-512 lanes.
template <typename Blend, typename Corners>
__attribute__((target("avx2"))) void SpansAvx2(const Blend& over, const BilinearSpans& spans, const Corners& corners,
                                               bool wide) {
    constexpr bool kWideBody = std::is_same_v<Blend, Over> && std::is_same_v<Corners, QuadCorners>;
    const typename Blend::Lanes blend(over);
    const uint32_t* const src = spans.src;
    const int pitch = spans.pitch;
    const StepTable stepU(uint32_t(spans.du)), stepV(uint32_t(spans.dv));
    const __m256i pitchAndOne = _mm256_set1_epi32(1 | pitch << 16);
    const __m256i zero = _mm256_setzero_si256();
    const BilinearSpan* row = spans.rows;
    const BilinearSpan* const end = spans.rows + spans.count;
    uint32_t* base[8];
    __m256i mask[8];
    uint32_t* d = nullptr;
    int left = 0;
    __m256i u = zero, v = zero, last = zero;
    bool longRow = false;
    Tail waiting{};
    bool tailWaits = false;
    // The last four pixels of two rows, or of one row twice, as one step.
    auto tails = [&](const Tail& low, const Tail& high) __attribute__((target("avx2"), always_inline)) {
        const __m256i out =
            BlendLanes(blend, corners, src, pitch, pitchAndOne, _mm256_setr_m128i(low.dest, high.dest),
                       _mm256_setr_m128i(low.u, high.u), _mm256_setr_m128i(low.v, high.v), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(low.d), _mm256_castsi256_si128(out));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(high.d), _mm256_extracti128_si256(out, 1));
    };
    for (;;) {
        if (left == 0) {
            if (row == end) {
                if (tailWaits)
                    tails(waiting, waiting);
                return;
            }
            longRow = row->count >= 8;
            StartRow(*row++, stepU, stepV, d, left, u, v, last);
        }
        // Whole steps straight along the row, in a loop of their own: most pixels of a sprite go this way.
        if (left >= 8) {
            if constexpr (kWideBody) {
                if (wide && left >= 16) {
                    const int done = BilinearOverWideSteps(
                        d, left, corners.quads, pitch, uint32_t(_mm256_cvtsi256_si32(u)),
                        uint32_t(_mm256_cvtsi256_si32(v)), uint32_t(spans.du), uint32_t(spans.dv));
                    d += done;
                    left -= done;
                    u = _mm256_add_epi32(u, _mm256_set1_epi32(int32_t(uint32_t(done) * uint32_t(spans.du))));
                    v = _mm256_add_epi32(v, _mm256_set1_epi32(int32_t(uint32_t(done) * uint32_t(spans.dv))));
                }
            }
            while (left >= 8) {
                Store8(d, BlendLanes(blend, corners, src, pitch, pitchAndOne, Load8(d), u, v, 8));
                d += 8;
                left -= 8;
                u = _mm256_add_epi32(u, stepU.times[8]);
                v = _mm256_add_epi32(v, stepV.times[8]);
            }
            continue;
        }
        if (longRow && left <= 4) {
            const int back = 4 - left;
            const Tail tail{d - back, _mm256_extracti128_si256(last, 1),
                            _mm256_castsi256_si128(_mm256_sub_epi32(u, stepU.times[back])),
                            _mm256_castsi256_si128(_mm256_sub_epi32(v, stepV.times[back]))};
            if (tailWaits)
                tails(waiting, tail);
            else
                waiting = tail;
            tailWaits = !tailWaits;
            left = 0;
            continue;
        }
        if (longRow) {
            const int back = 8 - left;
            d -= back;
            Store8(d, BlendLanes(blend, corners, src, pitch, pitchAndOne, last, _mm256_sub_epi32(u, stepU.times[back]),
                                 _mm256_sub_epi32(v, stepV.times[back]), 8));
            left = 0;
            continue;
        }
        // A short row shares a step with the rows after it.
        __m256i dest = zero, pu = zero, pv = zero;
        int used = 0, parts = 0;
        for (;;) {
            const int take = std::min(left, 8 - used);
            const __m256i m = LaneMask(used, take);
            uint32_t* const at = Behind(d, used);
            base[parts] = at;
            mask[parts++] = m;
            dest = _mm256_or_si256(dest, _mm256_maskload_epi32(reinterpret_cast<const int*>(at), m));
            pu = _mm256_blendv_epi8(pu, _mm256_sub_epi32(u, stepU.times[used]), m);
            pv = _mm256_blendv_epi8(pv, _mm256_sub_epi32(v, stepV.times[used]), m);
            used += take;
            left -= take;
            d += take;
            u = _mm256_add_epi32(u, stepU.times[take]);
            v = _mm256_add_epi32(v, stepV.times[take]);
            if (used == 8 || row == end)
                break;
            longRow = row->count >= 8;
            StartRow(*row++, stepU, stepV, d, left, u, v, last);
        }
        if (used < 8) {
            // The spare lanes sample where lane 0 does, over an opaque pixel.
            const __m256i spare = LaneMask(used, 8 - used);
            pu = _mm256_blendv_epi8(pu, _mm256_permutevar8x32_epi32(pu, zero), spare);
            pv = _mm256_blendv_epi8(pv, _mm256_permutevar8x32_epi32(pv, zero), spare);
            dest = _mm256_or_si256(dest, spare);
        }
        const __m256i out = BlendLanes(blend, corners, src, pitch, pitchAndOne, dest, pu, pv, used);
        for (int k = 0; k < parts; ++k)
            _mm256_maskstore_epi32(reinterpret_cast<int*>(base[k]), mask[k], out);
    }
}

template <typename Blend>
void Spans(const Blend& blend, const BilinearSpans& spans, Road road) {
    const bool lanes = spans.pitch < 32768 && spans.height < 32768;
    if (lanes && road != Road::Sse2 && HasRoad(Road::Avx2)) {
        const bool wide = road == Road::Avx512 || (road == Road::Best && HasRoad(Road::Avx512));
        if (spans.quads)
            SpansAvx2(blend, spans, QuadCorners{spans.quads}, wide);
        else
            SpansAvx2(blend, spans, PixelCorners{spans.src, spans.pitch}, wide);
    } else
        SpansScalar(blend, spans);
}

} // namespace

void BilinearOnto888Row(uint32_t* d, int count, const BilinearWalk& walk, Road road) {
    Row(Onto888(), d, count, walk, road);
}

void BilinearOnto565Row(uint16_t* d, int count, const BilinearWalk& walk, Road road) {
    Row(Onto565(), d, count, walk, road);
}

void BuildBilinearQuads(const uint32_t* src, int width, int height, uint32_t* quads) {
    for (int y = 0; y < height; ++y) {
        const uint32_t* top = src + size_t(y) * size_t(width);
        const uint32_t* bottom = y + 1 < height ? top + width : top;
        for (int x = 0; x < width; ++x, quads += 4) {
            const int right = x + 1 < width ? x + 1 : x;
            quads[0] = (top[right] & 0xFFFF) | top[x] << 16;
            quads[1] = top[right] >> 16 | (top[x] & 0xFFFF0000u);
            quads[2] = (bottom[right] & 0xFFFF) | bottom[x] << 16;
            quads[3] = bottom[right] >> 16 | (bottom[x] & 0xFFFF0000u);
        }
    }
}

void BilinearOverSpans(const BilinearSpans& spans, Road road) { Spans(Over(), spans, road); }

void BilinearTintedOverSpans(const BilinearSpans& spans, const BilinearTint& tint, Road road) {
    Spans(TintedOver{tint}, spans, road);
}

} // namespace Kavo::BlendRows
