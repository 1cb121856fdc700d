#pragma once
// A spot that renders one line of text once into a picture and draws that
// picture rotated by an angle.
#include <memory>
#include <string>

#include "kavo/graphics/color.h"
#include "vexlo/gui/basic_spot.h"

namespace Kavo {
class Font;
}

namespace tarvo::vexlo {

class OrientedString : public BasicSpot {
public:
    OrientedString();
    ~OrientedString() override;

    void set_text(const std::wstring& text);
    // Not owned.
    void set_font(Kavo::Font* font);
    void set_angle(float radians);
    void set_color(const Kavo::Color& color);
    // (string width + 20, font height); (0, 0) without a font. The spot's own
    // dimensions, set by its owner, limit how much of the picture is drawn.
    const math::Dimensions2<int>& text_dimensions() const;

protected:
    void on_draw(Kavo::Graphics* g) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tarvo::vexlo
