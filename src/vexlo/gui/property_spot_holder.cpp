/*
 * Lets stored properties move a spot and, unless its size is fixed, resize it. The base is built
 * with the default geometry, then the bindings to the spot are made. The spot's position is
 * relative to its control, so the control supplies the screen origin and the shown state.
 */
#include "vexlo/gui/property_spot_holder.h"

#include "vexlo/gui/basic_spot.h"
#include "vexlo/gui/control.h"
#include "vexlo/gui/geometry_binding.h"

namespace tarvo::vexlo {

PropertySpotHolder::PropertySpotHolder(BasicSpot& spot, Control& control, const std::string& path, bool fixed_size,
                                       bool common)
    : RectanglePropertyHolder(path, spot.position(), spot.dimensions(), common), spot_(spot), control_(control) {
    bind(fixed_size);
}

// Reads the defaults from the spot and delegates; the target binds, so this body stays empty.
PropertySpotHolder::PropertySpotHolder(BasicSpot& spot, Control& control, const std::string& manager_id,
                                       const std::string& path, bool fixed_size)
    : PropertySpotHolder(spot, control, manager_id, path, spot.position(), spot.dimensions(), fixed_size) {}

PropertySpotHolder::PropertySpotHolder(BasicSpot& spot, Control& control, const std::string& manager_id,
                                       const std::string& path, const math::Point2<int>& position,
                                       const math::Dimensions2<int>& dimensions, bool fixed_size)
    : RectanglePropertyHolder(manager_id, path, position, dimensions), spot_(spot), control_(control) {
    bind(fixed_size);
}

void PropertySpotHolder::bind(bool fixed_size) {
    bind_position(*this, spot_);
    // A fixed-size spot keeps its own size whatever the property says.
    if (!fixed_size)
        bind_dimensions(*this, spot_);
}

math::Point2<int> PropertySpotHolder::screen_position() {
    const math::Point2<int> origin = control_.absolute_position();
    const math::Point2<int>& offset = spot_.position();
    // A control at (100, 50) with a spot at (10, 20) gives (110, 70).
    return {origin.x() + offset.x(), origin.y() + offset.y()};
}

bool PropertySpotHolder::is_shown() { return control_.is_on_top_screen(); }

} // namespace tarvo::vexlo
