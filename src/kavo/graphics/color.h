#pragma once

#include <cstdint>

namespace Kavo {

// A colour of four integer channels, each meant to lie in 0..255 (nothing clamps).
class Color {
public:
    int mRed = 0;
    int mGreen = 0;
    int mBlue = 0;
    int mAlpha = 255;

    static const Color White;
    static const Color Black;

    Color() = default;
    Color(int red, int green, int blue) : mRed(red), mGreen(green), mBlue(blue) {}
    Color(int red, int green, int blue, int alpha) : mRed(red), mGreen(green), mBlue(blue), mAlpha(alpha) {}

    // 0xAARRGGBB; an alpha byte of 0 reads as opaque, so a packed value is never fully transparent.
    static Color ColorFromInt(uint32_t packed);
    // The colour's red, green and blue with alpha 255.
    static Color ColorOpaque(const Color& other);

    int GetRed() const { return mRed; }
    int GetGreen() const { return mGreen; }
    int GetBlue() const { return mBlue; }
    int GetAlpha() const { return mAlpha; }

    // alpha << 24 | red << 16 | green << 8 | blue, out-of-range channels not masked.
    uint32_t ToInt() const {
        return (static_cast<uint32_t>(mAlpha) << 24) | (static_cast<uint32_t>(mRed) << 16) |
               (static_cast<uint32_t>(mGreen) << 8) | static_cast<uint32_t>(mBlue);
    }

    bool operator==(const Color& other) const = default;
};

} // namespace Kavo
