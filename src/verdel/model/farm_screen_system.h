#pragma once
// The game's screen system: the GUI layer's, with a cursor control that
// covers the window, sits on top of the widget tree while the custom cursor
// is on and feeds the mouse position to the cursor manager; the system
// cursor is hidden while the mouse is over the window and the custom cursor
// is on.
#include <memory>

#include "vexlo/gui/screen_system.h"

namespace tarvo::verdel {

class CursorCtrl;
class CursorManager;

class FarmScreenSystem : public vexlo::ScreenSystem {
public:
    FarmScreenSystem(Kavo::WidgetManager* widget_manager, vexlo::ResourceManager* resource_manager,
                     CursorManager* cursor_manager);
    ~FarmScreenSystem() override;

    // Whether the cursor control is in the widget tree.
    bool cursor_control_on_top() const;
    vexlo::Control& cursor_control() const;

protected:
    // The cursor control draws nothing: the cursor is drawn over the presented frame.
    const Kavo::Widget* silent_widget() const override;
    void add_screen(screens::Screen* screen) override;
    void add_modal_screen(screens::Screen* screen) override;
    // Shows or hides the system cursor as the mouse enters or leaves the window.
    void update_back_end() override;

private:
    std::unique_ptr<CursorCtrl> cursor_control_;
};

} // namespace tarvo::verdel
