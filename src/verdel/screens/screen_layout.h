#pragma once
// Layout bindings the dialog screens share: each reads language properties
// and applies them now and on every later change.
#include "kavo/graphics/image.h"
#include "kavo/widgets/widget.h"
#include "tarvo/properties/value_updater.h"
#include "vexlo/gui/control.h"
#include "vexlo/screens/basic_screen.h"
#include "vexlo/screens/screen_control.h"
#include "vexlo/properties/vexlo_property_holder.h"

namespace tarvo::verdel {

// The screen's size from "dimensions": by default the background's size,
// 800 x 600 without a background.
inline void bind_screen_dimensions(vexlo::BasicScreen& screen, vexlo::VexloPropertyHolder& properties) {
    math::Dimensions2<int> size{800, 600};
    if (auto* root = dynamic_cast<vexlo::ScreenControl*>(&screen.control()); root && root->background())
        size = {root->background()->GetWidth(), root->background()->GetHeight()};
    properties.dimensions_value(
        "dimensions", size,
        properties::make_dimensions_callback_updater(
            [&screen](const math::Dimensions2<int>& dimensions) { screen.control().set_dimensions(dimensions); }));
}

// A control's rectangle from "position" and "dimensions" (0; 0 by default).
inline void bind_placement(vexlo::VexloPropertyHolder& properties, vexlo::Control& control) {
    properties.point_value(
        "position", {0, 0},
        properties::make_point_callback_updater([&control](const math::Point2<int>& at) { control.set_position(at); }));
    properties.dimensions_value("dimensions", {0, 0},
                                properties::make_dimensions_callback_updater(
                                    [&control](const math::Dimensions2<int>& size) { control.set_dimensions(size); }));
}

// A widget's rectangle from four int properties, its current one by default; placed once.
inline void place_widget(vexlo::VexloPropertyHolder& properties, Kavo::Widget& widget, const char* x_name,
                         const char* y_name, const char* width_name, const char* height_name) {
    const int x = properties.int_value(x_name, widget.mX);
    const int y = properties.int_value(y_name, widget.mY);
    const int width = properties.int_value(width_name, widget.mWidth);
    const int height = properties.int_value(height_name, widget.mHeight);
    widget.Resize(x, y, width, height);
}

} // namespace tarvo::verdel
