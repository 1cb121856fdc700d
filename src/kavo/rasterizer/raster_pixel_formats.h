#pragma once
// Pixel writes of the triangle routines, one trait per destination format.
// Colours arrive as 0x00RRGGBB words (8-bit channels); alphas are 0..255.
// Every trait offers:
//   Opaque(colour)                       the pixel written without reading the destination;
//   BlendStraight(d, colour, alpha)      colour not yet multiplied by alpha (point-sampled);
//   BlendPremultiplied(d, colour, alpha) colour already carrying alpha (filtered);
//   Gouraud(d, R, G, B, alpha)           16.16 channels blended by alpha 9..240.
// All arithmetic is unsigned 32-bit: products keep their low bits, shifts truncate.

#include <array>
#include <cstdint>

namespace Kavo::raster {

// ceil(2^32 / d) for d = 1..256: (n * kReciprocal[d]) >> 32 equals n / d for
// every n * d below 2^32, which covers every blend numerator (below 2^17).
inline constexpr std::array<uint64_t, 257> kReciprocal = [] {
    std::array<uint64_t, 257> table{};
    for (uint64_t d = 1; d <= 256; ++d)
        table[d] = ((uint64_t{1} << 32) + d - 1) / d;
    return table;
}();

inline uint32_t DivideByOutAlpha(uint32_t n, uint32_t outAlpha) {
    return static_cast<uint32_t>((n * kReciprocal[outAlpha]) >> 32);
}

// 32-bit ARGB: the destination's alpha takes part and is written back.
struct Argb8888 {
    using Pixel = uint32_t;

    static uint32_t Opaque(uint32_t colour) { return colour | 0xFF000000u; }

    // Source terms per channel already scaled by 256. An out alpha of 0 (alpha
    // 0 over alpha 0) has no colour to divide into; the pixel stays as it was.
    static uint32_t Blend(uint32_t d, uint32_t termR, uint32_t termG, uint32_t termB, uint32_t alpha) {
        const uint32_t da = d >> 24;
        const uint32_t outAlpha = 256 - (((256 - alpha) * (256 - da)) >> 8);
        if (outAlpha == 0)
            return d;
        const uint32_t keep = 256 - alpha;
        const uint32_t r = DivideByOutAlpha(termR + keep * ((((d >> 16) & 0xFF) * da) >> 8), outAlpha);
        const uint32_t g = DivideByOutAlpha(termG + keep * ((((d >> 8) & 0xFF) * da) >> 8), outAlpha);
        const uint32_t b = DivideByOutAlpha(termB + keep * (((d & 0xFF) * da) >> 8), outAlpha);
        return ((outAlpha - 1) << 24) | (r << 16) | (g << 8) | b;
    }

    static uint32_t BlendStraight(uint32_t d, uint32_t colour, uint32_t alpha) {
        const auto term = [alpha](uint32_t c) { return ((c * alpha) >> 8) << 8; };
        return Blend(d, term((colour >> 16) & 0xFF), term((colour >> 8) & 0xFF), term(colour & 0xFF), alpha);
    }

    static uint32_t BlendPremultiplied(uint32_t d, uint32_t colour, uint32_t alpha) {
        return Blend(d, ((colour >> 16) & 0xFF) << 8, ((colour >> 8) & 0xFF) << 8, (colour & 0xFF) << 8, alpha);
    }

    // Red keeps all 16 fraction bits in its source term, green the upper 8, blue none.
    static uint32_t Gouraud(uint32_t d, uint32_t R, uint32_t G, uint32_t B, uint32_t alpha) {
        return Blend(d, ((R * alpha) & 0xFF000000u) >> 16, (((G >> 8) * alpha) & 0xFF0000u) >> 8,
                     ((B >> 16) * alpha) & 0xFF00u, alpha);
    }
};

// The two-channels-at-a-time scale of a 0x00RRGGBB word by weight/256.
inline uint32_t ScaleRgb(uint32_t colour, uint32_t weight) {
    return ((((colour & 0xFF00FFu) * weight) >> 8) & 0xFF00FFu) | ((((colour & 0xFF00u) * weight) >> 8) & 0xFF00u);
}

// Source red and blue together, green alone, of 16.16 channels scaled by alpha.
inline uint32_t GouraudSource(uint32_t R, uint32_t G, uint32_t B, uint32_t alpha) {
    return (((((R & 0xFF0000u) | (B >> 16)) * alpha) >> 8) & 0xFF00FFu) | ((((G & 0xFF0000u) * alpha) >> 16) & 0xFF00u);
}

// 32-bit RGB: the destination's alpha byte is never read; every write sets it to 0xFF.
struct Rgb888 {
    using Pixel = uint32_t;

    static uint32_t Opaque(uint32_t colour) { return colour | 0xFF000000u; }

    static uint32_t BlendStraight(uint32_t d, uint32_t colour, uint32_t alpha) {
        return (ScaleRgb(colour, alpha) + ScaleRgb(d, 255 - alpha)) | 0xFF000000u;
    }

    static uint32_t BlendPremultiplied(uint32_t d, uint32_t colour, uint32_t alpha) {
        return (colour + ScaleRgb(d, 255 - alpha)) | 0xFF000000u;
    }

    static uint32_t Gouraud(uint32_t d, uint32_t R, uint32_t G, uint32_t B, uint32_t alpha) {
        return BlendPremultiplied(d, GouraudSource(R, G, B, alpha), alpha);
    }
};

// 16-bit destinations: channels packed from their top bits; the blend scales
// the packed destination by (255 - alpha) >> 3 in 32 steps.
template <uint32_t RedShift, uint32_t RedMask, uint32_t GreenShift, uint32_t GreenMask>
struct Rgb16 {
    using Pixel = uint16_t;
    static constexpr uint32_t kRedShift = RedShift, kRedMask = RedMask, kGreenShift = GreenShift,
                              kGreenMask = GreenMask;
    static constexpr uint32_t kRedBlue = RedMask | 0x1Fu;

    static uint32_t Pack(uint32_t c) {
        return ((c >> RedShift) & RedMask) | ((c >> GreenShift) & GreenMask) | ((c >> 3) & 0x1Fu);
    }

    static uint32_t Scaled(uint32_t d, uint32_t weight) {
        return ((((d & kRedBlue) * weight) >> 5) & kRedBlue) | ((((d & GreenMask) * weight) >> 5) & GreenMask);
    }

    static uint16_t Opaque(uint32_t colour) { return static_cast<uint16_t>(Pack(colour)); }

    static uint16_t BlendStraight(uint16_t d, uint32_t colour, uint32_t alpha) {
        return static_cast<uint16_t>(Pack(ScaleRgb(colour, alpha)) + Scaled(d, (255 - alpha) >> 3));
    }

    static uint16_t BlendPremultiplied(uint16_t d, uint32_t colour, uint32_t alpha) {
        return static_cast<uint16_t>(Pack(colour) + Scaled(d, (255 - alpha) >> 3));
    }

    static uint16_t Gouraud(uint16_t d, uint32_t R, uint32_t G, uint32_t B, uint32_t alpha) {
        return BlendPremultiplied(d, GouraudSource(R, G, B, alpha), alpha);
    }
};

using Rgb565 = Rgb16<8, 0xF800u, 5, 0x7E0u>;
using Rgb555 = Rgb16<9, 0x7C00u, 6, 0x3E0u>;

} // namespace Kavo::raster
