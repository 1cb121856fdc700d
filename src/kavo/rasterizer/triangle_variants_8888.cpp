// Routines for 32-bit ARGB destinations, and the ones 32-bit RGB shares.
#include "kavo/rasterizer/triangle_variants.h"

namespace Kavo::raster {

void FillArgb8888Block(TriangleDrawFunction* block) {
    for (int offset = 0; offset < 32; ++offset)
        block[offset] = BlockEntry<Argb8888>(offset, DrawTri32Flat);
}

} // namespace Kavo::raster
