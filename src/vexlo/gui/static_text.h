#pragma once
// A static control that shows wrapped, multi-line text through a TextSpot.
// Its font, colour and size come from the skin, or, with the text-property
// switch on, from live properties of its skin path. It can shrink itself to
// its text and reveal the text a few characters at a time (typewriter).
#include <memory>
#include <string>

#include "kavo/graphics/color.h"
#include "vexlo/gui/basic_static.h"

namespace Kavo {
class Font;
}

namespace tarvo::vexlo {

class TextSpot;

class StaticText : public BasicStatic {
public:
    StaticText();
    explicit StaticText(Control& parent);
    // Loads from the skin unless the path is empty.
    explicit StaticText(const std::string& skin_path);
    StaticText(Control& parent, const std::string& skin_path);
    ~StaticText() override;

    // Shows the whole text, or restarts the reveal when it runs.
    void set_text(const std::wstring& text);
    const std::wstring& text() const;
    // Not owned.
    void set_font(Kavo::Font* font);
    void set_color(const Kavo::Color& color);
    // Lays the text out at the control's width and takes the text's size.
    void fit_to_text();

    // Reveals `chars_per_step` characters every `seconds_per_step`, each group
    // fading in over its step; a step of 0 stops revealing (what is hidden
    // stays hidden until the next set_text).
    void set_typewriter(int chars_per_step, float seconds_per_step);
    void advance_typewriter(float seconds);
    // Whether the revealed count reached the text's length.
    bool typewriter_done() const;
    int revealed_chars() const;
    TextSpot& text_spot();

    void on_draw(Kavo::Graphics& g) override;

protected:
    // The text wraps at the control's new width.
    void adjust_dimensions(math::Dimensions2<int>& dimensions) override;

private:
    void load_from_skin();
    void bind_to_properties();
    void read_skin();

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The process-wide switch (off at start) that binds static texts' font and
// colour to properties instead of reading them from the skin.
void set_text_properties_enabled(bool enabled);
bool text_properties_enabled();

} // namespace tarvo::vexlo
