#pragma once
// Sizing a control to what it holds.

namespace tarvo::vexlo {
class Control;
}

namespace tarvo::verdel {

// The control's dimensions become the farthest right and bottom edges of its child widgets (their
// positions are relative to it); (0, 0) without children.
void fit_control_to_children(vexlo::Control& control);

} // namespace tarvo::verdel
