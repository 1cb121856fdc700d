/*
 * Turns cursor events into hover and press state, sounds and clicks. process_event sends positions
 * to on_position, which keeps the activated flag, and handles presses and releases through the
 * selected flag; the hooks run on these changes play the state's sound. A click comes from a press
 * followed by a release over the button, or from set_selected(true). Click handlers run from a
 * local copy, since they may replace themselves.
 */
#include "vexlo/gui/basic_button.h"

#include "kavo/graphics/memory_image.h"
#include "vexlo/gui/screen_system.h"
#include "vexlo/resources/skin.h"
#include "vexlo/audio/sounds.h"

namespace tarvo::vexlo {

namespace {

constexpr int arrow_cursor = 0;
constexpr int hand_cursor = 1;

} // namespace

struct BasicButton::Impl {
    std::function<void()> on_click;
    std::function<void(bool)> on_activate;
    bool selected = false;
    bool activated = false;
    std::shared_ptr<Kavo::MemoryImage> input_mask;
    std::string sound;
    bool use_hand_cursor = false;
    // This button showed the hand and owes the arrow.
    bool hand_cursor_shown = false;
};

BasicButton::BasicButton() : impl_(std::make_unique<Impl>()) {}

BasicButton::BasicButton(Control& parent, const std::string& skin_path)
    : Control(parent, skin_path), impl_(std::make_unique<Impl>()) {
    // Without a main skin the button still works, with neither mask nor sound.
    if (Skin* main = skin()) {
        if (Kavo::MemoryImage* mask = main->find_image(skin_path + "/input_mask"))
            impl_->input_mask = copy_as_mask(*mask);
        const std::string sound_path = skin_path + "/sound";
        if (main->attribute_exist(sound_path, "path"))
            impl_->sound = main->file_path(sound_path);
    }
    set_finger_cursor(true);
}

BasicButton::~BasicButton() = default;

void BasicButton::set_on_click(std::function<void()> handler) { impl_->on_click = std::move(handler); }
void BasicButton::set_on_activate(std::function<void(bool)> handler) { impl_->on_activate = std::move(handler); }
void BasicButton::set_input_mask(std::shared_ptr<Kavo::MemoryImage> mask) { impl_->input_mask = std::move(mask); }
void BasicButton::set_sound(const std::string& pattern) { impl_->sound = pattern; }
const std::string& BasicButton::sound() const { return impl_->sound; }

void BasicButton::use_hand_cursor() {
    // The framework's finger is turned off so that the two do not both set the cursor.
    clear_finger_cursor();
    impl_->use_hand_cursor = true;
}

// Disabled hides selected, and selected hides activated; the flags beneath are kept.
BasicButton::State BasicButton::state() const {
    if (!is_enabled())
        return state_disabled;
    if (impl_->selected)
        return state_selected;
    return impl_->activated ? state_activated : state_normal;
}

void BasicButton::set_selected(bool selected) {
    if (selected == impl_->selected)
        return;
    // Set before the hooks, so a handler that calls set_selected(true) again returns at once,
    // while deselect() from it takes effect. No member is touched after the click.
    impl_->selected = selected;
    if (!selected) {
        on_deselected();
        return;
    }
    on_selected();
    // The handler may replace itself while it runs.
    if (const std::function<void()> click = impl_->on_click)
        click();
}

bool BasicButton::is_selected() const { return impl_->selected; }
bool BasicButton::is_activated() const { return impl_->activated; }

bool BasicButton::contains_point(const math::Point2<int>& point) const {
    if (!Control::contains_point(point))
        return false;
    Kavo::MemoryImage* mask = impl_->input_mask.get();
    if (!mask)
        return true;
    // The mask is read in the button's own coordinates: with the button at (100, 50), the point
    // (110, 55) tests pixel (10, 5).
    const math::Point2<int> origin = absolute_position();
    return mask_hits(*mask, point.x() - origin.x(), point.y() - origin.y());
}

void BasicButton::play_state_sound(const std::string& state) {
    if (impl_->sound.empty())
        return;
    play_sound(replace_placeholders(impl_->sound, {{"%state%", state}}), false);
}

std::shared_ptr<Control> BasicButton::tooltip() const {
    return impl_->activated ? Control::tooltip() : std::shared_ptr<Control>();
}

AcceptResult BasicButton::accepts_event(const events::Event& event) {
    return AcceptResult(dynamic_cast<const events::CursorEvent*>(&event) != nullptr);
}

ProcessResult BasicButton::process_event(const events::Event& event) {
    ProcessResult result;
    const auto* cursor = dynamic_cast<const CursorEvent*>(&event);
    if (!cursor)
        return result;
    const bool taken = event.taker() != nullptr;
    // A taken position still goes on, so that a button loses its hover when another control takes
    // the cursor.
    if (dynamic_cast<const PositionEvent*>(cursor)) {
        on_position(cursor->position(), taken, result);
    } else if (dynamic_cast<const SelectPressEvent*>(cursor)) {
        if (taken || !contains_point(cursor->position()))
            return result;
        // A toggle: pressing a button that set_selected(true) left selected lets it go, and the
        // release that follows finds nothing selected and does not click.
        impl_->selected = !impl_->selected;
        if (impl_->selected)
            on_selected();
        else
            on_deselected();
        result.set(true);
    } else if (dynamic_cast<const SelectReleaseEvent*>(cursor)) {
        // A release ends the press wherever it falls and even when taken; only the click needs it
        // inside.
        if (!impl_->selected)
            return result;
        result.set(true);
        on_deselected();
        if (impl_->on_click && contains_point(cursor->position())) {
            // The handler may close the screen and destroy this button.
            const Reference alive = vitality_reference();
            const std::function<void()> click = impl_->on_click;
            click();
            // Once the button is gone, only locals such as result may be used.
            if (!alive.is_alive())
                return result;
        }
        // Cleared after the handler, so a set_selected(true) inside it returns at once and does
        // not click again.
        impl_->selected = false;
    }
    return result;
}

void BasicButton::on_position(const math::Point2<int>& position, bool taken, ProcessResult& result) {
    const bool inside = contains_point(position);
    // The hooks run only when the hover changes, while result is set at every untaken position
    // inside.
    if (inside && !taken) {
        if (!impl_->activated) {
            impl_->activated = true;
            on_activated();
        }
        result.set(true);
    } else if (impl_->activated) {
        impl_->activated = false;
        on_deactivated();
    }
    // A taken event leaves the cursor alone. A hand shown earlier stays owed, and the first
    // untaken position outside brings the arrow.
    if (!impl_->use_hand_cursor || taken)
        return;
    if (inside && !impl_->hand_cursor_shown) {
        ScreenSystem::set_cursor(hand_cursor);
        impl_->hand_cursor_shown = true;
    } else if (!inside && impl_->hand_cursor_shown) {
        ScreenSystem::set_cursor(arrow_cursor);
        impl_->hand_cursor_shown = false;
    }
}

void BasicButton::on_selected() { play_state_sound("selected"); }

void BasicButton::on_deselected() { play_state_sound("deselected"); }

// An override that does not call this one loses both the sound and the activation handler.
void BasicButton::on_activated() {
    play_state_sound("activated");
    if (impl_->on_activate)
        impl_->on_activate(true);
}

void BasicButton::on_deactivated() {
    play_state_sound("deactivated");
    if (impl_->on_activate)
        impl_->on_activate(false);
}

} // namespace tarvo::vexlo
