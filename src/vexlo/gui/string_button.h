#pragma once
// A button with a text label over an optional back image. Its look comes
// from the properties: the button's own set ("back_offset", "align",
// "back_image", "angle") and a named button style (fonts, colours, the sound
// pattern, the shrink of the pressed look). The label is rendered once per
// change into four images (normal, active, selected, disabled) that the
// button then only blits, and the button takes their size.
#include <memory>
#include <string>

#include "vexlo/gui/basic_button.h"

namespace Kavo {
class Font;
class MemoryImage;
} // namespace Kavo

namespace tarvo::vexlo {

class RectanglePropertyHolderBase;
class StringButtonFontLoader;

class StringButton : public BasicButton {
public:
    struct Params {
        Control& parent;
        std::string path;
        // Empty: the button's "button_style" property names the style.
        std::string style_path;
        // Empty: fonts come from the main skin.
        std::shared_ptr<StringButtonFontLoader> font_loader;
    };

    // The style named by the skin's "button_style" of the path.
    StringButton(Control& parent, const std::string& path);
    explicit StringButton(Params params);
    ~StringButton() override;

    // Backslash-n and backslash-t become a line break and four blanks; renders at once.
    void set_label(const std::wstring& text);
    const std::wstring& label() const;
    // Renders the label at once.
    void relayout();
    // Rendering no longer writes the button's size into its "dimensions" property.
    void disable_size_property();

    // Fonts are not owned; each change renders the label again before the next use.
    void set_normal_font(Kavo::Font* font);
    void set_active_font(Kavo::Font* font);
    void set_disabled_font(Kavo::Font* font);
    // Null until the style's font is loaded.
    Kavo::Font* normal_font() const;

    // The holder of the path's properties: "position" and "dimensions" with
    // the looks, shown in the visual editor while the button is on the top screen.
    RectanglePropertyHolderBase& property_holder() const;
    // The label's laid-out text measured with its normal font ((0, 0) without a font).
    math::Dimensions2<int> label_text_dimensions() const;
    // The label image drawn now (null before the label is rendered).
    Kavo::MemoryImage* current_image() const;
    // The plate drawn under the label (null without one), and where the label is drawn on it.
    Kavo::MemoryImage* back_image() const;
    math::Point2<int> back_offset() const;

    void on_draw(Kavo::Graphics& g) override;

protected:
    void on_selected() override;
    void on_deselected() override;
    void on_activated() override;
    void on_deactivated() override;

private:
    class Holder;
    struct Impl;
    std::unique_ptr<Holder> holder_;
    std::unique_ptr<Impl> impl_;
};

} // namespace tarvo::vexlo
