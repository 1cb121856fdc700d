#pragma once
// Boxes on the screen as the layout rules read them: a control's box in window coordinates, how far
// apart two boxes lie, and a box written for a fault's line.
#include <algorithm>
#include <string>

#include "kavo/graphics/rect.h"
#include "vexlo/gui/control.h"

namespace screen_boxes {

inline Kavo::Rect box_of(const tarvo::vexlo::Control& control) {
    const auto at = control.absolute_position();
    return {at.x(), at.y(), control.dimensions().width(), control.dimensions().height()};
}

// Pixels between two boxes along the axis where they lie apart most; 0 when they meet.
inline int gap_between(const Kavo::Rect& a, const Kavo::Rect& b) {
    const int dx = std::max({b.mX - (a.mX + a.mWidth), a.mX - (b.mX + b.mWidth), 0});
    const int dy = std::max({b.mY - (a.mY + a.mHeight), a.mY - (b.mY + b.mHeight), 0});
    return std::max(dx, dy);
}

inline std::string place(const Kavo::Rect& box) {
    return "(" + std::to_string(box.mX) + ", " + std::to_string(box.mY) + ") " + std::to_string(box.mWidth) + "x" +
           std::to_string(box.mHeight);
}

} // namespace screen_boxes
