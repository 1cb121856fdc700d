#pragma once
// The nearest-sample stretch straight into a locked 16-bit or 32-bit surface,
// plain or mirrored left to right. A surface of any other depth is left
// untouched.
#include "kavo/graphics/color.h"
#include "kavo/graphics/rect.h"
#include "kavo/graphics/surface_blt.h"
#include "kavo/graphics/surface_canvas.h"

namespace Kavo {

// Stretches `cs`, the clipped source rectangle, onto `cd`, the clipped destination rectangle inside the
// canvas, sampling the source's native values (mNative, through mIndices when palettised) in 16.16
// steps. Normal mode blends by the samples' alpha, tinted by any colour but opaque white; any other
// mode adds, saturating. Nothing is drawn without the display's tables or when a sample would fall
// outside the source. A source with run lengths (mRuns) drawn one to one, untinted, goes through the run-length
// blit, which gives the same pixels.
void StretchSurface(const SurfaceCanvas& canvas, const SurfaceBltSource& source, const Rect& cd, const FRect& cs,
                    const Color& color, int drawMode, bool mirror);

} // namespace Kavo
