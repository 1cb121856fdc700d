#pragma once
// The holder every control made from the skin gets: the path's "position"
// and "dimensions" properties drive the control's setters, so editing them
// moves or resizes it at once. Moving the control by code leaves the
// properties alone.
#include <string>

#include "vexlo/properties/rectangle_property_holder.h"

namespace tarvo::vexlo {

class Control;

class ControlPropertyHolder : public RectanglePropertyHolderBase {
public:
    // In the language property manager; `control` must outlive the holder.
    ControlPropertyHolder(Control& control, const std::string& path);
    ~ControlPropertyHolder() override;

    // The "position" property read back.
    math::Point2<int> position() override;
    // The control's actual size, not the property.
    math::Dimensions2<int> dimensions() override;
    void set_position(const math::Point2<int>& position) override;
    void set_dimensions(const math::Dimensions2<int>& dimensions) override;
    math::Point2<int> screen_position() override;
    // Only push buttons that are visible on the top screen.
    bool is_shown() override;

private:
    Control& control_;
};

} // namespace tarvo::vexlo
