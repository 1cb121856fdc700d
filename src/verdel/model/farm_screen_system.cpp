/*
 * Keeps an undrawn control over the window so that mouse positions reach the cursor manager, and
 * decides when the system cursor is hidden. Adding a screen, modal or not, goes to the base class
 * first and then lifts the control above the new screen. Each back-end update chooses the cursor
 * from the custom cursor setting, the mouse position and the visual holders. The control remembers
 * whether it is in the widget tree and whether the system cursor is shown, so the update acts only
 * on a change.
 */
#include "verdel/model/farm_screen_system.h"

#include "kavo/app/kavo_app_base.h"
#include "kavo/widgets/widget_manager.h"
#include "platform/cursor.h"
#include "platform/window.h"
#include "vexlo/gui/control.h"
#include "vexlo/gui/control_impl.h"
#include "vexlo/gui/events.h"
#include "vexlo/properties/visual_holders_manager.h"
#include "verdel/model/cursor_manager.h"

namespace tarvo::verdel {

// Covers the window and hands every mouse position to the cursor manager; it
// never takes an event and is never the widget under the mouse.
class CursorCtrl : public vexlo::Control {
public:
    CursorCtrl(CursorManager* cursor_manager, FarmScreenSystem* screen_system)
        : cursor_manager_(cursor_manager), screen_system_(screen_system) {
        impl()->mWidgetFlagsMod.mRemoveFlags |= Kavo::WIDGET_FLAG_ALLOW_MOUSE;
    }

    vexlo::AcceptResult accepts_event(const vexlo::events::Event& event) override {
        return vexlo::AcceptResult(dynamic_cast<const vexlo::PositionEvent*>(&event) != nullptr);
    }

    vexlo::ProcessResult process_event(const vexlo::events::Event& event) override {
        if (const auto* moved = dynamic_cast<const vexlo::PositionEvent*>(&event))
            cursor_manager_->set_position(moved->position());
        return {};
    }

    // Back on top of the tree while the custom cursor is on; out of it otherwise.
    void bring_to_front() {
        set_position({0, 0});
        set_dimensions({Kavo::gKavoApp ? Kavo::gKavoApp->mWidth : 0, Kavo::gKavoApp ? Kavo::gKavoApp->mHeight : 0});
        // Removing first serves both outcomes: the control is added again above screens that came
        // since, or stays out of the tree when the custom cursor is off.
        remove_widget();
        if (!cursor_manager_->custom_cursor_enabled())
            return;
        if (Kavo::WidgetManager* widgets = screen_system_->widget_manager())
            widgets->AddWidget(impl());
        on_top_ = true;
    }

    void remove_widget() {
        if (Kavo::WidgetManager* widgets = screen_system_->widget_manager())
            widgets->RemoveWidget(impl());
        on_top_ = false;
    }

    // Tells the system to show or hide its cursor, only when that changes.
    void show_system_cursor(bool show) {
        // The platform call steps a display count rather than setting a state, so a second hide in
        // a row would take two shows to undo.
        if (system_cursor_shown_ == show)
            return;
        system_cursor_shown_ = show;
        platform::change_cursor_display_count(show);
    }

    bool system_cursor_shown() const { return system_cursor_shown_; }
    bool on_top() const { return on_top_; }
    CursorManager& cursor_manager() const { return *cursor_manager_; }

private:
    CursorManager* cursor_manager_;
    bool system_cursor_shown_ = true;
    bool on_top_ = false;
    FarmScreenSystem* screen_system_;
};

namespace {

// The mouse in client coordinates of the application's window; false when it cannot be had.
bool mouse_in_client(int& x, int& y) {
    if (Kavo::gKavoApp == nullptr || Kavo::gKavoApp->mMainWindow == nullptr || !platform::global_cursor_position(x, y))
        return false;
    Kavo::gKavoApp->mMainWindow->screen_to_client(x, y);
    return true;
}

} // namespace

FarmScreenSystem::FarmScreenSystem(Kavo::WidgetManager* widget_manager, vexlo::ResourceManager* resource_manager,
                                   CursorManager* cursor_manager)
    : vexlo::ScreenSystem(widget_manager, resource_manager),
      cursor_control_(std::make_unique<CursorCtrl>(cursor_manager, this)) {}

// The control is destroyed after this body and the base class after that, so the widget leaves the
// tree while the control and the base still exist. Otherwise the tree could be left pointing at a
// destroyed widget.
FarmScreenSystem::~FarmScreenSystem() { cursor_control_->remove_widget(); }

bool FarmScreenSystem::cursor_control_on_top() const { return cursor_control_->on_top(); }

vexlo::Control& FarmScreenSystem::cursor_control() const { return *cursor_control_; }

const Kavo::Widget* FarmScreenSystem::silent_widget() const { return cursor_control_->impl(); }

void FarmScreenSystem::add_screen(screens::Screen* screen) {
    vexlo::ScreenSystem::add_screen(screen);
    cursor_control_->bring_to_front();
}

void FarmScreenSystem::add_modal_screen(screens::Screen* screen) {
    vexlo::ScreenSystem::add_modal_screen(screen);
    cursor_control_->bring_to_front();
}

void FarmScreenSystem::update_back_end() {
    vexlo::ScreenSystem::update_back_end();
    CursorCtrl& control = *cursor_control_;
    // Handled before the mouse is looked at, so the system cursor comes back even when no mouse
    // position can be had.
    if (!control.cursor_manager().custom_cursor_enabled()) {
        control.show_system_cursor(true);
        return;
    }
    int x = 0;
    int y = 0;
    // Without a position the cursor stays as the last update left it.
    if (!mouse_in_client(x, y))
        return;
    // mouse_in_client returned true, so the application and its window are both non-null here.
    const platform::Window& window = *Kavo::gKavoApp->mMainWindow;
    // Both edges of the client rectangle count as inside.
    const bool inside = x >= 0 && x <= window.client_width() && y >= 0 && y <= window.client_height();
    if (!inside || vexlo::visual_holders_active()) {
        control.show_system_cursor(true);
        return;
    }
    control.show_system_cursor(false);
    // The control can be out of the tree here when the custom cursor was off as the last screen
    // was added and has been turned on since.
    if (!control.on_top())
        control.bring_to_front();
}

} // namespace tarvo::verdel
