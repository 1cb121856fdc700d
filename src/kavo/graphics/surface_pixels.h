#pragma once
// Pixel conventions shared by everything that writes straight into a locked
// surface: the lock's view of the destination, channel widths and shifts, the
// display's lookup tables, conversions between 32-bit ARGB and surface pixels,
// colour packing, and the spread and lane forms that scale three channels with
// one multiplication.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kavo/graphics/native_display.h"
#include "platform/video/dd_types.h"

namespace Kavo {

// Blue mask below green mask below red mask: raw ARGB fast paths are taken only then.
bool IsStandardChannelOrder(uint32_t redMask, uint32_t greenMask, uint32_t blueMask);

int ChannelShift(uint32_t mask);
int ChannelBits(uint32_t mask, int shift);

// The destination as the lock describes it.
struct SurfaceTarget {
    int mBitsPerPixel = 0;
    int32_t mPitch = 0;
    // Pixels from one row to the next: pitch / 2 or pitch / 4, truncating.
    int32_t mRowAdvance = 0;
    uint8_t* mFirstPixel = nullptr;
    uint32_t mRedMask = 0, mGreenMask = 0, mBlueMask = 0;

    static SurfaceTarget FromDesc(const platform::DDSURFACEDESC& desc);
    uint16_t* Row16(int y) const { return reinterpret_cast<uint16_t*>(mFirstPixel) + ptrdiff_t(y) * mRowAdvance; }
    uint32_t* Row32(int y) const { return reinterpret_cast<uint32_t*>(mFirstPixel) + ptrdiff_t(y) * mRowAdvance; }
};

// Saturating-add table of a channel of the given width: 2 * max + 1 entries, entry i = min(i, max).
std::vector<int> BuildSaturationTable(int bits);
// 8-bit value to native channel bits: entry i = (i * mask / 255) & mask, unsigned 32-bit.
void BuildFrom8BitTable(uint32_t mask, int table[256]);

// ARGB to a surface pixel: each channel's top n_c bits moved to S_c, masked by the surface's mask.
// Alpha is dropped.
uint32_t ArgbToSurface(uint32_t argb, const NativeDisplay& display, uint32_t redMask, uint32_t greenMask,
                       uint32_t blueMask);
// A surface pixel back to ARGB with alpha 255; short channels read back with zero low bits.
uint32_t SurfaceToArgb(uint32_t pixel, const NativeDisplay& display);
// The pixel premultiplied by (alpha + 1) / 256 in the display's layout, its alpha kept in bits 24..31.
uint32_t NativeValue(uint32_t argb, const NativeDisplay& display);

// Fill packing of one channel value v: ((M + M * v) >> 8) & M, exact for 8-bit channels.
uint32_t PackFillChannel(uint32_t mask, int value);
// (M * v) >> 8 & M: the opaque 32-bit fill and coverage spans, turning 255 into 254.
uint32_t PackFillChannelTruncated(uint32_t mask, int value);
// Additive loops: the channel scaled by alpha and cut to the channel's width.
int AdditiveChannel(int value, int alpha, int bits);
// Blit tint factor of a channel: value * alpha / 255.
int TintFactor(int value, int alpha);

// Spread form of 16-bit pixels.
inline constexpr uint32_t kSpread565 = 0x07E0F81Fu;
inline constexpr uint32_t kSpread555 = 0x03E07C1Fu;
inline uint32_t Spread16(uint32_t pixel, uint32_t k) { return (pixel | (pixel << 16)) & k; }
inline uint16_t Fold16(uint32_t spread, uint32_t k) {
    const uint32_t r = spread & k;
    return uint16_t((r >> 16) | r);
}
inline uint32_t SpreadArgb565(uint32_t s) { return ((s & 0xFC00u) << 11) + ((s >> 8) & 0xF800u) + ((s >> 3) & 0x1Fu); }
inline uint32_t SpreadArgb555(uint32_t s) { return ((s & 0xF800u) << 10) + ((s >> 9) & 0x7C00u) + ((s >> 3) & 0x1Fu); }

// Which 16-bit loop a surface takes, chosen on its green mask alone.
enum class Surface16Path {
    Rgb565,
    Rgb555,
    Masks
};
Surface16Path Surface16PathFor(uint32_t greenMask);

// Pixel-format code for the triangle rasterizer: 0x888 for any 32-bit surface,
// 0x565 and 0x555 for exact 16-bit layouts, 0 (none) otherwise.
int RasterFormatCode(int bitsPerPixel, uint32_t redMask, uint32_t greenMask, uint32_t blueMask);

} // namespace Kavo
