#pragma once
// Where the game's balloons go: next to the point they refer to, above it
// and to its left, inside the window; a balloon that would leave through the
// left or top edge is flipped (its tail points the other way) and placed by
// the flipped rule, which it keeps from then on.
namespace tarvo::vexlo {
class Tooltip;
}

namespace tarvo::verdel {

// `gap` is the horizontal distance between the point and the balloon's near edge.
void place_balloon(vexlo::Tooltip& balloon, int x, int y, int gap);

} // namespace tarvo::verdel
