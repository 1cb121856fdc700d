/*
 * Turns a label, fonts, colours and an optional plate into ready images and swaps between them as
 * the button changes state. The constructor binds the properties through load_style(); their
 * callbacks store a value and, where it affects the images, clear the valid flag. Rendering
 * happens in update_label(), either at once from set_label() and relayout() or lazily through
 * render_if_invalid() before drawing, measuring or a state change. Rendering also sets the
 * button's size, so size and images change together.
 */
#include "vexlo/gui/string_button.h"

#include <algorithm>
#include <functional>

#include "kavo/graphics/color.h"
#include "kavo/graphics/color_updater.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "kavo/graphics/transform2d.h"
#include "tarvo/properties/properties.h"
#include "tarvo/properties/property_manager.h"
#include "tarvo/properties/property_text.h"
#include "vexlo/gui/string_button_font_loader.h"
#include "vexlo/gui/text_spot.h"
#include "vexlo/properties/rectangle_property_holder.h"
#include "vexlo/resources/skin.h"

namespace tarvo::vexlo {

namespace {

const char* const default_sound_pattern = "data/sounds/buttons/simple_button_%state%";
const Kavo::Color default_color(255, 255, 255);
constexpr float default_select_scale = 0.95f;
// The width a left-aligned label is laid out in before it shrinks to its text.
constexpr int free_label_width = 800;

// Reads `name` through `holder` and hands the value to `apply` now and on
// every later change. An unbound holder keeps no listener: `apply` gets the default.
template <class T>
void follow(VexloPropertyHolder& holder, const std::string& name, const std::string& default_text,
            std::function<void(T)> apply) {
    // T is named at each call because it cannot be deduced from a lambda. The default is text too,
    // so it takes the same conversion as a stored value.
    auto updater = properties::make_callback_updater<T>(std::move(apply));
    if (holder.properties())
        holder.value(name, default_text, updater);
    else
        updater->update(default_text);
}

std::unique_ptr<Kavo::MemoryImage> blank_image(int width, int height) {
    auto image = std::make_unique<Kavo::MemoryImage>();
    image->Create(width, height);
    return image;
}

} // namespace

// The button's own properties: "position" and "dimensions" beside the looks.
class StringButton::Holder : public RectanglePropertyHolder {
public:
    Holder(StringButton& button, const std::string& path) : RectanglePropertyHolder(path, false), button_(button) {}

    math::Point2<int> screen_position() override { return button_.absolute_position(); }
    bool is_shown() override {
        return button_.is_visible() && button_.is_on_top_screen() && !button_.is_multi_instance();
    }

private:
    StringButton& button_;
};

// The state behind the button. While valid is true the images match the fonts, colours, alignment
// and plate, or there was no normal font to render with; code that changes one of these must clear
// it. The label spot is shared by all renders, so its font and colour are whatever the last one
// left.
struct StringButton::Impl {
    Impl(StringButton& button, Holder& holder) : button(button), holder(holder) {}

    void load_style(const std::string& path, std::string style_path, std::shared_ptr<StringButtonFontLoader> loader);
    void update_label();
    void render_if_invalid() {
        if (!valid)
            update_label();
    }
    // The label drawn by the spot in one font and colour.
    std::unique_ptr<Kavo::MemoryImage> render(Kavo::Font* font, const Kavo::Color& color, int width, int height);
    // Every value but "center" aligns lines to the left. The text is kept as well, since
    // update_label() chooses the layout box by it.
    void set_align(const std::string& value) {
        align = value;
        label.set_line_align(value == "center" ? 1 : 0);
        valid = false;
    }
    void set_color(Kavo::Color& target, const Kavo::Color& value) {
        target = value;
        valid = false;
    }
    // The state image follows the state change.
    void show(Kavo::MemoryImage* image) {
        current_image = image;
        button.mark_dirty();
    }

