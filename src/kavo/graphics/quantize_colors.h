#pragma once

#include <cstdint>

namespace Kavo {

// Exact palettising: when the pixels use at most 256 distinct colours, fills `indices` (width x height
// bytes) and `colorTable` (256 entries, palette order = order of first occurrence) and returns true.
// Never approximates: a 257th distinct colour fails the whole run (arrays then hold partial results).
bool QuantizeColors(const uint32_t* pixels, int width, int height, uint8_t* indices, uint32_t* colorTable);

} // namespace Kavo
