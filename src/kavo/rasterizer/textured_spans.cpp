/*
 * Draws the leading pixels of a textured span in groups of eight and leaves a tail of up to seven
 * to the caller. An entry point first asks UseSpans whether the wide path may run, then picks the
 * filtered or nearest instantiation of a loop. That loop loads eight destination pixels, fetches
 * eight samples at the coordinates held in LaneCoords, works out the skipped, blended and opaque
 * results side by side and selects one per lane by the sample's alpha. The return value tells the
 * caller how far to advance its own pixel pointer and coordinates.
 */
#include "kavo/rasterizer/textured_spans.h"

#include <immintrin.h>

#include <limits>

#include "kavo/graphics/bilinear_lanes.h"
#include "kavo/graphics/lane_divide.h"

namespace Kavo::raster {

namespace {

using BlendRows::DivideLanes;
using BlendRows::Samples8;

// The texels at eight linear indices; an index at or past the texel count reads as 0.
struct Texels {
    const int* base;
    __m256i last; // texel count - 1

    // The unsigned maximum of index and last equals last exactly when index <= last. With 16
    // texels last is 15, so 15 passes, 16 fails, and -1 fails too because it counts as 0xFFFFFFFF.
    // Failing lanes take the zero source and the masked gather does no load for them, so wild
    // coordinates cannot read outside the texels.
    __attribute__((target("avx2"))) __m256i At(__m256i index) const {
        const __m256i inside = _mm256_cmpeq_epi32(_mm256_max_epu32(index, last), last);
        return _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), base, index, inside, 4);
    }
};

// The texture coordinates of eight pixels of a span side by side, stepped eight pixels at a time.
struct LaneCoords {
    // Coordinates are 16.16 and wrap in 32 bits; stepU and stepV hold eight pixel steps, not one.
    __m256i u, v, stepU, stepV;

    // Lane k starts at u0 + k * du. With u0 = 0x10000 and du = 0x8000 the lanes hold 1.0, 1.5 up
    // to 4.5 and stepU is 4.0, so the next group begins at 5.0. The low 32 bits of the products
    // match repeated addition, which also makes negative steps work.
    __attribute__((target("avx2"))) LaneCoords(uint32_t u0, uint32_t v0, uint32_t du, uint32_t dv) {
        const __m256i steps = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        u = _mm256_add_epi32(_mm256_set1_epi32(int(u0)), _mm256_mullo_epi32(steps, _mm256_set1_epi32(int(du))));
        v = _mm256_add_epi32(_mm256_set1_epi32(int(v0)), _mm256_mullo_epi32(steps, _mm256_set1_epi32(int(dv))));
        stepU = _mm256_set1_epi32(int(8 * du));
        stepV = _mm256_set1_epi32(int(8 * dv));
    }
    __attribute__((target("avx2"))) void Advance() {
        u = _mm256_add_epi32(u, stepU);
        v = _mm256_add_epi32(v, stepV);
    }
};

// (term + keep * ((c * da) >> 8)) / outAlpha
__attribute__((target("avx2"))) inline __m256i BlendChannel(__m256i c, __m256i da, __m256i keep, __m256i term,
                                                            __m256i outAlpha) {
    // Nothing overflows here: c * da is at most 65025, which shifts down to 254, and keep is at
    // most 256.
    const __m256i kept = _mm256_mullo_epi32(keep, _mm256_srli_epi32(_mm256_mullo_epi32(c, da), 8));
    return DivideLanes(_mm256_add_epi32(term, kept), outAlpha);
}

