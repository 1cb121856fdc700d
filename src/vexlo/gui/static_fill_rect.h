#pragma once
// A filled rectangle in one colour (a screen's modal shade, for one). The
// fill is drawn in the control's own coordinates and not clipped to it.
#include <string>

#include "kavo/graphics/color.h"
#include "kavo/graphics/rect.h"
#include "tarvo/math/dimensions2.h"
#include "vexlo/gui/basic_static.h"

namespace tarvo::vexlo {

class StaticFillRect : public BasicStatic {
public:
    explicit StaticFillRect(const std::string& name);
    StaticFillRect(Control& parent, const std::string& name);
    explicit StaticFillRect(Control& parent);
    ~StaticFillRect() override;

    void set_color(const Kavo::Color& color);
    const Kavo::Color& color() const { return color_; }
    // The control takes the rectangle's size; its position stays.
    void set_rect(const Kavo::Rect& rect);
    math::Dimensions2<int> size() const { return {rect_.mWidth, rect_.mHeight}; }

    void on_draw(Kavo::Graphics& g) override;

private:
    Kavo::Color color_ = Kavo::Color(0, 0, 0, 255);
    Kavo::Rect rect_;
};

} // namespace tarvo::vexlo
