#pragma once
// What a tip over the farm leaves in sight, in field coordinates: the
// pictures of the installed beds, of the plants on them, of the bought
// power-ups and of the well.
#include <vector>

#include "kavo/graphics/rect.h"

namespace tarvo::verdel {

class Farm;

// The picture of each plant on an installed bed, and of its flowers where they reach past it.
std::vector<Kavo::Rect> plant_areas(Farm& farm);
// Each installed bed's picture, the plants', the bought power-ups' and the well's while it stands on the field.
std::vector<Kavo::Rect> field_areas(Farm& farm);
// The pictures of the beds not yet bought, which the farm shop shows for sale.
std::vector<Kavo::Rect> beds_for_sale_areas(Farm& farm);

} // namespace tarvo::verdel
