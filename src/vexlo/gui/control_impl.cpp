/*
 * Passes the framework's drawing and mouse calls on to the owning Control. The mouse handlers run
 * the base Widget version first and the owner's hook second, while Draw goes straight to the
 * owner.
 */
#include "vexlo/gui/control_impl.h"

#include "vexlo/gui/control.h"
#include "vexlo/gui/control_property_holder.h"

namespace tarvo::vexlo {

Control_Impl_::Control_Impl_(Control& owner, std::string skin_path) : owner(owner), skin_path(std::move(skin_path)) {}

// Defined here, where ControlPropertyHolder is a complete type, because unique_ptr needs the full
// type to delete it.
Control_Impl_::~Control_Impl_() = default;

void Control_Impl_::Draw(Kavo::Graphics& g) { owner.on_draw(g); }

void Control_Impl_::MouseEnter() {
    Widget::MouseEnter();
    owner.on_cursor_enter();
}

void Control_Impl_::MouseLeave() {
    Widget::MouseLeave();
    owner.on_cursor_leave();
}

void Control_Impl_::MouseMove(int x, int y) {
    Widget::MouseMove(x, y);
    owner.on_cursor_move(x, y);
}

void Control_Impl_::MouseDownButton(int x, int y, int button, int count) {
    Widget::MouseDownButton(x, y, button, count);
    if (button == 0 && count == 1)
        owner.on_select_press(x, y);
    else if (button == 0 && count == 2)
        owner.on_open(x, y);
    else if (button == 1 && count == 1)
        owner.on_context_press(x, y);
    else if (button == 1 && count == 2)
        owner.on_context_open(x, y);
}

void Control_Impl_::MouseUpButton(int x, int y, int button, int count) {
    Widget::MouseUpButton(x, y, button, count);
    // Only releases with a count of 1 are reported, so a release that arrives with count 2 after
    // on_open has no matching hook call.
    if (count != 1)
        return;
    if (button == 0)
        owner.on_select_release(x, y);
    else if (button == 1)
        owner.on_context_release(x, y);
}

} // namespace tarvo::vexlo
