// Routines for 32-bit RGB destinations.
#include "kavo/rasterizer/triangle_variants.h"

namespace Kavo::raster {

void FillRgb888Block(TriangleDrawFunction* block) {
    for (int offset = 0; offset < 32; ++offset)
        block[offset] = BlockEntry<Rgb888>(offset, DrawTri32Flat);
    // Plain textured drawing writes the same pixels into either 32-bit layout.
    block[16] = DrawTri8888Tex;
    block[17] = DrawTri8888TexBilinear;
}

} // namespace Kavo::raster
