#pragma once
// A spot that shows a block of wide text: wrapped to the spot's width,
// aligned, and optionally revealed character by character with a faded edge.
#include <memory>
#include <string>
#include <vector>

#include "kavo/graphics/color.h"
#include "vexlo/gui/basic_spot.h"

namespace Kavo {
class Font;
}

namespace tarvo::vexlo {

class TextSpot : public BasicSpot {
public:
    TextSpot();
    ~TextSpot() override;

    // Replaces the escapes backslash-n (a line feed) and backslash-t (four
    // blanks) and shows as many characters as `text` had before that.
    void set_text(const std::wstring& text);
    const std::wstring& text() const;
    // Not owned; without a font nothing is laid out or drawn.
    void set_font(Kavo::Font* font);
    void set_color(const Kavo::Color& color);
    const Kavo::Color& color() const;
    // 1: every line centred in the spot.
    void set_line_align(int align);
    // 1: the block centred by its widest line (with line align 0).
    void set_horizontal_center(int center);
    void set_vertical_center(int center);
    // A word wider than the spot is cut when on.
    void set_break_words(bool on);
    // Characters drawn in the text colour, then characters drawn faded by `fade_factor`.
    void set_visible_chars(int count);
    void set_fading_chars(int count, float fade_factor);

    // The wrapped lines, laid out first when needed.
    const std::vector<std::wstring>& lines();
    // The laid-out block's size.
    math::Dimensions2<int> text_dimensions();
    // Sizes the spot to its laid-out text.
    void fit_to_text();

protected:
    void on_draw(Kavo::Graphics* g) override;
    void on_resized() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tarvo::vexlo
