#pragma once
// Binds a holder's "position" and "dimensions" properties to an object's
// setters: the property is created with the object's current value when
// missing, the object takes the stored value at once and follows every
// later change. The object must outlive the holder.
#include "tarvo/math/dimensions2.h"
#include "tarvo/math/point2.h"
#include "tarvo/properties/value_updater.h"
#include "vexlo/properties/vexlo_property_holder.h"

namespace tarvo::vexlo {

template <class Target>
void bind_position(VexloPropertyHolder& holder, Target& target) {
    holder.point_value("position", target.position(),
                       properties::make_callback_updater<const math::Point2<int>&>(
                           [&target](const math::Point2<int>& p) { target.set_position(p); }));
}

template <class Target>
void bind_dimensions(VexloPropertyHolder& holder, Target& target) {
    holder.dimensions_value("dimensions", target.dimensions(),
                            properties::make_callback_updater<const math::Dimensions2<int>&>(
                                [&target](const math::Dimensions2<int>& d) { target.set_dimensions(d); }));
}

} // namespace tarvo::vexlo