// Argb8888::Blend of eight pixels, its source terms per channel (already scaled by 256) given.
__attribute__((target("avx2"))) inline __m256i Blend(__m256i d, __m256i termR, __m256i termG, __m256i termB,
                                                     __m256i alpha) {
    // Alphas are weighed against 256 rather than 255. For alpha 128 over a destination alpha of
    // 255, keep is 128 and outAlpha is 256 - ((128 * 1) >> 8) = 256. A source term of 50 * 256
    // over a channel of 200 then sums to 12800 + 128 * 199 = 38272, which over 256 gives about
    // 149.
    const __m256i full = _mm256_set1_epi32(256), byte = _mm256_set1_epi32(0xFF);
    const __m256i da = _mm256_srli_epi32(d, 24);
    const __m256i keep = _mm256_sub_epi32(full, alpha);
    const __m256i outAlpha = _mm256_sub_epi32(full, _mm256_srli_epi32(_mm256_mullo_epi32(keep, _mm256_sub_epi32(full, da)), 8));
    const __m256i red = BlendChannel(_mm256_and_si256(_mm256_srli_epi32(d, 16), byte), da, keep, termR, outAlpha);
    const __m256i green = BlendChannel(_mm256_and_si256(_mm256_srli_epi32(d, 8), byte), da, keep, termG, outAlpha);
    const __m256i blue = BlendChannel(_mm256_and_si256(d, byte), da, keep, termB, outAlpha);
    // outAlpha runs up to 256, so one is subtracted to fit it into the alpha byte.
    const __m256i out = _mm256_or_si256(
        _mm256_or_si256(_mm256_slli_epi32(_mm256_sub_epi32(outAlpha, _mm256_set1_epi32(1)), 24),
                        _mm256_slli_epi32(red, 16)),
        _mm256_or_si256(_mm256_slli_epi32(green, 8), blue));
    // outAlpha is 0 only when both the sample and the destination have alpha 0. The quotient means
    // nothing there and the subtraction above would wrap to alpha 255, so the old pixel is put
    // back.
    return _mm256_blendv_epi8(out, d, _mm256_cmpeq_epi32(outAlpha, _mm256_setzero_si256()));
}

// Samples of alpha 8 or less leave the pixel, from 240 on they are written opaque, between they blend.
__attribute__((target("avx2"))) inline __m256i Write(__m256i d, __m256i rgb, __m256i alpha, __m256i blended) {
    // The comparisons give all ones or all zeros across a lane, so the bytewise blend picks whole
    // pixels. Alpha 8 keeps d, 9 and 239 take the blended value, 240 takes the opaque one.
    const __m256i opaque = _mm256_or_si256(rgb, _mm256_set1_epi32(int(0xFF000000u)));
    const __m256i out = _mm256_blendv_epi8(blended, opaque, _mm256_cmpgt_epi32(alpha, _mm256_set1_epi32(239)));
    return _mm256_blendv_epi8(out, d, _mm256_cmpgt_epi32(_mm256_set1_epi32(9), alpha));
}

// ((c * alpha) >> 8) << 8 of the channel at `shift`.
__attribute__((target("avx2"))) inline __m256i StraightTerm(__m256i s, int shift, __m256i alpha) {
    const __m256i c = _mm256_and_si256(_mm256_srli_epi32(s, shift), _mm256_set1_epi32(0xFF));
    // The product is at most 0xFE01, so masking its low byte does the work of both shifts: 100 *
    // 100 = 0x2710 becomes 0x2700.
    return _mm256_and_si256(_mm256_mullo_epi32(c, alpha), _mm256_set1_epi32(0xFF00));
}

// The texels at the whole parts of (u, v).
__attribute__((target("avx2"))) inline __m256i NearestTexels(__m256i u, __m256i v, __m256i width, const Texels& texels) {
    // The logical shifts read the coordinates as unsigned. With width 64, u = 2.5 and v = 3.0
    // select index 3 * 64 + 2 = 194. Only this linear index is bounded, not the column within its
    // row.
    return texels.At(_mm256_add_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(v, 16), width), _mm256_srli_epi32(u, 16)));
}

// Nearest texel, colour straight: each term is ((c * alpha) >> 8) << 8.
__attribute__((target("avx2"))) inline __m256i NearestEight(__m256i d, __m256i u, __m256i v, __m256i width,
                                                            const Texels& texels) {
    // A fetch outside the texture yields 0, hence alpha 0, and Write then keeps the destination.
    const __m256i s = NearestTexels(u, v, width, texels);
    const __m256i alpha = _mm256_srli_epi32(s, 24);
    const __m256i rgb = _mm256_and_si256(s, _mm256_set1_epi32(0xFFFFFF));
    return Write(d, rgb, alpha, Blend(d, StraightTerm(s, 16, alpha), StraightTerm(s, 8, alpha), StraightTerm(s, 0, alpha), alpha));
}

