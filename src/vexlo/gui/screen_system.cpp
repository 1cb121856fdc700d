/*
 * Stands between the platform's window messages and the controls of the attached screens. Mouse
 * and key input updates the shared input state and is turned into events; an event first gathers
 * the controls that accept it, front to back, and is then processed by them. Screens join and
 * leave by adding their root to the widget manager or removing it, with the modal ones listed
 * apart. One tooltip at a time is held here and shown as the manager's popup, and changes of
 * cursor or screen mode have no effect without a running application.
 */
#include "vexlo/gui/screen_system.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/rect.h"
#include "kavo/widgets/widget.h"
#include "kavo/widgets/widget_manager.h"
#include "platform/window_messages.h"
#include "vexlo/app/app.h"
#include "vexlo/app/static_objects.h"
#include "vexlo/gui/control.h"
#include "vexlo/gui/control_impl.h"
#include "vexlo/gui/gesture_guard.h"
#include "vexlo/gui/input.h"
#include "vexlo/gui/tooltip.h"
#include "vexlo/gui/tooltip_place.h"
#include "vexlo/gui/window_message_fields.h"
#include "vexlo/screens/basic_screen.h"
#include "vexlo/screens/screen_control.h"
#include "vexlo/resources/skin.h"

namespace tarvo::vexlo {

namespace {

// The cursor number that shows no cursor.
constexpr int hidden_cursor = 11;
// The gesture guard's buttons.
constexpr int left_button = 0;
constexpr int right_button = 1;
constexpr int middle_button = 2;
// Enough accepting controls for the busiest screen; the queue grows beyond if needed and keeps its size.
constexpr size_t accept_queue_reserve = 256;

// A handler earlier in the queue may destroy a control that waits behind it; the reference, taken
// while the control was alive, tells this before the raw pointer is used.
struct AcceptedControl {
    Control* control;
    VitalityInformer::Reference reference;
};

BasicScreen* basic_screen(screens::Screen* screen) { return dynamic_cast<BasicScreen*>(screen); }

} // namespace

int application_width() { return Kavo::gKavoApp ? Kavo::gKavoApp->mWidth : screen_dimensions().width(); }

struct ScreenSystem::Impl {
    ScreenSystem& owner;
    Kavo::WidgetManager* widget_manager;
    ResourceManager* resource_manager;
    Input input;
    GestureGuard gesture;
    std::vector<AcceptedControl> accept_queue;
    int saved_cursor = 0;
    // The attached screens that were pushed modally: a screen pushed again
    // normally, popped or destroyed leaves it, so the count stays true.
    std::vector<const screens::Screen*> modal_screens;
    // Held here because the widget manager is given only a raw pointer to the tooltip's widget.
    std::shared_ptr<Control> shown_tooltip;

    Impl(ScreenSystem& owner, Kavo::WidgetManager* widget_manager, ResourceManager* resource_manager)
        : owner(owner), widget_manager(widget_manager), resource_manager(resource_manager) {
        accept_queue.reserve(accept_queue_reserve);
    }

    math::Point2<int> layout_point(int64_t lparam) const {
        math::Point2<int> point = message_point(uint32_t(lparam));
        if (widget_manager)
            widget_manager->RemapMouse(point.x(), point.y());
        return point;
    }

