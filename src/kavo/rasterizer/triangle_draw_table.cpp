/*
 * Maps drawing options and a destination format to one routine in a flat table and calls it. The
 * table is filled in blocks of 32, one per format, and the index is built to match that layout, so
 * InitTriangleDrawTable has to run before anything is drawn.
 */
#include "kavo/rasterizer/triangle_draw_table.h"

#include "kavo/rasterizer/triangle_variants.h"

namespace Kavo {

TriangleDrawFunction TriangleDrawTable[kTriangleTableSize] = {};

// The five option bits span 0 to 31, hence the spacing of 32; the offsets must agree with the
// format bits in TriangleDrawIndex.
void InitTriangleDrawTable() {
    raster::FillArgb8888Block(TriangleDrawTable);
    raster::FillRgb888Block(TriangleDrawTable + 32);
    raster::FillRgb565Block(TriangleDrawTable + 64);
    raster::FillRgb555Block(TriangleDrawTable + 96);
}

int TriangleDrawIndex(uint8_t textured, uint8_t blend, uint8_t vertexColours, uint8_t globalColour, int32_t formatCode,
                      uint8_t filtered) {
    // Textured, blended and filtered gives 16 + 8 + 1 = 25, and on RGB565 0x40 more, 89.
    int index = (filtered ? kTriangleFiltered : 0) | (globalColour ? kTriangleGlobalColour : 0) |
                (vertexColours ? kTriangleVertexColours : 0) | (blend ? kTriangleBlend : 0) |
                (textured ? kTriangleTextured : 0);
    switch (formatCode) {
    case kFormatRgb888: index |= 0x20; break;
    case kFormatRgb565: index |= 0x40; break;
    case kFormatRgb555: index |= 0x60; break;
    default: break;
    }
    return index;
}

void SelectTriangleDrawFunction(uint8_t textured, uint8_t blend, uint8_t vertexColours, uint8_t globalColour,
                                const FixedVertex* vertices, void* destBits, uint32_t destPitch,
                                const RasterTexture* texture, const RasterColor* colour, int32_t formatCode,
                                uint8_t filtered, const RasterClip* clip) {
    const TriangleDrawFunction draw =
        TriangleDrawTable[TriangleDrawIndex(textured, blend, vertexColours, globalColour, formatCode, filtered)];
    if (draw)
        draw(vertices, destBits, destPitch, texture, colour, clip);
}

} // namespace Kavo