// The 2 x 2 texels around (u, v) - 0.5, each index checked alone; the colour is premultiplied by the weights.
__attribute__((target("avx2"))) inline Samples8 BilinearSamples(__m256i u, __m256i v, __m256i width,
                                                                const Texels& texels) {
    // Texel centres lie at half coordinates, so half a texel is taken off before splitting: u =
    // 2.25 becomes 1.75, which is column 1 and three quarters of the way to column 2.
    const __m256i half = _mm256_set1_epi32(0x8000), whole = _mm256_set1_epi32(int(0xFFFF0000u));
    const __m256i us = _mm256_sub_epi32(u, half), vs = _mm256_sub_epi32(v, half);
    // The shift has to be arithmetic: u = 0.25 becomes -0.25 and must give column -1, not 65535.
    // In row 0 that makes index -1, which At turns into 0.
    const __m256i n = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(_mm256_and_si256(vs, whole), 16), width),
                                       _mm256_srai_epi32(_mm256_and_si256(us, whole), 16));
    const __m256i one = _mm256_set1_epi32(1), below = _mm256_add_epi32(n, width);
    // The corners go in as upper left, upper right, lower left, lower right. us and vs are passed
    // unmasked, so their low 16 bits still carry the fractions.
    return BlendRows::SampleCorners(texels.At(n), texels.At(_mm256_add_epi32(n, one)), texels.At(below),
                                    texels.At(_mm256_add_epi32(below, one)), us, vs);
}

// Unlike NearestEight, this does not multiply the colour by alpha again, since the samples are
// already premultiplied; the terms only need the scale of 256 that Blend expects. Red and blue
// share s.even, green comes from s.odd.
__attribute__((target("avx2"))) inline __m256i BilinearEight(__m256i d, __m256i u, __m256i v, __m256i width,
                                                             const Texels& texels) {
    const Samples8 s = BilinearSamples(u, v, width, texels);
    const __m256i rgb = _mm256_or_si256(s.even, _mm256_slli_epi32(s.odd, 8));
    const __m256i byte = _mm256_set1_epi32(0xFF);
    const __m256i termR = _mm256_slli_epi32(_mm256_srli_epi32(s.even, 16), 8);
    const __m256i termB = _mm256_slli_epi32(_mm256_and_si256(s.even, byte), 8);
    const __m256i termG = _mm256_slli_epi32(s.odd, 8);
    return Write(d, rgb, s.coverage, Blend(d, termR, termG, termB, s.coverage));
}

// ScaleRgb of eight 0x00RRGGBB words: red and blue together, green alone, each by weight / 256.
__attribute__((target("avx2"))) inline __m256i ScaleRgbEight(__m256i colour, __m256i weight) {
    // Leaving eight empty bits above blue keeps its product from carrying into red, for weights up
    // to 256. Weight 128 turns 0xFF8040 into 0x7F4020. Both masks also drop the top byte, so a
    // destination's alpha does not leak into the sum.
    const __m256i redBlue = _mm256_set1_epi32(0xFF00FF), green = _mm256_set1_epi32(0xFF00);
    return _mm256_or_si256(
        _mm256_and_si256(_mm256_srli_epi32(_mm256_mullo_epi32(_mm256_and_si256(colour, redBlue), weight), 8), redBlue),
        _mm256_and_si256(_mm256_srli_epi32(_mm256_mullo_epi32(_mm256_and_si256(colour, green), weight), 8), green));
}

// Onto 32-bit RGB the blend adds the colour, premultiplied or scaled by alpha, to the destination scaled by
// 255 - alpha; the alpha byte is set on every write.
template <bool kFiltered>
__attribute__((target("avx2"))) inline __m256i Rgb888Eight(__m256i d, __m256i u, __m256i v, __m256i width,
                                                           const Texels& texels) {
    __m256i rgb, alpha, source;
    if constexpr (kFiltered) {
        const Samples8 s = BilinearSamples(u, v, width, texels);
        rgb = _mm256_or_si256(s.even, _mm256_slli_epi32(s.odd, 8));
        alpha = s.coverage;
        source = rgb;
    } else {
        const __m256i texel = NearestTexels(u, v, width, texels);
        rgb = _mm256_and_si256(texel, _mm256_set1_epi32(0xFFFFFF));
        alpha = _mm256_srli_epi32(texel, 24);
        // The unscaled rgb is kept beside source because Write needs the full colour for its
        // opaque case.
        source = ScaleRgbEight(rgb, alpha);
    }
    // The two weights add up to 255, so in the nearest case no channel can carry into its
    // neighbour. At alpha 128 a source of 200 over 100 gives 100 + 49 = 149.
    const __m256i kept = ScaleRgbEight(d, _mm256_sub_epi32(_mm256_set1_epi32(255), alpha));
    const __m256i blended = _mm256_or_si256(_mm256_add_epi32(source, kept), _mm256_set1_epi32(int(0xFF000000u)));
    return Write(d, rgb, alpha, blended);
}

// The packing's constants in lanes.
struct Lanes16 {
    // The shift counts sit in 128-bit registers because the shift by a run-time count reads them
    // from there; one routine thus serves more than one packing.
    __m128i redShift, greenShift;
    // redBlue joins the red mask with the low five blue bits, so both fields can be scaled in one
    // multiplication.
    __m256i redMask, greenMask, redBlue;

