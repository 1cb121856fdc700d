/*
 * Gathers a surface's description and the display's channel data into the one SurfaceCanvas that
 * the blit loops read.
 */
#include "kavo/graphics/surface_canvas.h"

namespace Kavo {

SurfaceCanvas MakeSurfaceCanvas(const platform::DDSURFACEDESC& desc, const NativeDisplay& display,
                                const int* redSaturate, const int* greenSaturate, const int* blueSaturate,
                                bool rgbOrder) {
    SurfaceCanvas canvas;
    canvas.mTarget = SurfaceTarget::FromDesc(desc);
    canvas.mWidth = int(desc.dwWidth);
    canvas.mHeight = int(desc.dwHeight);
    canvas.mBits[0] = display.mRedBits;
    canvas.mBits[1] = display.mGreenBits;
    canvas.mBits[2] = display.mBlueBits;
    canvas.mShift[0] = display.mRedShift;
    canvas.mShift[1] = display.mGreenShift;
    canvas.mShift[2] = display.mBlueShift;
    // Only the pointers are stored, so the tables must outlive the canvas. With a null red table
    // BltSurfaceAdditive draws nothing.
    canvas.mSaturate[0] = redSaturate;
    canvas.mSaturate[1] = greenSaturate;
    canvas.mSaturate[2] = blueSaturate;
    canvas.mRgbOrder = rgbOrder;
    return canvas;
}

} // namespace Kavo
