#pragma once
// The unscaled blit loops of surface images: a source rectangle drawn at 1:1
// straight into a locked 16-bit or 32-bit surface, copied, alpha-blended
// (volatile or run-length), added or multiplied, plain or mirrored left to
// right. Each loop cuts the rectangle to the surface and to the source first;
// a surface of any other depth is left untouched.
#include <cstdint>

#include "kavo/graphics/color.h"
#include "kavo/graphics/rect.h"
#include "kavo/graphics/surface_canvas.h"

namespace Kavo {

// A source as the loops read it; every form has rows of `mWidth` items.
struct SurfaceBltSource {
    int mWidth = 0;
    int mHeight = 0;
    // Native values: one per pixel, or the 256 entries of the colour table when mIndices is set.
    const uint32_t* mNative = nullptr;
    // Run-length bytes: alpha classes for the alpha loops, black and not black for the additive
    // and multiply loops.
    const uint8_t* mRuns = nullptr;
    // The volatile loop's ARGB words: the bits, or the colour table when mIndices is set.
    const uint32_t* mArgb = nullptr;
    const uint8_t* mIndices = nullptr;
};

// Native values copied as they are; with `skipTransparent`, only pixels whose alpha is not 0.
void BltSurfaceCopy(const SurfaceCanvas& canvas, const SurfaceBltSource& source, int x, int y, const Rect& srcRect,
                    bool skipTransparent);
// Every pixel of the ARGB words blended by its own alpha, untinted, without run-length data.
void BltSurfaceVolatile(const SurfaceCanvas& canvas, const SurfaceBltSource& source, int x, int y, const Rect& srcRect);
// The run-length road: transparent runs skipped, opaque runs copied, partial pixels blended;
// any colour other than opaque white tints.
void BltSurfaceAlpha(const SurfaceCanvas& canvas, const SurfaceBltSource& source, int x, int y, const Rect& srcRect,
                     const Color& color, bool mirrored);
// Saturating add of every pixel of the runs that are not black.
void BltSurfaceAdditive(const SurfaceCanvas& canvas, const SurfaceBltSource& source, int x, int y, const Rect& srcRect,
                        const Color& color, bool mirrored);
// Channel product of every pixel of the runs that are not black; no colour.
void BltSurfaceMultiply(const SurfaceCanvas& canvas, const SurfaceBltSource& source, int x, int y, const Rect& srcRect);

// Cuts a blit to the canvas and the source: afterwards source pixel (left + i, top + j) lands on
// (x + i, y + j), or (x + width - 1 - i, y + j) mirrored, inside both. False when nothing is left.
bool ClipSurfaceBlt(int canvasWidth, int canvasHeight, int sourceWidth, int sourceHeight, int& x, int& y, Rect& srcRect,
                    bool mirrored);

} // namespace Kavo