    StringButton& button;
    Holder& holder;
    std::unique_ptr<Kavo::MemoryImage> normal_image;
    std::unique_ptr<Kavo::MemoryImage> active_image;
    std::unique_ptr<Kavo::MemoryImage> selected_image;
    std::unique_ptr<Kavo::MemoryImage> disabled_image;
    // Borrowed from one of the four images above, so it must be replaced whenever they are freed.
    Kavo::MemoryImage* current_image = nullptr;
    // The skin's cache holds it too; sharing it keeps it alive past a skin change.
    std::shared_ptr<Kavo::MemoryImage> back_image;
    math::Vector2<int> back_offset;
    Kavo::Font* normal_font = nullptr;
    Kavo::Font* active_font = nullptr;
    Kavo::Font* disabled_font = nullptr;
    Kavo::Color normal_color = default_color;
    Kavo::Color active_color = default_color;
    Kavo::Color disabled_color = default_color;
    float on_select_scale = default_select_scale;
    TextSpot label;
    bool valid = false;
    bool write_size_property = true;
    std::shared_ptr<StringButtonFontLoader> font_loader;
    std::string align;
    float angle = 0;
};

void StringButton::Impl::load_style(const std::string& path, std::string style_path,
                                    std::shared_ptr<StringButtonFontLoader> loader) {
    font_loader = loader ? std::move(loader) : std::make_shared<ResourceFontLoader>();
    // The loader needs its button before the fonts are followed: follow() delivers each id
    // immediately, and the default loader drops an id when it has no button.
    font_loader->set_button(&button);

    // The offset does not clear valid, nor does the angle below: both are read at draw time and
    // are not part of the rendered images.
    follow<const math::Vector2<int>&>(holder, "back_offset", offset_text(back_offset),
                                      [this](const math::Vector2<int>& offset) { back_offset = offset; });
    follow<const std::string&>(holder, "align", "left", [this](const std::string& value) { set_align(value); });
    follow<const std::string&>(holder, "back_image", "", [this](const std::string& file) {
        Skin* main = skin();
        // A new plate can change the button's size, which only a render works out, so the label
        // images are rendered again with it.
        back_image = file.empty() || !main ? nullptr : main->file_image(file);
        valid = false;
    });
    follow<float>(holder, "angle", "0", [this](float radians) { angle = radians; });

    // A style path given by the caller wins over the button's own property. The property is read
    // once here, without a callback, so a later change of it does not switch the style.
    if (style_path.empty())
        style_path = holder.value("button_style", "");
    properties::Properties* style_set = style_path.empty() ? nullptr : holder.manager().find_properties(style_path);
    VexloPropertyHolder style(&holder, style_set, holder.manager_id());
    follow<const std::string&>(style, "sound_path", default_sound_pattern,
                               [this](const std::string& pattern) { button.set_sound(pattern); });
    follow<const std::string&>(style, "normal_font", "",
                               [this](const std::string& id) { font_loader->load_normal_font(id); });
    follow<const std::string&>(style, "active_font", "",
                               [this](const std::string& id) { font_loader->load_active_font(id); });
    follow<const std::string&>(style, "disabled_font", "",
                               [this](const std::string& id) { font_loader->load_disabled_font(id); });
    const std::string white = color_text(default_color);
    follow<const Kavo::Color&>(style, "normal_color", white,
                               [this](const Kavo::Color& c) { set_color(normal_color, c); });
    follow<const Kavo::Color&>(style, "active_color", white,
                               [this](const Kavo::Color& c) { set_color(active_color, c); });
    follow<const Kavo::Color&>(style, "disabled_color", white,
                               [this](const Kavo::Color& c) { set_color(disabled_color, c); });
    follow<float>(style, "on_select_scale", properties::format_float(default_select_scale), [this](float scale) {
        on_select_scale = scale;
        valid = false;
    });

    // The label comes last because set_label() renders at once and needs the fonts, colours and
    // alignment above. The setters before it only clear valid, so the whole style costs one
    // render. Without a label text in the skin, the first draw or state change renders instead.
    Skin* main = skin();
    const std::string label_key = path + "/@label";
    if (main && main->text_exist(label_key))
        button.set_label(main->text(label_key));
}

std::unique_ptr<Kavo::MemoryImage> StringButton::Impl::render(Kavo::Font* font, const Kavo::Color& color, int width,
                                                              int height) {
    std::unique_ptr<Kavo::MemoryImage> image = blank_image(width, height);
    // A style may leave out the active or disabled font; the normal one then stands in.
    // update_label() has made sure that it exists.
    label.set_font(font ? font : normal_font);
    label.set_color(color);
    Kavo::Graphics g(image.get());
    label.draw(&g);
    return image;
}

void StringButton::Impl::update_label() {
    // Set before the early returns, so a button without a font or with an empty label does not try
    // again on every draw. Setting a font clears it.
    valid = true;
    if (!normal_font)
        return;
    label.set_font(normal_font);
    // A centred label uses the button's present size as its box. Any other label gets a box 800
    // wide and then shrinks to its text, so it wraps only beyond that width, whatever the button's
    // size.
    if (align == "center") {
        label.set_dimensions(button.dimensions());
    } else {
        label.set_dimensions({free_label_width, label.dimensions().height()});
        label.fit_to_text();
    }
    const int width = label.dimensions().width();
    const int height = label.dimensions().height();
    normal_image.reset();
    active_image.reset();
    selected_image.reset();
    disabled_image.reset();
    // It points into the images just freed, and the return below would otherwise leave it
    // dangling. On that return nothing is drawn, not even the plate, and the button keeps its
    // size.
    current_image = nullptr;
    if (width <= 0 || height <= 0)
        return;

    normal_image = render(normal_font, normal_color, width, height);
    active_image = render(active_font, active_color, width, height);
    disabled_image = render(disabled_font, disabled_color, width, height);
    // The pressed look is the active look shrunk about its centre.
    selected_image = blank_image(width, height);
    Kavo::Graphics g(selected_image.get());
    // Drawn from the active image, which must therefore be rendered first. At a scale of 0.95 a
    // label of 200 by 40 shrinks to 190 by 38 inside an image that is still 200 by 40.
    Kavo::Transform2D shrink;
    shrink.Scale(on_select_scale, on_select_scale);
    g.DrawImageTransform(active_image.get(), shrink, float(width) / 2, float(height) / 2);
    current_image = normal_image.get();

    // Each side takes the larger of label and plate: a label of 120 by 50 on a plate of 200 by 40
    // gives 200 by 50. The back offset is not added.
    math::Dimensions2<int> size(width, height);
    if (back_image)
        size = {std::max(width, back_image->GetWidth()), std::max(height, back_image->GetHeight())};
    button.set_dimensions(size);
    if (write_size_property)
        holder.set_dimensions(size);
}

StringButton::StringButton(Control& parent, const std::string& path)
    : StringButton(Params{parent, path, skin() ? skin()->string_value(path, "button_style") : std::string(), {}}) {}

StringButton::StringButton(Params params)
    : BasicButton(params.parent, params.path),
      holder_(std::make_unique<Holder>(*this, params.path)),
      impl_(std::make_unique<Impl>(*this, *holder_)) {
    // This has to run in the body, not in the Impl's constructor: the callbacks fire during the
    // call, and the button's font setters they reach go through impl_. The holder is built before
    // the impl, which keeps a reference to it.
    impl_->load_style(params.path, std::move(params.style_path), std::move(params.font_loader));
}

StringButton::~StringButton() = default;

void StringButton::set_label(const std::wstring& text) {
    impl_->label.set_text(text);
    impl_->valid = false;
    impl_->update_label();
}

const std::wstring& StringButton::label() const { return impl_->label.text(); }

// Renders even when valid is true. Nothing here clears valid on a resize, so a centred label needs
// this call to be laid out in a new button size.
void StringButton::relayout() { impl_->update_label(); }

void StringButton::disable_size_property() { impl_->write_size_property = false; }

void StringButton::set_normal_font(Kavo::Font* font) {
    impl_->normal_font = font;
    impl_->valid = false;
}

Kavo::Font* StringButton::normal_font() const { return impl_->normal_font; }

void StringButton::set_active_font(Kavo::Font* font) {
    impl_->active_font = font;
    impl_->valid = false;
}

void StringButton::set_disabled_font(Kavo::Font* font) {
    impl_->disabled_font = font;
    impl_->valid = false;
}

RectanglePropertyHolderBase& StringButton::property_holder() const { return *holder_; }

math::Dimensions2<int> StringButton::label_text_dimensions() const {
    impl_->render_if_invalid();
    if (!impl_->normal_font)
        return {0, 0};
    // Rendering leaves the spot with the font of the disabled image, so the normal font is put
    // back before measuring.
    impl_->label.set_font(impl_->normal_font);
    return impl_->label.text_dimensions();
}

Kavo::MemoryImage* StringButton::current_image() const { return impl_->current_image; }

Kavo::MemoryImage* StringButton::back_image() const { return impl_->back_image.get(); }

math::Point2<int> StringButton::back_offset() const { return {impl_->back_offset.x(), impl_->back_offset.y()}; }

void StringButton::on_draw(Kavo::Graphics& g) {
    Impl& s = *impl_;
    s.render_if_invalid();
    Kavo::MemoryImage* image = s.current_image;
    // Only the local choice changes. current_image keeps following the state, so an enabled button
    // shows the right image again without a render.
    if (!is_enabled() && s.disabled_image)
        image = s.disabled_image.get();
    if (!image)
        return;
    if (s.back_image)
        g.DrawImage(s.back_image.get(), 0, 0);
    const int x = s.back_offset.x();
    const int y = s.back_offset.y();
    // The angle turns the label alone; the plate above is drawn straight.
    if (s.angle == 0)
        g.DrawImage(image, x, y);
    else
        g.DrawImageRotatedAbout(image, x, y, s.angle, x, y);
}

void StringButton::on_selected() {
    // Rendering comes first because it frees the old images and resets the current one to normal;
    // done after show(), it would undo the choice. The other three handlers keep the same order.
    impl_->render_if_invalid();
    BasicButton::on_selected();
    impl_->show(impl_->selected_image.get());
}

void StringButton::on_deselected() {
    impl_->render_if_invalid();
    BasicButton::on_deselected();
    // Losing the selection falls back to the active look while the button is still activated.
    impl_->show(is_activated() ? impl_->active_image.get() : impl_->normal_image.get());
}

void StringButton::on_activated() {
    impl_->render_if_invalid();
    BasicButton::on_activated();
    // The pressed look outranks the active one when both states hold.
    impl_->show(is_selected() ? impl_->selected_image.get() : impl_->active_image.get());
}

void StringButton::on_deactivated() {
    impl_->render_if_invalid();
    BasicButton::on_deactivated();
    impl_->show(impl_->normal_image.get());
}

} // namespace tarvo::vexlo
