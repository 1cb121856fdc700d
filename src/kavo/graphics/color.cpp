/*
 * Defines the two shared colour constants and the conversions that unpack a 32-bit value or force
 * full opacity; 0x00FF8000 unpacks to (255, 128, 0, 255).
 */
#include "kavo/graphics/color.h"

namespace Kavo {

const Color Color::White(255, 255, 255, 255);
const Color Color::Black(0, 0, 0, 255);

Color Color::ColorFromInt(uint32_t packed) {
    int alpha = static_cast<int>(packed >> 24);
    return Color(static_cast<int>((packed >> 16) & 0xFF), static_cast<int>((packed >> 8) & 0xFF),
                 static_cast<int>(packed & 0xFF), alpha == 0 ? 255 : alpha);
}

Color Color::ColorOpaque(const Color& other) { return Color(other.mRed, other.mGreen, other.mBlue, 255); }

} // namespace Kavo
