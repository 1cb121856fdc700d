#pragma once
// The base of the controls that only show something (a picture, a text, a
// filled rectangle, a particle field): a Control with the same three ways of
// construction, plus a switch that lets the mouse pass through the control
// to what lies beneath.
#include <string>

#include "vexlo/gui/control.h"

namespace tarvo::vexlo {

class BasicStatic : public Control {
public:
    BasicStatic() = default;
    explicit BasicStatic(const std::string& skin_path) : Control(skin_path) {}
    BasicStatic(Control& parent, const std::string& skin_path) : Control(parent, skin_path) {}
    ~BasicStatic() override = default;

    // True: the framework's hit test skips the widget and everything inside
    // it, so clicks reach what lies beneath; false: they take the mouse again.
    void set_mouse_transparent(bool transparent);
};

} // namespace tarvo::vexlo
