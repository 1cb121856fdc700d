/*
 * The new text is in place before the owning set is told, so a callback already reads the new
 * value.
 */
#include "tarvo/properties/property.h"

#include "tarvo/properties/properties.h"

namespace tarvo::properties {

void Property::set_value(const std::string& value) {
    if (value == value_)
        return;
    std::string old_value = std::move(value_);
    value_ = value;
    if (owner_)
        owner_->on_property_changed(*this, old_value);
}

} // namespace tarvo::properties
