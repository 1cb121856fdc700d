/*
 * Implements two buttons that swap skin images as their state changes. State events call the base
 * class first and then pick the current image, which on_draw paints unless the button is disabled
 * and has an image for that. The push button picks in each event handler, while the check button
 * sends every event through update_image, since its choice also depends on the checked flag.
 */
#include "vexlo/gui/image_push_button.h"

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "vexlo/resources/skin.h"

namespace tarvo::vexlo {

namespace {

// The image resource of the path's state, or null.
Kavo::Image* state_image(const std::string& path, const char* state) {
    // Without a main skin every lookup gives null, and the button is built with no images.
    Skin* main = skin();
    return main ? main->find_image(path + state) : nullptr;
}

} // namespace

struct ImagePushButton::Impl {
    Kavo::Image* normal = nullptr;
    Kavo::Image* active = nullptr;
    Kavo::Image* selected = nullptr;
    Kavo::Image* disabled = nullptr;
    Kavo::Image* current = nullptr;
};

ImagePushButton::ImagePushButton(Control& parent, const std::string& skin_path)
    : BasicButton(parent, skin_path), impl_(std::make_unique<Impl>()) {
    // With an empty path the images stay null until the setters supply them.
    if (skin_path.empty())
        return;
    Impl& s = *impl_;
    s.normal = state_image(skin_path, "/normal");
    s.active = state_image(skin_path, "/active");
    s.selected = state_image(skin_path, "/selected");
    s.disabled = state_image(skin_path, "/disabled");
    s.current = s.normal;
}

ImagePushButton::~ImagePushButton() = default;

// The normal image becomes current at once, whatever the state. The other setters only store: a
// replaced image that is on show stays current until the next state event, so it must stay alive
// until then.
void ImagePushButton::set_normal_image(Kavo::Image* image) { impl_->normal = impl_->current = image; }
void ImagePushButton::set_active_image(Kavo::Image* image) { impl_->active = image; }
void ImagePushButton::set_selected_image(Kavo::Image* image) { impl_->selected = image; }
void ImagePushButton::set_disabled_image(Kavo::Image* image) { impl_->disabled = image; }
Kavo::Image* ImagePushButton::current_image() const { return impl_->current; }

void ImagePushButton::show(Kavo::Image* image) {
    impl_->current = image;
    mark_dirty();
}

void ImagePushButton::on_selected() {
    BasicButton::on_selected();
    show(impl_->selected);
}

// A release over the button falls back to the hovered image, a release elsewhere to the normal
// one.
void ImagePushButton::on_deselected() {
    BasicButton::on_deselected();
    show(is_activated() ? impl_->active : impl_->normal);
}

// Coming back onto a button that is still pressed shows the pressed image again, which
// on_deactivated had replaced with the normal one.
void ImagePushButton::on_activated() {
    BasicButton::on_activated();
    show(is_selected() ? impl_->selected : impl_->active);
}

void ImagePushButton::on_deactivated() {
    BasicButton::on_deactivated();
    show(impl_->normal);
}

void ImagePushButton::on_draw(Kavo::Graphics& g) {
    // The disabled image is chosen at drawing time and current is left alone, so enabling the
    // button again brings back the image it had. Without a disabled image the current one is
    // drawn.
    Kavo::Image* image = !is_enabled() && impl_->disabled ? impl_->disabled : impl_->current;
    if (image)
        g.DrawImageStretched(image, 0, 0, dimensions().width(), dimensions().height());
}

struct ImageCheckButton::Impl {
    // The four images of one checked state.
    struct Looks {
        Kavo::Image* normal = nullptr;
        Kavo::Image* active = nullptr;
        Kavo::Image* selected = nullptr;
        Kavo::Image* disabled = nullptr;
    };

    Looks unchecked;
    Looks checked_looks;
    Kavo::Image* current = nullptr;
    bool checked = false;
    std::function<void(bool)> on_check;
};

ImageCheckButton::ImageCheckButton(Control& parent, const std::string& skin_path)
    : BasicButton(parent, skin_path), impl_(std::make_unique<Impl>()) {
    Impl& s = *impl_;
    s.unchecked = {state_image(skin_path, "/normal"), state_image(skin_path, "/active"),
                   state_image(skin_path, "/selected"), state_image(skin_path, "/disabled")};
    s.checked_looks = {state_image(skin_path, "/checked-normal"), state_image(skin_path, "/checked-active"),
                       state_image(skin_path, "/checked-selected"), state_image(skin_path, "/checked-disabled")};
    s.current = s.unchecked.normal;
}

ImageCheckButton::~ImageCheckButton() = default;

// An empty handler turns the notifications off.
void ImageCheckButton::set_on_check(std::function<void(bool)> handler) { impl_->on_check = std::move(handler); }

void ImageCheckButton::set_checked(bool checked) {
    if (checked == impl_->checked)
        return;
    // The flag and the image change before the handler runs, so a handler that asks is_checked
    // gets the new value.
    impl_->checked = checked;
    update_image();
    if (impl_->on_check) {
        // The handler may destroy the button.
        const std::function<void(bool)> handler = impl_->on_check;
        // This must stay the last step. The local copy keeps the function alive if the handler
        // destroys the button and impl_ with it, but no member may be touched afterwards.
        handler(checked);
    }
}

bool ImageCheckButton::is_checked() const { return impl_->checked; }
Kavo::Image* ImageCheckButton::current_image() const { return impl_->current; }

// Disabled wins over pressed, pressed over hovered, and hovered over normal. Unlike the push
// button, a pressed check button keeps its pressed image when the pointer leaves it. A null image
// in the chosen set is taken as it is; the other set is not tried.
void ImageCheckButton::update_image() {
    Impl& s = *impl_;
    const Impl::Looks& looks = s.checked ? s.checked_looks : s.unchecked;
    if (!is_enabled())
        s.current = looks.disabled;
    else if (is_selected())
        s.current = looks.selected;
    else if (is_activated())
        s.current = looks.active;
    else
        s.current = looks.normal;
    mark_dirty();
}

void ImageCheckButton::on_selected() {
    BasicButton::on_selected();
    update_image();
}

void ImageCheckButton::on_deselected() {
    BasicButton::on_deselected();
    update_image();
    // The toggle comes last because the handler it calls may destroy the button. set_checked
    // chooses the image again from the new set.
    set_checked(!impl_->checked);
}

void ImageCheckButton::on_activated() {
    BasicButton::on_activated();
    update_image();
}

void ImageCheckButton::on_deactivated() {
    BasicButton::on_deactivated();
    update_image();
}

void ImageCheckButton::on_draw(Kavo::Graphics& g) {
    Kavo::Image* image = !is_enabled() && impl_->unchecked.disabled ? impl_->unchecked.disabled : impl_->current;
    if (image)
        g.DrawImage(image, 0, 0);
}

} // namespace tarvo::vexlo
