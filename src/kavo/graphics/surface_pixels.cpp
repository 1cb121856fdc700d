/*
 * Describes pixel layouts by channel masks and converts colours between 8-bit ARGB and those
 * layouts. SetPixelFormat derives each channel's shift and width from its mask, and the
 * conversions take them from the display, so its format must be set before they are called.
 * FromDesc reads a surface's own masks and geometry from its description. The small packing and
 * scaling helpers at the end supply the integer arithmetic for the fills and lines, where the
 * exact rounding decides the stored value.
 */
#include "kavo/graphics/surface_pixels.h"

#include <algorithm>

namespace Kavo {

// The comparison is strict, so equal or zero masks for two channels do not count as ordered.
bool IsStandardChannelOrder(uint32_t redMask, uint32_t greenMask, uint32_t blueMask) {
    return blueMask < greenMask && greenMask < redMask;
}

int ChannelShift(uint32_t mask) {
    for (int i = 0; i < 32; ++i) {
        if (mask & (1u << i))
            return i;
    }
    // An empty mask gives 0, the same answer as a mask that starts at bit 0.
    return 0;
}

// The width runs from the shift to the highest set bit, so gaps in the mask count too: 0x07E0 with
// shift 5 gives 6. The second loop condition keeps the shift amount below 32, and an empty mask
// gives 0.
int ChannelBits(uint32_t mask, int shift) {
    int bits = 0;
    for (int i = 0; i < 32 && i + shift < 32; ++i) {
        if ((mask >> (i + shift)) != 0)
            bits = i + 1;
    }
    return bits;
}

NativeDisplay NativeDisplay::Argb8888() {
    NativeDisplay display;
    display.SetPixelFormat(32, 0x00FF0000, 0x0000FF00, 0x000000FF);
    return display;
}

void NativeDisplay::SetPixelFormat(int bitsPerPixel, uint32_t red, uint32_t green, uint32_t blue) {
    mRgbBits = bitsPerPixel;
    mRedMask = red;
    mGreenMask = green;
    mBlueMask = blue;
    mRedShift = ChannelShift(red);
    mGreenShift = ChannelShift(green);
    mBlueShift = ChannelShift(blue);
    // The widths are counted from the shifts, so those must be set first.
    mRedBits = ChannelBits(red, mRedShift);
    mGreenBits = ChannelBits(green, mGreenShift);
    mBlueBits = ChannelBits(blue, mBlueShift);
}

SurfaceTarget SurfaceTarget::FromDesc(const platform::DDSURFACEDESC& desc) {
    SurfaceTarget t;
    t.mBitsPerPixel = int(desc.ddpfPixelFormat.dwRGBBitCount);
    t.mPitch = desc.lPitch;
    // The pitch is in bytes but rows are stepped in pixels: 1280 bytes make 640 pixels at 16 bits.
    t.mRowAdvance = t.mBitsPerPixel == 16 ? desc.lPitch / 2 : desc.lPitch / 4;
    t.mFirstPixel = static_cast<uint8_t*>(desc.lpSurface);
    t.mRedMask = desc.ddpfPixelFormat.dwRBitMask;
    t.mGreenMask = desc.ddpfPixelFormat.dwGBitMask;
    t.mBlueMask = desc.ddpfPixelFormat.dwBBitMask;
    return t;
}

std::vector<int> BuildSaturationTable(int bits) {
    // The largest index is the sum of two full channels. For 5 bits that is 62, hence 63 entries,
    // and every index from 31 up reads 31.
    const int max = (1 << bits) - 1;
    std::vector<int> table(size_t(2 * max + 1));
    for (int i = 0; i < int(table.size()); ++i)
        table[size_t(i)] = std::min(i, max);
    return table;
}

void BuildFrom8BitTable(uint32_t mask, int table[256]) {
    // Dividing by 255 maps 255 to the whole mask. For 0xF800, 128 gives 0x7C7C, and the mask cuts
    // it to 0x7800.
    for (uint32_t i = 0; i < 256; ++i)
        table[i] = int((i * mask / 255u) & mask);
}

namespace {

uint32_t ToChannel(uint32_t argb, int top, int bits, int shift, uint32_t mask) {
    // A channel wider than its 8 source bits moves left rather than right.
    const int down = top - bits;
    const uint32_t moved = down >= 0 ? argb >> down : argb << -down;
    return (moved << shift) & mask;
}

uint32_t FromChannel(uint32_t pixel, int bits, int shift) {
    const uint32_t v = pixel >> shift;
    // Narrow channels are not stretched to the full range: a 5-bit 31 becomes 248.
    return (bits <= 8 ? v << (8 - bits) : v >> (bits - 8)) & 0xFFu;
}

} // namespace

uint32_t ArgbToSurface(uint32_t argb, const NativeDisplay& d, uint32_t redMask, uint32_t greenMask, uint32_t blueMask) {
    return ToChannel(argb, 24, d.mRedBits, d.mRedShift, redMask) |
           ToChannel(argb, 16, d.mGreenBits, d.mGreenShift, greenMask) |
           ToChannel(argb, 8, d.mBlueBits, d.mBlueShift, blueMask);
}

uint32_t SurfaceToArgb(uint32_t pixel, const NativeDisplay& d) {
    return 0xFF000000u | (FromChannel(pixel, d.mRedBits, d.mRedShift) << 16) |
           (FromChannel(pixel, d.mGreenBits, d.mGreenShift) << 8) | FromChannel(pixel, d.mBlueBits, d.mBlueShift);
}

uint32_t NativeValue(uint32_t argb, const NativeDisplay& d) {
    // With 1 added, alpha 255 scales by 256 and leaves the colour exact after the shift by 8.
    const uint32_t scale = (argb >> 24) + 1;
    auto channel = [&](int top, int bits, int shift, uint32_t mask) {
        const uint32_t v = argb & (0xFFu << (top - 8));
        return ToChannel((v * scale) >> 8, top, bits, shift, mask);
    };
    // The original alpha byte is put back above the scaled colour.
    return channel(24, d.mRedBits, d.mRedShift, d.mRedMask) | channel(16, d.mGreenBits, d.mGreenShift, d.mGreenMask) |
           channel(8, d.mBlueBits, d.mBlueShift, d.mBlueMask) | (argb & 0xFF000000u);
}

// The extra mask makes 255 give exactly the whole mask, as 256 * mask >> 8.
uint32_t PackFillChannel(uint32_t mask, int value) { return ((mask + mask * uint32_t(value)) >> 8) & mask; }

// Without the extra mask, 255 on 0x001F gives 7905 >> 8 = 30 rather than 31.
uint32_t PackFillChannelTruncated(uint32_t mask, int value) { return ((mask * uint32_t(value)) >> 8) & mask; }

// The width must not exceed 8, or the shift count would be negative. A value of 255 at alpha 128
// gives 128, which is 16 in 5 bits.
int AdditiveChannel(int value, int alpha, int bits) { return (value * alpha / 255) >> (8 - bits); }

int TintFactor(int value, int alpha) { return value * alpha / 255; }

// Green alone decides, as its mask differs between the two common layouts; red and blue are not
// examined.
Surface16Path Surface16PathFor(uint32_t greenMask) {
    if (greenMask == 0x07E0u)
        return Surface16Path::Rgb565;
    if (greenMask == 0x03E0u)
        return Surface16Path::Rgb555;
    return Surface16Path::Masks;
}

// Returns 0 when no code fits. At 16 bits all three masks must match, while 32 bits is decided by
// depth alone.
int RasterFormatCode(int bitsPerPixel, uint32_t redMask, uint32_t greenMask, uint32_t blueMask) {
    if (bitsPerPixel == 32)
        return 0x888;
    if (bitsPerPixel != 16 || blueMask != 0x001Fu)
        return 0;
    if (redMask == 0xF800u && greenMask == 0x07E0u)
        return 0x565;
    if (redMask == 0x7C00u && greenMask == 0x03E0u)
        return 0x555;
    return 0;
}

} // namespace Kavo
