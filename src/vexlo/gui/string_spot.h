#pragma once
// A spot that draws one line of text in a font and colour, optionally
// centred on its x and rotated. The string is rendered once into a picture
// that is kept until the text, the font or the colour changes; drawing is
// then one blit.
#include <memory>
#include <string>

#include "kavo/graphics/color.h"
#include "vexlo/gui/basic_spot.h"

namespace Kavo {
class Font;
}

namespace tarvo::vexlo {

class StringSpot : public BasicSpot {
public:
    StringSpot();
    ~StringSpot() override;

    // An equal string keeps the picture.
    void set_text(const std::wstring& text);
    const std::wstring& text() const;
    // Not owned; the same font keeps the picture.
    void set_font(Kavo::Font* font);
    Kavo::Font* font() const;
    void set_color(const Kavo::Color& color);
    const Kavo::Color& color() const;
    // Radians; the picture stays.
    void set_angle(float angle);
    // From now on the spot's x is the centre of the drawn string.
    void set_centered();
    bool is_centered() const;
    // The string's width plus a 10-pixel margin on each side, by the font's
    // height; (0, 0) without a font or text. Callers size the spot with it.
    math::Dimensions2<int> text_dimensions() const;

protected:
    void on_draw(Kavo::Graphics* g) override;

private:
    void measure();

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tarvo::vexlo