    // With shifts 8 and 5 and masks 0xF800 and 0x07E0, 0xFF8040 packs to 0xF800 | 0x0400 | 0x0008
    // = 0xFC08.
    __attribute__((target("avx2"))) __m256i Pack(__m256i rgb) const {
        return _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(_mm256_srl_epi32(rgb, redShift), redMask),
                                               _mm256_and_si256(_mm256_srl_epi32(rgb, greenShift), greenMask)),
                               _mm256_and_si256(_mm256_srli_epi32(rgb, 3), _mm256_set1_epi32(0x1F)));
    }
};

// Eight 16-bit pixels (in 32-bit lanes): the packed colour (premultiplied when filtered, scaled by alpha when not),
// plus the destination scaled by ((255 - alpha) >> 3) / 32 below alpha 240, the sum cut to 16 bits; from 240 on the
// packed colour alone; samples of alpha 8 or less leave the pixel.
template <bool kFiltered>
__attribute__((target("avx2"))) inline __m256i Rgb16Eight(__m256i d, __m256i u, __m256i v, __m256i width,
                                                          const Texels& texels, const Lanes16& k) {
    __m256i rgb, alpha, source;
    if constexpr (kFiltered) {
        const Samples8 s = BilinearSamples(u, v, width, texels);
        rgb = _mm256_or_si256(s.even, _mm256_slli_epi32(s.odd, 8));
        alpha = s.coverage;
        source = k.Pack(rgb);
    } else {
        const __m256i texel = NearestTexels(u, v, width, texels);
        rgb = _mm256_and_si256(texel, _mm256_set1_epi32(0xFFFFFF));
        alpha = _mm256_srli_epi32(texel, 24);
        source = k.Pack(ScaleRgbEight(rgb, alpha));
    }
    // When filtered, source is already the packed unscaled sample; otherwise it was scaled by
    // alpha, and the full colour has to be packed separately.
    const __m256i opaque = kFiltered ? source : k.Pack(rgb);
    // The weight has five bits, 30 at alpha 9 and 2 at alpha 239. A blue of 20 at alpha 128 is
    // scaled by 15 to (20 * 15) >> 5 = 9.
    const __m256i weight = _mm256_srli_epi32(_mm256_sub_epi32(_mm256_set1_epi32(255), alpha), 3);
    const __m256i scaled = _mm256_or_si256(
        _mm256_and_si256(_mm256_srli_epi32(_mm256_mullo_epi32(_mm256_and_si256(d, k.redBlue), weight), 5), k.redBlue),
        _mm256_and_si256(_mm256_srli_epi32(_mm256_mullo_epi32(_mm256_and_si256(d, k.greenMask), weight), 5),
                         k.greenMask));
    // Without this cut a carry out of the top field would reach the saturating pack in Span16Avx2
    // and turn the pixel into 0xFFFF instead of wrapping.
    const __m256i blended = _mm256_and_si256(_mm256_add_epi32(source, scaled), _mm256_set1_epi32(0xFFFF));
    // These are the thresholds of Write, repeated because a 16-bit pixel must not get its
    // 0xFF000000 alpha; keep the two in step.
    const __m256i out = _mm256_blendv_epi8(blended, opaque, _mm256_cmpgt_epi32(alpha, _mm256_set1_epi32(239)));
    return _mm256_blendv_epi8(out, d, _mm256_cmpgt_epi32(_mm256_set1_epi32(9), alpha));
}

template <bool kFiltered>
__attribute__((target("avx2"))) int64_t Span16Avx2(uint16_t* px, int64_t count, uint32_t u, uint32_t v, uint32_t du,
                                                   uint32_t dv, const RasterTexture& texture,
                                                   const Packing16& packing) {
    // The subtraction relies on UseSpans having refused an empty texture.
    const Texels texels{reinterpret_cast<const int*>(texture.texels), _mm256_set1_epi32(int(texture.texelCount - 1))};
    const Lanes16 k{_mm_cvtsi32_si128(packing.redShift), _mm_cvtsi32_si128(packing.greenShift),
                    _mm256_set1_epi32(int(packing.redMask)), _mm256_set1_epi32(int(packing.greenMask)),
                    _mm256_set1_epi32(int(packing.redMask | 0x1Fu))};
    const __m256i width = _mm256_set1_epi32(texture.width);
    LaneCoords lanes(u, v, du, dv);
    int64_t i = 0;
    // Testing i + 8 keeps loads and stores within count: 19 pixels take two rounds and return 16.
    for (; i + 8 <= count; i += 8, lanes.Advance()) {
        auto* at = reinterpret_cast<__m128i*>(px + i);
        const __m256i d = _mm256_cvtepu16_epi32(_mm_loadu_si128(at));
        const __m256i out = Rgb16Eight<kFiltered>(d, lanes.u, lanes.v, width, texels, k);
        // The halves are packed as two 128-bit operands to keep pixel order; the 256-bit pack
        // works within each half and would interleave them.
        _mm_storeu_si128(at, _mm_packus_epi32(_mm256_castsi256_si128(out), _mm256_extracti128_si256(out, 1)));
    }
    return i;
}

