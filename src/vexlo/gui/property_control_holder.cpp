/*
 * Ties a control to a stored position and dimensions: the base holds the properties under a path,
 * and the bindings made at construction carry their values to the control. The base is built first
 * with the default geometry, then the bindings are made. The holder also tells where the control
 * is on screen and whether it shows.
 */
#include "vexlo/gui/property_control_holder.h"

#include "vexlo/gui/control.h"
#include "vexlo/gui/geometry_binding.h"

namespace tarvo::vexlo {

PropertyControlHolder::PropertyControlHolder(Control& control, const std::string& path, bool common)
    : RectanglePropertyHolder(path, control.position(), control.dimensions(), common), control_(control) {
    bind();
}

PropertyControlHolder::PropertyControlHolder(Control& control, const std::string& path,
                                             const math::Point2<int>& position,
                                             const math::Dimensions2<int>& dimensions, bool common)
    : RectanglePropertyHolder(path, position, dimensions, common), control_(control) {
    bind();
}

// Delegates, so the target constructor makes the bindings and this one must not repeat them.
PropertyControlHolder::PropertyControlHolder(Control& control, const std::string& manager_id, const std::string& path)
    : PropertyControlHolder(control, manager_id, path, control.position(), control.dimensions()) {}

PropertyControlHolder::PropertyControlHolder(Control& control, const std::string& manager_id, const std::string& path,
                                             const math::Point2<int>& position,
                                             const math::Dimensions2<int>& dimensions)
    : RectanglePropertyHolder(manager_id, path, position, dimensions), control_(control) {
    bind();
}

void PropertyControlHolder::bind() {
    bind_position(*this, control_);
    bind_dimensions(*this, control_);
}

math::Point2<int> PropertyControlHolder::screen_position() { return control_.absolute_position(); }

// A visible control on a screen that is not the top one does not count as shown.
bool PropertyControlHolder::is_shown() { return control_.is_visible() && control_.is_on_top_screen(); }

} // namespace tarvo::vexlo
