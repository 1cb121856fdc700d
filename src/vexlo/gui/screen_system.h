#pragma once
// The GUI layer's screen system: the screen stack's back end over the
// framework's widget tree and the input side of the layer. Pushed screens'
// root controls join the widget manager; window messages become input
// events, delivered to the controls in two phases (every eligible control is
// asked whether it accepts, then the accepting ones process the event in
// order and the first yes becomes the taker); a hovering cursor shows the
// tooltip of the control under it, beside that control. The clicks of a
// gesture that closed a screen do not reach the screens it uncovered. Main
// thread only.
#include <cstdint>
#include <memory>
#include <optional>

#include "tarvo/math/point2.h"

#include "vexlo/screens/screen_system.h"

namespace Kavo {
class WidgetManager;
class Widget;
}

namespace tarvo::vexlo {

class BasicScreen;
class Control;
class Input;
class ResourceManager;

// The application's width, else the skin's layout width.
int application_width();

class ScreenSystem : public screens::ScreenSystem {
public:
    ScreenSystem(Kavo::WidgetManager* widget_manager, ResourceManager* resource_manager);
    ~ScreenSystem() override;

    Kavo::WidgetManager* widget_manager() const;
    ResourceManager* resource_manager() const;
    Input& input() const;
    // Modal screens attached now; never below 0.
    int modal_count() const;
    // Whether the screen is all the frame drawn now shows: every shown top-level widget is its own
    // or one that draws nothing.
    bool shows_alone(const BasicScreen& screen) const;

    // One window message (its Windows number and parameters). Dropped whole
    // while a screen request is queued.
    virtual void on_message(uint32_t message, uint64_t wparam, int64_t lparam);

    void show_tooltip(std::shared_ptr<Control> tooltip);
    // Centred above the point, kept inside the application's width and below
    // its top, then moved back by a tooltip's offset.
    void show_tooltip_at(std::shared_ptr<Control> tooltip, int x, int y);
    void hide_tooltip();

    // What a pointer resting at the point shows, without showing it: the
    // tooltip of the control under it on the top screen, that control, and
    // the place the tooltip takes there, clear of the control (tooltip_place.h).
    struct HoverTooltip {
        std::shared_ptr<Control> tooltip;
        Control* owner = nullptr;
        math::Point2<int> position;
    };
    std::optional<HoverTooltip> hover_tooltip_at(const math::Point2<int>& point) const;

    // The application's cursor and screen mode; without an application the
    // cursor reads 0 and the setters do nothing. A cursor number already
    // shown is not set again. Controls outside any screen use these too.
    static int cursor();
    static void set_cursor(int number);
    // false: remembers the cursor and shows none (number 11); true: puts it back.
    void suspend_cursor(bool restore);
    void switch_screen_mode(bool windowed, bool is_3d);
    void enable_custom_cursors(bool enabled);
    bool custom_cursors_enabled() const;
    bool is_3d_supported() const;
    bool is_3d_accelerated() const;

protected:
    // A top-level widget of the system's own that draws nothing, if it has one.
    virtual const Kavo::Widget* silent_widget() const { return nullptr; }
    void add_screen(screens::Screen* screen) override;
    void add_modal_screen(screens::Screen* screen) override;
    // A screen that leaves ends the gesture that closed it: see GestureGuard.
    void remove_top_screen() override;
    // The gesture guard's clock moves on by one game step.
    void update_back_end() override;

private:
    friend class BasicScreen;
    // A screen being destroyed leaves the modal count.
    void forget_screen(const BasicScreen* screen);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tarvo::vexlo
