/*
 * Registers a control's skin path with the visual holders manager and binds its position and
 * dimensions to the control. The set methods only store text in the properties; the control
 * follows through the bindings made in the constructor.
 */
#include "vexlo/gui/control_property_holder.h"

#include "vexlo/gui/control.h"
#include "vexlo/gui/geometry_binding.h"
#include "vexlo/properties/visual_holders_manager.h"

namespace tarvo::vexlo {

ControlPropertyHolder::ControlPropertyHolder(Control& control, const std::string& path)
    : RectanglePropertyHolderBase(path, false), control_(control) {
    if (VexloVisualHoldersManager* manager = visual_holders_manager())
        manager->add_holder(this);
    bind_position(*this, control);
    bind_dimensions(*this, control);
}

ControlPropertyHolder::~ControlPropertyHolder() {
    // The manager is looked up again rather than remembered, so one that is gone by now is simply
    // skipped.
    if (VexloVisualHoldersManager* manager = visual_holders_manager())
        manager->remove_holder(this);
}

// This can differ from the control's real place, for instance after its adjust_position hook
// changed the stored request.
math::Point2<int> ControlPropertyHolder::position() { return read_point(current_text("position")); }

math::Dimensions2<int> ControlPropertyHolder::dimensions() { return control_.dimensions(); }

void ControlPropertyHolder::set_position(const math::Point2<int>& position) {
    store_text("position", point_text(position));
}

void ControlPropertyHolder::set_dimensions(const math::Dimensions2<int>& dimensions) {
    store_text("dimensions", dimensions_text(dimensions));
}

math::Point2<int> ControlPropertyHolder::screen_position() { return control_.absolute_position(); }

bool ControlPropertyHolder::is_shown() {
    return control_.is_push_button() && control_.is_visible() && control_.is_on_top_screen();
}

} // namespace tarvo::vexlo
