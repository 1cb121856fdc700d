#pragma once
// Where a tooltip shows for a pointer resting over the control it belongs to.
// First by the pointer: centred across on it, above it with the tooltip's
// bottom edge 2 pixels below the pointer's point, kept inside the
// application's width and below its top, then moved back by the tooltip's
// offset. A tooltip there would hide part of what it names, so it then
// stands right above the control, or right below it where the window's top
// leaves no room; a control too tall for either keeps the place by the
// pointer.
#include "tarvo/math/point2.h"

namespace Kavo {
class Rect;
}

namespace tarvo::vexlo {

class Control;

// The place by the pointer alone.
math::Point2<int> tooltip_place(const Control& tooltip, const math::Point2<int>& pointer);
// The place by the pointer, moved off `owner`, the box of the control the tooltip names.
math::Point2<int> tooltip_place_clear_of(const Control& tooltip, const math::Point2<int>& pointer,
                                         const Kavo::Rect& owner);

} // namespace tarvo::vexlo
