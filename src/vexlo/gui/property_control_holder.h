#pragma once
// A control made placeable by its properties: "position" and "dimensions" of
// the path drive the control, from the properties files or the visual
// holders editor. The control must outlive the holder.
#include <string>

#include "vexlo/properties/rectangle_property_holder.h"

namespace tarvo::vexlo {

class Control;

class PropertyControlHolder : public RectanglePropertyHolder {
public:
    // The control's current geometry is the properties' default.
    PropertyControlHolder(Control& control, const std::string& path, bool common);
    PropertyControlHolder(Control& control, const std::string& path, const math::Point2<int>& position,
                          const math::Dimensions2<int>& dimensions, bool common);
    // In the manager registered under `manager_id`; without defaults, the
    // control's current geometry (the base's (0, 0) would move it).
    PropertyControlHolder(Control& control, const std::string& manager_id, const std::string& path);
    // Keeps a literal path from choosing the flag form above (const char* to bool).
    PropertyControlHolder(Control& control, const std::string& manager_id, const char* path)
        : PropertyControlHolder(control, manager_id, std::string(path)) {}
    PropertyControlHolder(Control& control, const std::string& manager_id, const std::string& path,
                          const math::Point2<int>& position, const math::Dimensions2<int>& dimensions);

    math::Point2<int> screen_position() override;
    // Visible and on the top screen.
    bool is_shown() override;

private:
    void bind();
    Control& control_;
};

} // namespace tarvo::vexlo
