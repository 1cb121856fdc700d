/*
 * Keeps a TextSpot in step with a control and times a gradual reveal on top of it. Construction
 * with a skin path ends in load_from_skin(), which takes font, colour and size from live
 * properties or straight from the skin, as the process-wide flag says at that moment. Afterwards
 * set_text() restarts the reveal, advance_typewriter() moves it on by the time its caller passes,
 * and on_draw() draws the spot. The size is held by both the control and the spot, so each place
 * that sets it here passes it to both.
 */
#include "vexlo/gui/static_text.h"

#include "kavo/graphics/color_updater.h"
#include "vexlo/gui/property_control_holder.h"
#include "vexlo/gui/text_spot.h"
#include "vexlo/resources/skin.h"

namespace tarvo::vexlo {

namespace {
bool text_properties = false;
}

void set_text_properties_enabled(bool enabled) { text_properties = enabled; }
bool text_properties_enabled() { return text_properties; }

struct StaticText::Impl : TextSpot {
    // Hides the text and starts the first step, when revealing.
    void restart() {
        if (!typewriter_on)
            return;
        elapsed = 0;
        fraction = 0;
        revealed = 0;
        fading_count = chars_per_step;
        set_visible_chars(0);
        set_fading_chars(fading_count, 0.0f);
    }

    bool typewriter_on = false;
    int chars_per_step = 0;
    int revealed = 0;
    int fading_count = 0;
    float fraction = 0;
    float elapsed = 0;
    float step_time = 0;
    std::unique_ptr<PropertyControlHolder> property_holder;
};

StaticText::StaticText() : impl_(std::make_unique<Impl>()) {}

StaticText::StaticText(Control& parent) : BasicStatic(parent, std::string()), impl_(std::make_unique<Impl>()) {}

StaticText::StaticText(const std::string& skin_path) : BasicStatic(skin_path), impl_(std::make_unique<Impl>()) {
    load_from_skin();
}

StaticText::StaticText(Control& parent, const std::string& skin_path)
    : BasicStatic(parent, skin_path), impl_(std::make_unique<Impl>()) {
    load_from_skin();
}

// The impl's holder goes before its text spot, and both before the control.
StaticText::~StaticText() = default;

void StaticText::load_from_skin() {
    if (skin_path().empty())
        return;
    if (text_properties_enabled())
        bind_to_properties();
    else
        read_skin();
}

void StaticText::bind_to_properties() {
    Impl& s = *impl_;
    // The old holder goes first: a plain assignment would build the new one while the old one
    // still exists. The callbacks below capture the control and the impl, which both outlive the
    // holder.
    s.property_holder.reset();
    s.property_holder = std::make_unique<PropertyControlHolder>(*this, skin_path(), false);
    PropertyControlHolder& holder = *s.property_holder;
    if (holder.properties()) {
        holder.value("font", "", properties::make_string_callback_updater([this](const std::string& id) {
                         Skin* main = skin();
                         set_font(main ? main->find_font(id) : nullptr);
                     }));
        holder.color_value("color", Kavo::Color(0, 0, 0, 255),
                           properties::make_color_callback_updater([&s](const Kavo::Color& c) { s.set_color(c); }));
    }
    const math::Dimensions2<int> size = holder.dimensions();
    s.set_dimensions(size);
    set_dimensions(size);
}

void StaticText::read_skin() {
    Impl& s = *impl_;
    Skin* main = skin();
    if (!main)
        return;
    const std::string& path = skin_path();
    s.set_dimensions(main->dimensions(path));
    set_dimensions(main->dimensions(path));
    s.set_text(main->text(path));
    const std::string font_path = path + "/font";
    try {
        // The id attribute wins; the path itself is looked up only when that gives null. An
        // exception from either lookup skips set_font(), but the colour below is still read.
        Kavo::Font* font = main->font_by_id_attribute(font_path);
        if (!font)
            font = main->find_font(font_path);
        s.set_font(font);
    } catch (...) {
        // A font the skin names but the resources lack: the text keeps its font.
    }
    s.set_color(main->color(path));
}

void StaticText::set_text(const std::wstring& text) {
    impl_->set_text(text);
    impl_->restart();
}

const std::wstring& StaticText::text() const { return impl_->text(); }
void StaticText::set_font(Kavo::Font* font) { impl_->set_font(font); }
void StaticText::set_color(const Kavo::Color& color) { impl_->set_color(color); }

void StaticText::fit_to_text() {
    impl_->set_dimensions(dimensions());
    impl_->fit_to_text();
    set_dimensions(impl_->dimensions());
}

void StaticText::set_typewriter(int chars_per_step, float seconds_per_step) {
    Impl& s = *impl_;
    // A negative step would never end a step: it stops revealing like 0.
    s.typewriter_on = seconds_per_step > 0.0f;
    s.chars_per_step = chars_per_step;
    s.step_time = seconds_per_step;
    s.restart();
}

void StaticText::advance_typewriter(float seconds) {
    Impl& s = *impl_;
    if (!s.typewriter_on)
        return;
    s.elapsed += seconds;
    // Whole steps are paid off and the remainder carries over, so a long frame loses no time. With
    // a step of 0.5 and 1.2 elapsed, two groups are revealed, 0.2 is left and the fraction becomes
    // 0.4. The comparison is strict: at exactly 0.5 the group still counts as fading, with
    // fraction 1. The loop ends because typewriter_on implies a step above 0.
    while (s.step_time < s.elapsed) {
        s.elapsed -= s.step_time;
        s.revealed += s.chars_per_step;
    }
    s.fraction = s.elapsed / s.step_time;
    s.set_visible_chars(s.revealed);
    s.set_fading_chars(s.fading_count, s.fraction);
}

// The count grows by whole groups without a cap, so it can pass the length: 10 characters in
// groups of 4 end at 12. An empty text is done at once.
bool StaticText::typewriter_done() const { return impl_->revealed >= int(impl_->text().size()); }
int StaticText::revealed_chars() const { return impl_->revealed; }
TextSpot& StaticText::text_spot() { return *impl_; }

void StaticText::on_draw(Kavo::Graphics& g) { impl_->draw(&g); }

void StaticText::adjust_dimensions(math::Dimensions2<int>& dimensions) {
    // The base's constructor resizes before the impl exists.
    if (impl_)
        impl_->set_dimensions(dimensions);
}

} // namespace tarvo::vexlo
