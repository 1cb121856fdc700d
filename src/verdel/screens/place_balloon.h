#pragma once
// Where the game's balloons go: next to the point they refer to, above it
// and to its left, inside the window; a balloon that would leave through the
// left or top edge is flipped (its tail points the other way) and placed by
// the flipped rule, which it keeps from then on.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

#include "kavo/graphics/rect.h"
#include "tarvo/math/point2.h"

namespace tarvo::vexlo {
class Control;
class Tooltip;
} // namespace tarvo::vexlo

namespace tarvo::verdel {

// `gap` is the horizontal distance between the point and the balloon's near edge.
void place_balloon(vexlo::Tooltip& balloon, int x, int y, int gap);
// A balloon over the block moves just right of it, or just below it when it
// would leave the window there.
void move_balloon_clear_of(vexlo::Tooltip& balloon, const Kavo::Rect& block);
// Where a balloon that covers something looks for a free place: first on the
// row above or below the area it points at and beside it, sliding sideways;
// or at once at the free place nearest the area, on any side, for a screen
// crowded all around what it points at.
enum class BalloonSearch { rows_first, nearest };
// A balloon over the area it points at, or over one of the blocks, moves
// above or below the area (the side it stands on first), slid sideways into
// the window, or beside it; where none of these is free, to the free place
// of the window nearest the area, on any side and at any distance (searching
// rows first). Where no place is free it takes the one that covers least (of
// the area first, then of the blocks); true when it stands on a free place.
bool move_balloon_off(vexlo::Tooltip& balloon, const Kavo::Rect& pointed, const std::vector<Kavo::Rect>& blocks,
                      BalloonSearch search = BalloonSearch::rows_first);
bool move_balloon_off(vexlo::Tooltip& balloon, const Kavo::Rect& pointed, std::initializer_list<Kavo::Rect> blocks);
// move_balloon_off, also leaving in sight the areas that are no part of the
// pointed one (a part holds its middle, or lies with its middle in it); where
// no place is free of everything, the place free of the
// area and the blocks that covers the least of them. The clear pixels between
// the balloon and the pointed area where it stands free of everything; none
// where it covers something.
std::optional<int> move_balloon_off_keeping_in_sight(vexlo::Tooltip& balloon, const Kavo::Rect& pointed,
                                                     std::initializer_list<Kavo::Rect> blocks,
                                                     const std::vector<Kavo::Rect>& in_sight,
                                                     BalloonSearch search = BalloonSearch::rows_first);
// A balloon that must stand by what it points at (a pest, which walks on from there): the place
// inside the window within `reach` pixels of the pointed area, leaving it and the blocks free, that
// covers the least of the areas to leave in sight, then the nearest. The area of them it covers
// there; none where no such place is (the balloon stays).
std::optional<int64_t> move_balloon_within(vexlo::Tooltip& balloon, const Kavo::Rect& pointed,
                                           const std::vector<Kavo::Rect>& blocks,
                                           const std::vector<Kavo::Rect>& in_sight, int reach);
// The middle of a control on the screen (halves cut toward zero), where a balloon points at it.
math::Point2<int> control_centre(const vexlo::Control& control);
// A control's place and size on the screen.
Kavo::Rect control_area(const vexlo::Control& control);
// A balloon that asks the player to click a control: placed by the rule at the
// middle of the control's top edge (of its bottom edge when the balloon hangs
// down), above the `label_room` pixels where the control's hover label shows,
// then moved off the control and that room, and off the blocks, where it still lies over them.
void place_balloon_beside(vexlo::Tooltip& balloon, const vexlo::Control& control, int gap, int label_room,
                          const std::vector<Kavo::Rect>& blocks = {});

} // namespace tarvo::verdel
