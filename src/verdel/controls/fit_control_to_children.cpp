/*
 * Walks the child widgets, keeping the largest right and bottom edges.
 */
#include "verdel/controls/fit_control_to_children.h"

#include <algorithm>

#include "kavo/widgets/widget.h"
#include "vexlo/gui/control.h"
#include "vexlo/gui/control_impl.h"

namespace tarvo::verdel {

void fit_control_to_children(vexlo::Control& control) {
    int width = 0;
    int height = 0;
    // Children at x 10, 30 wide, and x 5, 50 wide, give 55, the larger right edge.
    for (const Kavo::Widget* child : control.impl()->mWidgets) {
        width = std::max(width, child->mX + child->mWidth);
        height = std::max(height, child->mY + child->mHeight);
    }
    control.set_dimensions({width, height});
}

} // namespace tarvo::verdel
