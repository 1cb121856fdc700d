#pragma once
// A spot drawn inside a control made placeable by its properties: "position"
// (and, unless the spot has a fixed size, "dimensions") of the path drive
// the spot. The spot and the control must outlive the holder.
#include <string>

#include "vexlo/properties/rectangle_property_holder.h"

namespace tarvo::vexlo {

class BasicSpot;
class Control;

class PropertySpotHolder : public RectanglePropertyHolder {
public:
    // The spot's current geometry is the properties' default.
    PropertySpotHolder(BasicSpot& spot, Control& control, const std::string& path, bool fixed_size, bool common);
    // In the manager registered under `manager_id`.
    PropertySpotHolder(BasicSpot& spot, Control& control, const std::string& manager_id, const std::string& path,
                       bool fixed_size);
    // Keeps a literal path from choosing the flag form above (const char* to bool).
    PropertySpotHolder(BasicSpot& spot, Control& control, const std::string& manager_id, const char* path,
                       bool fixed_size)
        : PropertySpotHolder(spot, control, manager_id, std::string(path), fixed_size) {}
    PropertySpotHolder(BasicSpot& spot, Control& control, const std::string& manager_id, const std::string& path,
                       const math::Point2<int>& position, const math::Dimensions2<int>& dimensions, bool fixed_size);

    // The control's absolute position plus the spot's.
    math::Point2<int> screen_position() override;
    // Whether the control is on the top screen.
    bool is_shown() override;

private:
    void bind(bool fixed_size);
    BasicSpot& spot_;
    Control& control_;
};

} // namespace tarvo::vexlo
