#pragma once
// The stretches of 32-bit memory-image bits row by row: the sample positions are worked out once per call into
// tables, and the rows blend from them, eight or four pixels a step under AVX2. Each draws exactly the pixels the
// plain stretches of stretch_plain.h draw from the same clipped rectangles.
#include <cstdint>

#include "kavo/graphics/blend_rows.h"
#include "kavo/graphics/rect.h"

namespace Kavo::BlendRows {

// A clipped stretch: destination bits and pitch, the destination rectangle inside them, the source bits with
// their size (pitch = width) and the source rectangle, as the clip leaves them.
struct ImageStretch {
    uint32_t* dest;
    int destPitch;
    Rect d;
    const uint32_t* src;
    int srcWidth;
    int srcHeight;
    FRect s;
};

// The nearest-sample stretch, blended as the untinted over blend.
void NearestStretchRows(const ImageStretch& a, Road road = Road::Best);

// The filtered stretch where it enlarges both ways from a source rectangle inside the image; false, with nothing
// drawn, for every other stretch.
bool FilteredEnlargeRows(const ImageStretch& a, Road road = Road::Best);

// The filtered stretch where it shrinks both ways (or keeps a size); false, with nothing drawn, for every other
// stretch.
bool FilteredShrinkRows(const ImageStretch& a, Road road = Road::Best);

// A palettised image's pixels as 32-bit bits, for the stretches above, in scratch memory of this thread that
// the next call reuses. Only rows firstRow to lastRow are filled: the others hold whatever they held.
const uint32_t* PaletteRowsAsBits(const uint8_t* indices, const uint32_t* table, int width, int height,
                                  int firstRow, int lastRow);

} // namespace Kavo::BlendRows
