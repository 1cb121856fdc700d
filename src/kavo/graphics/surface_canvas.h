#pragma once
// One locked surface as the surface loops see it: where its pixels lie and how
// its channels are laid out, with the display's channel widths, shifts and
// saturating-add tables. The loops are free functions over it, so that they
// can be driven by a surface image or, in tests and benchmarks, by any buffer.
#include <cstdint>

#include "kavo/graphics/native_display.h"
#include "kavo/graphics/rect.h"
#include "kavo/graphics/surface_pixels.h"
#include "platform/video/dd_types.h"

namespace Kavo {

struct SurfaceCanvas {
    SurfaceTarget mTarget;
    int mWidth = 0;
    int mHeight = 0;
    // Display channel widths n_c and shifts S_c; index 0 red, 1 green, 2 blue.
    int mBits[3] = {8, 8, 8};
    int mShift[3] = {16, 8, 0};
    // Saturating-add tables T_c of 2 * max + 1 entries.
    const int* mSaturate[3] = {nullptr, nullptr, nullptr};
    // The standard-channel-order flag: raw ARGB words may take the fast paths.
    bool mRgbOrder = false;

    uint32_t Mask(int c) const { return c == 0 ? mTarget.mRedMask : c == 1 ? mTarget.mGreenMask : mTarget.mBlueMask; }
    Rect Bounds() const { return Rect(0, 0, mWidth, mHeight); }
};

// The canvas of a locked surface: masks and size from its description, widths and shifts from the display.
SurfaceCanvas MakeSurfaceCanvas(const platform::DDSURFACEDESC& desc, const NativeDisplay& display,
                                const int* redSaturate, const int* greenSaturate, const int* blueSaturate,
                                bool rgbOrder);

} // namespace Kavo
