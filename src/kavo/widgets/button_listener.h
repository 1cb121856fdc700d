#pragma once

namespace Kavo {

// What a button widget reports; every call carries the button's id. Not owned by the button.
class ButtonListener {
public:
    virtual ~ButtonListener() = default;
    virtual void ButtonPress(int id, int clickCount) {
        ButtonPress(id);
        (void)clickCount;
    }
    virtual void ButtonPress(int id) { (void)id; }
    // A release over the button while the application has focus: a click.
    virtual void ButtonDepress(int id) { (void)id; }
    // Once per update while the button is held with the mouse over it.
    virtual void ButtonDownTick(int id) { (void)id; }
    virtual void ButtonMouseEnter(int id) { (void)id; }
    virtual void ButtonMouseLeave(int id) { (void)id; }
    // Button coordinates.
    virtual void ButtonMouseMove(int id, int x, int y) {
        (void)id;
        (void)x;
        (void)y;
    }
};

} // namespace Kavo
