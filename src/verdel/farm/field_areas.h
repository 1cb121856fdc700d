#pragma once
// What a tip over the farm leaves in sight, in field coordinates: the
// pictures of the installed beds, of the plants on them, of the bought
// power-ups, of the well with its pail, and of the barrels and crates.
#include <vector>

#include "kavo/graphics/rect.h"

namespace tarvo::verdel {

class Farm;

// The picture of each plant on an installed bed, and of its flowers where they reach past it.
std::vector<Kavo::Rect> plant_areas(Farm& farm);
// Each installed bed's picture, the plants', the bought power-ups', the well's and its pail's while it
// stands on the field, and the barrels' and crates'.
std::vector<Kavo::Rect> field_areas(Farm& farm);
// What a player clicks on the field besides the beds and plants: the bought power-ups, the well
// with its pail, the barrels and the crates.
std::vector<Kavo::Rect> clickable_object_areas(Farm& farm);
// The pictures of the farm's well and its pail, where they stand once bought and where the farm
// shop offers them.
std::vector<Kavo::Rect> well_areas(Farm& farm);
// The pictures of the beds not yet bought, which the farm shop shows for sale.
std::vector<Kavo::Rect> beds_for_sale_areas(Farm& farm);

} // namespace tarvo::verdel
