#pragma once
// Cursor events handed straight to one button, as the screen system's
// delivery would when the button is the only control.
#include "vexlo/gui/basic_button.h"
#include "vexlo/gui/input.h"

struct ButtonEvents {
    void move(tarvo::vexlo::BasicButton& button, int x, int y) {
        input.set_cursor_position({x, y});
        tarvo::vexlo::PositionEvent event(input, {0, 0});
        button.process_event(event);
    }
    void press(tarvo::vexlo::BasicButton& button) {
        tarvo::vexlo::SelectPressEvent event(input);
        button.process_event(event);
    }
    void release(tarvo::vexlo::BasicButton& button) {
        tarvo::vexlo::SelectReleaseEvent event(input);
        button.process_event(event);
    }

    tarvo::vexlo::Input input;
};
