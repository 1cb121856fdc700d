/*
 * Draws a text button from four pictures made ahead, one for each look, and swaps a pointer
 * between them as the state changes. Every setter stores its value and calls Impl::update(), which
 * renders all four again and resizes the button, so no draw or state handler has to check for
 * stale pictures. A normal font is the one thing needed: until it is set, values are only stored.
 * Fonts, colours and label come from the skin path itself or from a separate style path.
 */
#include "vexlo/gui/string_push_button.h"

#include <algorithm>

#include "kavo/graphics/font.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "kavo/graphics/transform2d.h"
#include "vexlo/resources/skin.h"

namespace tarvo::vexlo {

namespace {
constexpr float default_push_select_scale = 0.95f;
}

struct StringPushButton::Impl {
    explicit Impl(StringPushButton& owner) : owner(owner) {}

    // The label in a font and colour, on a picture of the normal font's size.
    std::unique_ptr<Kavo::MemoryImage> picture(Kavo::Font* with, const Kavo::Color& colour, int width, int height) {
        // Size and baseline come from the normal font even when another font draws, so all looks
        // have one size and the text does not jump between them. The price is that a wider font is
        // cut: if the normal font needs 100 pixels and the active one 110, the last 10 fall
        // outside. The caller must make sure that the normal font is set.
        auto made = std::make_unique<Kavo::MemoryImage>();
        made->Create(width, height);
        Kavo::Graphics g(made.get());
        (with ? with : font)->DrawString(&g, 0, font->GetAscent(), label, colour, Kavo::Rect(0, 0, width, height));
        return made;
    }
    void update();
    void show(Kavo::MemoryImage* shown) {
        current = shown;
        owner.mark_dirty();
    }