// Both options are template parameters, so the loop tests neither per group. Skipped pixels are
// stored back with the value just loaded, so all eight words of a group are written.
template <bool kFiltered, bool kRgb888>
__attribute__((target("avx2"))) int64_t SpanAvx2(uint32_t* px, int64_t count, uint32_t u, uint32_t v, uint32_t du,
                                                 uint32_t dv, const RasterTexture& texture) {
    const Texels texels{reinterpret_cast<const int*>(texture.texels), _mm256_set1_epi32(int(texture.texelCount - 1))};
    const __m256i width = _mm256_set1_epi32(texture.width);
    LaneCoords lanes(u, v, du, dv);
    int64_t i = 0;
    for (; i + 8 <= count; i += 8, lanes.Advance()) {
        auto* at = reinterpret_cast<__m256i*>(px + i);
        const __m256i d = _mm256_loadu_si256(at);
        if constexpr (kRgb888)
            _mm256_storeu_si256(at, Rgb888Eight<kFiltered>(d, lanes.u, lanes.v, width, texels));
        else
            _mm256_storeu_si256(at, kFiltered ? BilinearEight(d, lanes.u, lanes.v, width, texels)
                                              : NearestEight(d, lanes.u, lanes.v, width, texels));
    }
    return i;
}

// Gather indices are signed 32-bit.
bool UseSpans(int64_t count, const RasterTexture& texture, BlendRows::Road road) {
    // Fewer than eight pixels would not fill one group. A texel count of 0 must be refused because
    // count - 1 would wrap to 0xFFFFFFFF and At would then accept any index.
    return count >= 8 && road != BlendRows::Road::Sse2 && BlendRows::HasRoad(BlendRows::Road::Avx2) &&
           texture.texelCount != 0 && texture.texelCount <= uint32_t(std::numeric_limits<int32_t>::max());
}

template <bool kRgb888>
int64_t Span32(uint32_t* px, int64_t count, uint32_t u, uint32_t v, uint32_t du, uint32_t dv,
               const RasterTexture& texture, bool filtered, BlendRows::Road road) {
    // This test has to come before any function with the avx2 target is entered, as a processor
    // without AVX2 cannot execute its instructions.
    if (!UseSpans(count, texture, road))
        return 0;
    return filtered ? SpanAvx2<true, kRgb888>(px, count, u, v, du, dv, texture)
                    : SpanAvx2<false, kRgb888>(px, count, u, v, du, dv, texture);
}

} // namespace

// A return of 0 means no pixel was touched, so the caller can draw the whole span from the same
// start values.
int64_t TexturedSpan8888(uint32_t* px, int64_t count, uint32_t u, uint32_t v, uint32_t du, uint32_t dv,
                         const RasterTexture& texture, bool filtered, BlendRows::Road road) {
    return Span32<false>(px, count, u, v, du, dv, texture, filtered, road);
}

int64_t TexturedSpan888(uint32_t* px, int64_t count, uint32_t u, uint32_t v, uint32_t du, uint32_t dv,
                        const RasterTexture& texture, bool filtered, BlendRows::Road road) {
    return Span32<true>(px, count, u, v, du, dv, texture, filtered, road);
}

// Repeats the test of Span32 because the narrower pixels and the packing need a loop of their own.
int64_t TexturedSpan16(uint16_t* px, int64_t count, uint32_t u, uint32_t v, uint32_t du, uint32_t dv,
                       const RasterTexture& texture, const Packing16& packing, bool filtered, BlendRows::Road road) {
    if (!UseSpans(count, texture, road))
        return 0;
    return filtered ? Span16Avx2<true>(px, count, u, v, du, dv, texture, packing)
                    : Span16Avx2<false>(px, count, u, v, du, dv, texture, packing);
}

} // namespace Kavo::raster