    void dispatch_message(uint32_t message, uint64_t wparam, int64_t lparam) {
        // While requests wait, the whole message is dropped, with its cursor and key updates.
        if (!owner.has_no_requests())
            return;
        const int key = int(uint32_t(wparam));
        const bool repeat = message_is_repeat(uint32_t(lparam));
        switch (message) {
        case platform::WM_MOUSEMOVE: {
            const math::Point2<int> point = layout_point(lparam);
            hide_tooltip_outside(point);
            // Read before the new point is stored: a move from (100, 50) to (108, 47) delivers (8,
            // -3). Storing comes before delivery, so handlers read the new position from the
            // input.
            const math::Point2<int> previous = input.cursor_position();
            input.set_cursor_position(point);
            deliver(PositionEvent(input, {point.x() - previous.x(), point.y() - previous.y()}));
            break;
        }
        case platform::WM_NCMOUSEMOVE: // only a shown tooltip may go
            hide_tooltip_outside(layout_point(lparam));
            break;
        case platform::WM_LBUTTONDOWN:
            // Presses and releases both need the guard's leave. For a press it is given the cursor
            // position stored by the last move, since the button message's own position is not
            // read.
            if (let_press(left_button))
                deliver(SelectPressEvent(input));
            break;
        case platform::WM_LBUTTONUP:
            if (gesture.let_release(left_button))
                deliver(SelectReleaseEvent(input));
            break;
        case platform::WM_LBUTTONDBLCLK:
            // The platform sends this message in place of the second button-down, so the press is
            // delivered too, before the open event; otherwise the release that follows would have
            // no press before it.
            if (!let_press(left_button))
                break;
            deliver(SelectPressEvent(input));
            deliver(OpenEvent_(input));
            break;
        case platform::WM_RBUTTONDOWN:
            if (let_press(right_button))
                deliver(ContextPressEvent(input));
            break;
        case platform::WM_RBUTTONUP:
            if (gesture.let_release(right_button))
                deliver(ContextReleaseEvent(input));
            break;
        case platform::WM_RBUTTONDBLCLK:
            if (!let_press(right_button))
                break;
            deliver(ContextPressEvent(input));
            deliver(ContextOpenEvent(input));
            break;
        case platform::WM_MBUTTONDOWN:
            if (let_press(middle_button))
                deliver(MiddlePressEvent(input));
            break;
        case platform::WM_MBUTTONUP:
            if (gesture.let_release(middle_button))
                deliver(MiddleReleaseEvent(input));
            break;
        case platform::WM_MOUSEWHEEL: deliver(WheelEvent(input, message_wheel_delta(uint32_t(wparam)))); break;
        case platform::WM_KEYDOWN:
        case platform::WM_SYSKEYDOWN:
            deliver(KeyPressEvent(input, key, repeat));
            // After the delivery: a fresh press still reads its key as up.
            input.set_key_down(key, true);
            break;
        case platform::WM_KEYUP:
        case platform::WM_SYSKEYUP:
            // The key still reads as down while its release is delivered.
            deliver(KeyReleaseEvent(input, key));
            input.set_key_down(key, false);
            break;
        case platform::WM_CHAR:
        case platform::WM_SYSCHAR: deliver(CharEvent(input, message_character(uint32_t(wparam)), repeat)); break;
        case platform::WM_MOUSEHOVER: hover(lparam); break;
        default: break;
        }
    }

    bool let_press(int button) { return gesture.let_press(button, input.cursor_position()); }

    // Works in two passes: process_event runs only once the walk is over, so handlers that add or
    // remove widgets do not disturb the iteration over them. Requests are checked again here
    // because a double click delivers two events, and the first one's handler may have made a
    // request that must stop the second.
    void deliver(const events::Event& event) {
        if (!owner.has_no_requests() || !widget_manager)
            return;
        // Delivery writes only the taker; the event is the caller's temporary.
        events::Event& delivered = const_cast<events::Event&>(event);
        const Kavo::WidgetContainer::WidgetList& top_level = widget_manager->mWidgets;
        // The last added top-level widget lies in front, so it is asked first. Widgets that are
        // not controls are passed over.
        for (auto it = top_level.rbegin(); it != top_level.rend(); ++it)
            if (Control_Impl_* control = as_control_impl(*it))
                collect(*control, event);
        delivered.set_taker(nullptr);
        // The first control that returns true becomes the taker, but the rest still get the event
        // and can see that it was taken. With results false, true, true the second is the taker
        // and the third runs too.
        for (size_t i = 0; i < accept_queue.size(); ++i) {
            AcceptedControl& accepted = accept_queue[i];
            if (!accepted.reference.is_alive())
                continue;
            if (accepted.control->process_event(event).value() && !event.taker())
                delivered.set_taker(accepted.control);
        }
        accept_queue.clear();
    }

    // Children from the last added to the first, each before its parent; a
    // hidden or disabled control hides its whole subtree. The walk stays on
    // the controls' widgets, which hold the flags and the children, and
    // reaches a control itself only to ask it.
    void collect(Control_Impl_& widget, const events::Event& event) {
        if (widget.mDisabled || !widget.mVisible)
            return;
        const Kavo::WidgetContainer::WidgetList& children = widget.mWidgets;
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (Control_Impl_* child = as_control_impl(*it))
                collect(*child, event);
        Control& control = widget.owner;
        if (control.accepts_event(event).value())
            accept_queue.push_back({&control, control.vitality_reference()});
    }

