#pragma once
// A screen's root control: draws the screen's background from the skin and
// gives the screen its drawing and cursor hooks; as the last of its screen's
// controls to see an event it turns an untaken click, Enter and Esc into the
// screen's select, accept and cancel hooks, and on a modal screen it takes
// every event so that the screens below never become takers.
#include <string>

#include "vexlo/gui/control.h"

namespace tarvo::vexlo {

class BasicScreen;

class ScreenControl : public Control {
public:
    // The background is the skin's "background-image" of the path (when it
    // has a path attribute), else its "background" image; a control without
    // a size takes the background's.
    ScreenControl(const std::string& skin_path, BasicScreen& screen);
    // Takes its widget out of the screen system's widget manager.
    ~ScreenControl() override;

    const std::string& skin_path() const { return skin_path_; }
    void set_skin_path(const std::string& skin_path) { skin_path_ = skin_path; }
    BasicScreen& screen() const { return screen_; }
    // Not owned: the skin's image cache or the screen keeps it.
    Kavo::Image* background() const { return background_; }
    void set_background(Kavo::Image* background);
    // True moves the control to the centre of the layout.
    void set_centered(bool centered);

    AcceptResult accepts_event(const events::Event& event) override;
    ProcessResult process_event(const events::Event& event) override;
    void on_draw(Kavo::Graphics& g) override;
    void on_cursor_move(int x, int y) override;

protected:
    screens::Screen* root_of_screen() const override;

private:
    std::string skin_path_;
    BasicScreen& screen_;
    Kavo::Image* background_ = nullptr;
    bool centered_ = false;
};

} // namespace tarvo::vexlo