    StringPushButton& owner;
    std::unique_ptr<Kavo::MemoryImage> normal;
    std::unique_ptr<Kavo::MemoryImage> active;
    std::unique_ptr<Kavo::MemoryImage> selected;
    std::unique_ptr<Kavo::MemoryImage> disabled;
    Kavo::MemoryImage* current = nullptr;
    Kavo::Font* font = nullptr;
    Kavo::Font* active_font = nullptr;
    Kavo::Font* disabled_font = nullptr;
    Kavo::Color normal_color{0, 0, 0, 255};
    Kavo::Color active_color{0, 0, 0, 255};
    Kavo::Color disabled_color{0, 0, 0, 255};
    float select_scale = default_push_select_scale;
    std::wstring label;
};

// Renders the four pictures, sizes the button to them and shows the normal one.
void StringPushButton::Impl::update() {
    // Without a normal font there is nothing to measure with, so the pictures and the size stay as
    // they are.
    if (!font)
        return;
    const int width = font->StringWidth(label);
    const int height = font->GetHeight();
    // From here until show() the current pointer may refer to a freed picture. That call must
    // therefore stay on every path below, including the one that makes no pictures.
    normal.reset();
    active.reset();
    selected.reset();
    disabled.reset();
    if (width > 0 && height > 0) {
        normal = picture(font, normal_color, width, height);
        active = picture(active_font, active_color, width, height);
        disabled = picture(disabled_font, disabled_color, width, height);
        // The pressed look is a shrunken copy of the active picture, so it has to come after it.
        selected = std::make_unique<Kavo::MemoryImage>();
        selected->Create(width, height);
        Kavo::Graphics g(selected.get());
        Kavo::Transform2D shrink;
        shrink.Scale(select_scale, select_scale);
        g.DrawImageTransform(active.get(), shrink, float(width) / 2, float(height) / 2);
    }
    // A label of width 0 in a font 20 high leaves the button 0 by 20, with a null current picture
    // that on_draw() skips.
    owner.set_dimensions({std::max(width, 0), std::max(height, 0)});
    show(normal.get());
}

StringPushButton::StringPushButton(Control& parent)
    : BasicButton(parent, std::string()), impl_(std::make_unique<Impl>(*this)) {}

StringPushButton::StringPushButton(Control& parent, const std::string& skin_path)
    : BasicButton(parent, skin_path), impl_(std::make_unique<Impl>(*this)) {
    Skin* main = skin();
    if (skin_path.empty() || !main)
        return;
    // The fields are filled directly and rendered once at the end; going through the setters would
    // call update() for each of them. The default scale stays when the skin has no such attribute.
    Impl& s = *impl_;
    s.font = main->font(skin_path + "/font");
    s.active_font = main->find_font(skin_path + "/active_font");
    s.disabled_font = main->find_font(skin_path + "/disabled_font");
    s.normal_color = main->color(skin_path + "/normal");
    s.active_color = main->color(skin_path + "/active");
    s.disabled_color = main->color(skin_path + "/disabled");
    if (main->attribute_exist(skin_path, "on_select_scale"))
        s.select_scale = main->float_value(skin_path, "on_select_scale");
    s.label = main->text(skin_path);
    s.update();
}

StringPushButton::StringPushButton(Control& parent, const std::string& skin_path, const std::string& style_path)
    : BasicButton(parent, skin_path), impl_(std::make_unique<Impl>(*this)) {
    apply_style(skin_path, style_path);
}

StringPushButton::StringPushButton(Control& parent, const std::string& skin_path, const std::string& style_path,
                                   const std::string& label_path)
    : StringPushButton(parent, skin_path, style_path) {
    // The delegated constructor has already applied the style and any label of the skin path, so
    // this text replaces that one.
    if (Skin* main = skin())
        set_label(main->text(label_path + "/@label"));
}

StringPushButton::~StringPushButton() = default;

void StringPushButton::apply_style(const std::string& skin_path, const std::string& style_path) {
    Skin* main = skin();
    if (!main)
        return;
    set_position(main->position(skin_path));
    // Every setter below calls update(). On a new button the label is still empty at this point,
    // so the full render comes with set_label() at the end.
    set_font(main->font(style_path + "/font"));
    set_active_font(main->find_font(style_path + "/active_font"));
    set_disabled_font(main->find_font(style_path + "/disabled_font"));
    set_normal_color(main->color(style_path + "/normal"));
    set_active_color(main->color(style_path + "/active"));
    set_disabled_color(main->color(style_path + "/disabled"));
    if (main->attribute_exist(style_path, "on_select_scale"))
        set_select_scale(main->float_value(style_path, "on_select_scale"));
    // A button without a path of its own is labelled by its maker: "/@label" names no text.
    if (!skin_path.empty())
        set_label(main->text(skin_path + "/@label"));
}

// Takes effect at once, as with the other setters. update() ends on the normal picture, whatever
// state the button is in, until the next state change picks another.
void StringPushButton::set_font(Kavo::Font* font) {
    impl_->font = font;
    impl_->update();
}

void StringPushButton::set_active_font(Kavo::Font* font) {
    impl_->active_font = font;
    impl_->update();
}

void StringPushButton::set_disabled_font(Kavo::Font* font) {
    impl_->disabled_font = font;
    impl_->update();
}

void StringPushButton::set_normal_color(const Kavo::Color& color) {
    impl_->normal_color = color;
    impl_->update();
}

void StringPushButton::set_active_color(const Kavo::Color& color) {
    impl_->active_color = color;
    impl_->update();
}

void StringPushButton::set_disabled_color(const Kavo::Color& color) {
    impl_->disabled_color = color;
    impl_->update();
}

void StringPushButton::set_select_scale(float scale) {
    impl_->select_scale = scale;
    impl_->update();
}

void StringPushButton::set_label(const std::wstring& label) {
    impl_->label = label;
    impl_->update();
}

const std::wstring& StringPushButton::label() const { return impl_->label; }
Kavo::MemoryImage* StringPushButton::current_picture() const { return impl_->current; }

void StringPushButton::on_draw(Kavo::Graphics& g) {
    // The disabled picture overrides the current one only for this draw, so the state's own
    // picture is back as soon as the button is enabled. Before any render both are null and
    // nothing is drawn.
    Kavo::MemoryImage* picture = !is_enabled() && impl_->disabled ? impl_->disabled.get() : impl_->current;
    if (picture)
        g.DrawImage(picture, 0, 0);
}

void StringPushButton::on_selected() {
    BasicButton::on_selected();
    impl_->show(impl_->selected.get());
}

void StringPushButton::on_deselected() {
    BasicButton::on_deselected();
    // The base class is called first, then the remaining state is asked: a button that is still
    // activated goes back to its active look, not to the normal one.
    impl_->show(is_activated() ? impl_->active.get() : impl_->normal.get());
}

void StringPushButton::on_activated() {
    BasicButton::on_activated();
    // Selection wins over activation, so a pressed button keeps its shrunken look.
    impl_->show(is_selected() ? impl_->selected.get() : impl_->active.get());
}

void StringPushButton::on_deactivated() {
    BasicButton::on_deactivated();
    impl_->show(impl_->normal.get());
}

} // namespace tarvo::vexlo
