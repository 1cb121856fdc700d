#pragma once
// Vectorised rows of the integer blends of the software drawing loops. Each computes exactly what its
// scalar formula beside it computes, pixel for pixel; the widest road the processor offers is taken
// unless a road is named (tests run each road against the scalar formula). A row without an AVX-512 body takes its
// AVX2 one on that road.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "kavo/graphics/pixel_blend.h"

namespace Kavo::BlendRows {

enum class Road {
    Best,
    Sse2,
    Avx2,
    Avx512
};

// True when the processor can run the road.
bool HasRoad(Road road);

// True when the rectangle of `height` rows of `width` pixels read from `s` and the one written at `d` share
// memory (both at least a pixel wide and high); pitches in pixels. Vector rows read a whole step before writing it.
inline bool RectsOverlap(const uint32_t* d, int dPitch, const uint32_t* s, int sPitch, int width, int height) {
    const uint32_t* sEnd = s + static_cast<ptrdiff_t>(height - 1) * sPitch + width;
    const uint32_t* dEnd = d + static_cast<ptrdiff_t>(height - 1) * dPitch + width;
    return s < dEnd && d < sEnd;
}

// The colour channels of `d` plus (r, g, b), each saturating at 255; the alpha of `d` stays.
inline uint32_t AddSaturating(uint32_t d, uint32_t r, uint32_t g, uint32_t b) {
    auto ch = [](uint32_t sum) { return sum > 255 ? 255 : sum; };
    return (d & 0xFF000000) | ch(((d >> 16) & 0xFF) + r) << 16 | ch(((d >> 8) & 0xFF) + g) << 8 | ch((d & 0xFF) + b);
}

// The additive white blit of 0xAARRGGBB pixels: each colour channel of the source, weighted by the
// source alpha as (c * a) >> 8, is added to the destination's.
inline uint32_t AddWeightedPixel(uint32_t d, uint32_t p) {
    const uint32_t a = p >> 24;
    return AddSaturating(d, (((p >> 16) & 0xFF) * a) >> 8, (((p >> 8) & 0xFF) * a) >> 8, ((p & 0xFF) * a) >> 8);
}
// A rectangle of rows of `width` pixels; pitches in pixels.
void AddWeightedRect(uint32_t* d, int dPitch, const uint32_t* s, int sPitch, int width, int height,
                     Road road = Road::Best);

// The same without the weight, for sources whose alpha is only 0 or 255.
inline uint32_t AddPlainPixel(uint32_t d, uint32_t p) {
    return AddSaturating(d, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}
void AddPlainRect(uint32_t* d, int dPitch, const uint32_t* s, int sPitch, int width, int height,
                  Road road = Road::Best);

// An affine blend of each byte of a 32-bit pixel with its own coefficients: byte k becomes
// ((d_k * mul_k + add_k) >> 8) + plus_k. The caller keeps every product-plus-add below 65536 and
// every result below 256.
struct ByteAffine {
    uint16_t mul[4];
    uint16_t add[4];
    uint8_t plus[4];
};

inline uint32_t ByteAffinePixel(uint32_t d, const ByteAffine& f) {
    uint32_t out = 0;
    for (int k = 0; k < 4; ++k) {
        const uint32_t v = (d >> (8 * k)) & 0xFF;
        out |= (((v * f.mul[k] + f.add[k]) >> 8) + f.plus[k]) << (8 * k);
    }
    return out;
}
void ByteAffineRow(uint32_t* d, int count, const ByteAffine& f, Road road = Road::Best);

// As ByteAffineRow, but only while the pixels' top byte is `top`: returns how many leading pixels
// were blended, a multiple of four (the caller finishes the rest its own way).
int ByteAffineRowWhileTop(uint32_t* d, int count, uint32_t top, const ByteAffine& f, Road road = Road::Best);

// The untinted blit of 0xAARRGGBB pixels onto an opaque destination: alpha 0 keeps the destination, 255
// takes the source, and a partial alpha s blends with weights s and 256 - s, blue truncated in two terms.
inline uint32_t OverOpaquePixel(uint32_t d, uint32_t p) {
    const uint32_t s = p >> 24;
    if (s == 0)
        return d;
    if (s == 255)
        return p;
    const uint32_t ns = 256 - s;
    const uint32_t rg = ((((p & 0xFF0000) * s + (d & 0xFF0000) * ns) >> 8) & 0xFF0000) |
                        ((((p & 0xFF00) * s + (d & 0xFF00) * ns) >> 8) & 0xFF00);
    const uint32_t b = (((d & 0xFF) * ns) >> 8) + (((p & 0xFF) * s) >> 8);
    return 0xFF000000 | rg | b;
}
void OverOpaqueRow(uint32_t* d, const uint32_t* s, int count, Road road = Road::Best);
// The same with the source pixels given as indices into a colour table of 256 entries.
void OverOpaqueIndexedRow(uint32_t* d, const uint8_t* indices, const uint32_t* table, int count,
                          Road road = Road::Best);
// The rows of a rectangle, `height` rows of `count` pixels, each as the row above; pitches in pixels (in indices).
void OverOpaqueRect(uint32_t* d, int dPitch, const uint32_t* s, int sPitch, int count, int height,
                    Road road = Road::Best);
void OverOpaqueIndexedRect(uint32_t* d, int dPitch, const uint8_t* indices, int iPitch, const uint32_t* table,
                           int count, int height, Road road = Road::Best);

// The untinted blit of 0xAARRGGBB pixels onto a destination with alpha: alpha 0 keeps the destination, onto
// transparent black the source keeps its alpha and each channel weighs 255 / 256, and otherwise the over blend of
// PixelBlend::Over, blue truncated in two terms.
inline uint32_t OverPixel(uint32_t d, uint32_t p) {
    using namespace PixelBlend;
    const uint32_t s = Alpha(p);
    if (s == 0)
        return d;
    if (d == 0)
        return Pack(s, (Red(p) * 255) >> 8, (Green(p) * 255) >> 8, (Blue(p) * 255) >> 8);
    return Over<true>(d, Red(p), Green(p), Blue(p), s);
}
// Its rectangle, `height` rows of `count` pixels; pitches in pixels. Rows of eight pixels or more go through the
// vector rows, whatever their destination (which sorts eight destination pixels all opaque or all transparent black
// onto cheaper roads); shorter ones pixel by pixel, as are the rows of a source that overlaps the destination (a
// picture blitted onto itself), in order, each pixel reading what the last one left.
void OverRect(uint32_t* d, int dPitch, const uint32_t* s, int sPitch, int count, int height, Road road = Road::Best);

// The keyed copy of 32-bit words: a source word whose top byte is not 0 replaces the destination's, the others
// leave it as it is.
inline uint32_t CopyVisiblePixel(uint32_t d, uint32_t p) { return (p >> 24) != 0 ? p : d; }
// Its rectangle, `height` rows of `count` words; pitches in words. The source does not overlap the destination.
void CopyVisibleRect(uint32_t* d, int dPitch, const uint32_t* s, int sPitch, int count, int height,
                     Road road = Road::Best);

// The untinted blend of a premultiplied 32-bit item onto a 32-bit surface: alpha 0 keeps the destination, 255
// takes the item, and a partial alpha a keeps 256 - a of each destination channel and adds the item as a whole word.
inline uint32_t PremultipliedOverPixel(uint32_t d, uint32_t v) {
    const uint32_t a = v >> 24;
    if (a == 0)
        return d;
    if (a == 255)
        return v;
    const uint32_t na = 256 - a;
    return ((((d & 0xFF00FFu) * na) >> 8) & 0xFF00FFu) + v + ((((d & 0xFF00u) * na) >> 8) & 0xFF00u);
}
// Its rectangle, `height` rows of `count` items; pitches in pixels. The items do not overlap the destination.
void PremultipliedOverRect(uint32_t* d, int dPitch, const uint32_t* v, int sPitch, int count, int height,
                           Road road = Road::Best);

// The tinted over blend of premultiplied 8-8-8 items onto a 32-bit 8-8-8 destination: the destination keeps
// 256 - alpha * A / 255 of itself and each item channel counts k_c / 256; each channel keeps the low byte
// of its sum shifted down, and the top byte is cleared. Items of alpha 0 leave their pixel as it is.
struct Tint888 {
    uint32_t a;    // colour alpha A, 0..255
    uint32_t k[3]; // blue, green, red factors, 0..255
};

inline uint32_t TintedOverPixel(uint32_t d, uint32_t v, const Tint888& t) {
    if ((v >> 24) == 0)
        return d;
    const uint32_t na = 256 - (v >> 24) * t.a / 255;
    uint32_t out = 0;
    for (int c = 0; c < 3; ++c) {
        const uint32_t shift = 8 * uint32_t(c);
        out |= ((((d >> shift) & 0xFF) * na + ((v >> shift) & 0xFF) * t.k[c]) >> 8 & 0xFF) << shift;
    }
    return out;
}
void TintedOverRow(uint32_t* d, const uint32_t* v, int count, const Tint888& t, Road road = Road::Best);

// The additive fill of 5-6-5 pixels: each field gains its own amount and saturates at its largest value.
struct Add565 {
    uint32_t r, g, b; // 0..31, 0..63, 0..31
};

inline uint16_t Add565Pixel(uint16_t d, const Add565& add) {
    const uint32_t r = std::min<uint32_t>((d >> 11) + add.r, 31);
    const uint32_t g = std::min<uint32_t>(((d >> 5) & 63) + add.g, 63);
    const uint32_t b = std::min<uint32_t>((d & 31) + add.b, 31);
    return uint16_t(r << 11 | g << 5 | b);
}
void Add565Row(uint16_t* d, int count, const Add565& add, Road road = Road::Best);

// The opaque fill: `height` rows of `count` pixels set to `value`; pitches in pixels. Each row is what
// std::fill_n writes, in vector stores.
void FillRect32(uint32_t* d, int pitch, int count, int height, uint32_t value, Road road = Road::Best);
void FillRect16(uint16_t* d, int pitch, int count, int height, uint16_t value, Road road = Road::Best);

// The additive fill of 8-bit channels: each byte of `d & 0x00FFFFFF` gains the byte of `add` and saturates
// at 255; the top byte is cleared.
inline uint32_t AddBytesPixel(uint32_t d, uint32_t add) {
    return AddSaturating(d, (add >> 16) & 0xFF, (add >> 8) & 0xFF, add & 0xFF) & 0x00FFFFFF;
}
void AddBytesRect(uint32_t* d, int pitch, int count, int height, uint32_t add, Road road = Road::Best);

} // namespace Kavo::BlendRows
