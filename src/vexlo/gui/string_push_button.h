#pragma once
// A push button whose face is a text label. It renders the label once per
// look into four pictures (normal, active, disabled, each in its own font
// and colour, and selected, the active picture scaled about its centre),
// takes the normal picture's size, and switches pictures as the state
// changes: drawing is one blit. Fonts are not owned.
#include <memory>
#include <string>

#include "kavo/graphics/color.h"
#include "vexlo/gui/basic_button.h"

namespace Kavo {
class Font;
class MemoryImage;
} // namespace Kavo

namespace tarvo::vexlo {

class StringPushButton : public BasicButton {
public:
    // Nothing is read; the label shows once a font is set.
    explicit StringPushButton(Control& parent);
    // The look from the path: "/font" (required), "/active_font",
    // "/disabled_font", the colours of "/normal", "/active" and "/disabled",
    // the path's "on_select_scale" and, as the label, the path's text.
    StringPushButton(Control& parent, const std::string& skin_path);
    // The position of the path and the look of the style; the label is the
    // text of path + "/@label".
    StringPushButton(Control& parent, const std::string& skin_path, const std::string& style_path);
    // As above, then the label is the text of label path + "/@label".
    StringPushButton(Control& parent, const std::string& skin_path, const std::string& style_path,
                     const std::string& label_path);
    ~StringPushButton() override;

    // Each setter renders the pictures again.
    void set_font(Kavo::Font* font);
    // Null: the font.
    void set_active_font(Kavo::Font* font);
    void set_disabled_font(Kavo::Font* font);
    void set_normal_color(const Kavo::Color& color);
    void set_active_color(const Kavo::Color& color);
    void set_disabled_color(const Kavo::Color& color);
    void set_select_scale(float scale);
    void set_label(const std::wstring& label);
    const std::wstring& label() const;
    // The picture drawn now; null before the first render with a font.
    Kavo::MemoryImage* current_picture() const;

    bool is_push_button() const override { return true; }
    void on_draw(Kavo::Graphics& g) override;

protected:
    void on_selected() override;
    void on_deselected() override;
    void on_activated() override;
    void on_deactivated() override;

private:
    void apply_style(const std::string& skin_path, const std::string& style_path);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tarvo::vexlo
