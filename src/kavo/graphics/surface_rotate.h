#pragma once
// The rotated blit straight into a locked 16-bit or 32-bit surface: every
// pixel of the destination rectangle is mapped back into the source in 16.16
// fixed point and sampled bilinearly. A surface of any other depth is left
// untouched.
#include <cstddef>
#include <cstdint>

#include "kavo/graphics/color.h"
#include "kavo/graphics/rect.h"
#include "kavo/graphics/surface_canvas.h"

namespace Kavo {

// The source as the rotated blit reads it: its 32-bit ARGB bits, or its colour indices with the
// 256-entry colour table when mIndices is set; rows of mPitch items.
struct SurfaceRotateSource {
    const uint32_t* mBits = nullptr;
    const uint8_t* mIndices = nullptr;
    const uint32_t* mTable = nullptr;
    ptrdiff_t mPitch = 0;
};

// Draws `srcRect` (inside the source) turned by `angle` about (centerX, centerY) and placed at (x, y),
// into `area`, the destination rectangle that MemoryImage::BltRotatedHelper gave inside the canvas.
// The normal mode blends by the samples' alpha, tinted by any colour but opaque white; any other mode
// adds, saturating. The masked and additive blends need the display's tables and draw nothing without.
void BltSurfaceRotated(const SurfaceCanvas& canvas, const SurfaceRotateSource& source, const Rect& srcRect,
                       const FRect& area, float x, float y, double angle, float centerX, float centerY,
                       const Color& color, int drawMode);

} // namespace Kavo