    void hide_tooltip_outside(const math::Point2<int>& point) {
        if (shown_tooltip && !shown_tooltip->contains_point(point))
            owner.hide_tooltip();
    }

    void hover(int64_t lparam) {
        // The manager can lose its popup while the tooltip is still held here. Such a tooltip is
        // forgotten, or the check below could return early for one no longer on screen.
        if (shown_tooltip && widget_manager && !widget_manager->mPopupCommandWidget)
            shown_tooltip.reset();
        const math::Point2<int> point = layout_point(lparam);
        if (shown_tooltip && shown_tooltip->contains_point(point))
            return;
        if (std::optional<HoverTooltip> found = owner.hover_tooltip_at(point)) {
            owner.show_tooltip(found->tooltip);
            found->tooltip->set_position(found->position);
        } else {
            owner.hide_tooltip();
        }
    }

    // The control under the point whose tooltip shows there: the deepest one that has a tooltip.
    static Control* tooltip_owner_at(Control& control, const math::Point2<int>& point) {
        // The same point goes down unshifted to every level. A child is reached only through a
        // parent that contains the point, so a part sticking out of its parent shows no tooltip.
        if (!control.is_enabled() || !control.is_visible() || !control.contains_point(point))
            return nullptr;
        const Kavo::WidgetContainer::WidgetList& children = control.impl()->mWidgets;
        // Children go first and the parent is the fallback: over a button without a tooltip in a
        // panel that has one, the panel's shows.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (Control* child = Control::owner_of(*it))
                if (Control* found = tooltip_owner_at(*child, point))
                    return found;
        return control.tooltip() ? &control : nullptr;
    }

    void attach(screens::Screen* screen, bool modal) {
        BasicScreen* basic = basic_screen(screen);
        if (!basic)
            return;
        // The root is asked for only after this call, so a screen may build it there.
        basic->before_attach();
        if (widget_manager && basic->root())
            widget_manager->AddWidget(basic->root()->impl());
        // Removed before it is added, so a screen pushed modally twice counts once; after_attach
        // then already sees the new count.
        forget_modal(screen);
        if (modal)
            modal_screens.push_back(screen);
        basic->after_attach();
    }

