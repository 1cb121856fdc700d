#pragma once
// A screen's root control in miniature: it answers its screen, as the
// screens' real root control does, so controls below it can ask whether
// they are on the top screen. ShownScreen puts one on a stack of its own.
#include "vexlo/gui/control.h"
#include "vexlo/screens/screen_system.h"

class TestRootControl : public tarvo::vexlo::Control {
public:
    explicit TestRootControl(tarvo::screens::Screen& screen) : screen_(screen) {}

protected:
    tarvo::screens::Screen* root_of_screen() const override { return &screen_; }

private:
    tarvo::screens::Screen& screen_;
};

struct ShownScreen {
    tarvo::screens::ScreenSystem system;
    tarvo::screens::Screen screen{system};
    TestRootControl root{screen};

    // Pushes the screen and runs the step that shows it.
    void show() {
        system.push_screen(&screen);
        system.update();
    }
};
