// Routines for 16-bit destinations: one set of templates over the 565 and 555
// packings; every 555 routine is its 565 twin with the 555 constants.
#include "kavo/rasterizer/triangle_variants.h"

namespace Kavo::raster {

void FillRgb565Block(TriangleDrawFunction* block) {
    for (int offset = 0; offset < 32; ++offset)
        block[offset] = BlockEntry<Rgb565>(offset, DrawTri16Flat);
}

void FillRgb555Block(TriangleDrawFunction* block) {
    for (int offset = 0; offset < 32; ++offset)
        block[offset] = BlockEntry<Rgb555>(offset, DrawTri16Flat);
}

} // namespace Kavo::raster