    void forget_modal(const screens::Screen* screen) { std::erase(modal_screens, screen); }
};

ScreenSystem::ScreenSystem(Kavo::WidgetManager* widget_manager, ResourceManager* resource_manager)
    : impl_(std::make_unique<Impl>(*this, widget_manager, resource_manager)) {}

ScreenSystem::~ScreenSystem() = default;

Kavo::WidgetManager* ScreenSystem::widget_manager() const { return impl_->widget_manager; }

// True when each visible top-level widget is the screen's root or the silent widget; hidden ones
// do not count. The root itself need not be there, so an empty manager also gives true, while no
// manager gives false.
bool ScreenSystem::shows_alone(const BasicScreen& screen) const {
    const Kavo::WidgetManager* widgets = widget_manager();
    if (widgets == nullptr)
        return false;
    const Kavo::Widget* root = screen.control().impl();
    const Kavo::Widget* silent = silent_widget();
    return std::all_of(widgets->mWidgets.begin(), widgets->mWidgets.end(), [&](const Kavo::Widget* widget) {
        return !widget->mVisible || widget == root || widget == silent;
    });
}
ResourceManager* ScreenSystem::resource_manager() const { return impl_->resource_manager; }
Input& ScreenSystem::input() const { return impl_->input; }
int ScreenSystem::modal_count() const { return int(impl_->modal_screens.size()); }

void ScreenSystem::on_message(uint32_t message, uint64_t wparam, int64_t lparam) {
    impl_->dispatch_message(message, wparam, lparam);
}

// A null tooltip works as a removal: the old popup goes and nothing takes its place.
void ScreenSystem::show_tooltip(std::shared_ptr<Control> tooltip) {
    impl_->shown_tooltip = std::move(tooltip);
    if (Kavo::WidgetManager* manager = impl_->widget_manager) {
        manager->RemovePopupCommandWidget();
        if (impl_->shown_tooltip)
            manager->SetPopupCommandWidget(impl_->shown_tooltip->impl());
    }
}

void ScreenSystem::show_tooltip_at(std::shared_ptr<Control> tooltip, int x, int y) {
    show_tooltip(std::move(tooltip));
    if (Control* shown = impl_->shown_tooltip.get())
        shown->set_position(tooltip_place(*shown, {x, y}));
}

std::optional<ScreenSystem::HoverTooltip> ScreenSystem::hover_tooltip_at(const math::Point2<int>& point) const {
    if (!impl_->widget_manager)
        return std::nullopt;
    const Kavo::WidgetContainer::WidgetList& top_level = impl_->widget_manager->mWidgets;
    for (auto it = top_level.rbegin(); it != top_level.rend(); ++it) {
        Control* control = Control::owner_of(*it);
        if (!control)
            continue;
        if (Control* found = Impl::tooltip_owner_at(*control, point)) {
            std::shared_ptr<Control> tooltip = found->tooltip();
            const math::Point2<int> at = found->absolute_position();
            const math::Dimensions2<int> size = found->dimensions();
            const math::Point2<int> place =
                tooltip_place_clear_of(*tooltip, point, Kavo::Rect(at.x(), at.y(), size.width(), size.height()));
            return HoverTooltip{std::move(tooltip), found, place};
        }
        // Screens under the top-most one never show tooltips.
        if (dynamic_cast<ScreenControl*>(control))
            break;
    }
    return std::nullopt;
}

void ScreenSystem::hide_tooltip() {
    // Without a tooltip held here the manager is left alone, so a popup set by others stays.
    if (!impl_->shown_tooltip)
        return;
    impl_->shown_tooltip.reset();
    if (impl_->widget_manager)
        impl_->widget_manager->RemovePopupCommandWidget();
}

int ScreenSystem::cursor() { return Kavo::gKavoApp ? Kavo::gKavoApp->GetCursor() : 0; }

void ScreenSystem::set_cursor(int number) {
    if (Kavo::gKavoApp && Kavo::gKavoApp->GetCursor() != number)
        Kavo::gKavoApp->SetCursor(number);
}

// Calls must alternate: a second suspend in a row would save the hidden cursor's number, 11, and
// the restore would then keep it hidden. A restore before any suspend sets cursor 0.
void ScreenSystem::suspend_cursor(bool restore) {
    if (restore) {
        set_cursor(impl_->saved_cursor);
        return;
    }
    impl_->saved_cursor = cursor();
    set_cursor(hidden_cursor);
}

void ScreenSystem::switch_screen_mode(bool windowed, bool is_3d) {
    if (Kavo::gKavoApp)
        Kavo::gKavoApp->SwitchScreenMode(windowed, is_3d, false);
}

void ScreenSystem::enable_custom_cursors(bool enabled) {
    if (Kavo::gKavoApp)
        Kavo::gKavoApp->EnableCustomCursors(enabled);
}

bool ScreenSystem::custom_cursors_enabled() const { return Kavo::gKavoApp && Kavo::gKavoApp->mCustomCursorsEnabled; }

bool ScreenSystem::is_3d_supported() const { return Kavo::gKavoApp && Kavo::gKavoApp->Is3DAccelerationSupported(); }

bool ScreenSystem::is_3d_accelerated() const { return Kavo::gKavoApp && Kavo::gKavoApp->Is3DAccelerated(); }

void ScreenSystem::add_screen(screens::Screen* screen) { impl_->attach(screen, false); }

void ScreenSystem::add_modal_screen(screens::Screen* screen) { impl_->attach(screen, true); }

void ScreenSystem::remove_top_screen() {
    impl_->gesture.screen_left();
    BasicScreen* basic = basic_screen(top_screen());
    if (!basic)
        return;
    // The widget leaves first, so after_detach runs with the screen off the manager. The modal
    // entry goes between the two notices: after_detach still counts a modal screen,
    // after_detach_done does not. The screen must live through the first notice, as it is used
    // after it.
    if (impl_->widget_manager && basic->root())
        impl_->widget_manager->RemoveWidget(basic->root()->impl());
    basic->after_detach();
    impl_->forget_modal(basic);
    basic->after_detach_done();
}

// The guard's time moves on by one game step for each call, not by a clock.
void ScreenSystem::update_back_end() { impl_->gesture.advance(game_step_ms(config_dt.value())); }

// The pointer is only compared, never followed, so a screen may call this from its destructor; an
// unlisted one changes nothing.
void ScreenSystem::forget_screen(const BasicScreen* screen) { impl_->forget_modal(screen); }

} // namespace tarvo::vexlo
