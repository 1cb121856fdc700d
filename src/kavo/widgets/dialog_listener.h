#pragma once

namespace Kavo {

// What a dialog reports about its buttons. Not owned by the dialog.
class DialogListener {
public:
    virtual ~DialogListener() = default;
    virtual void DialogButtonPress(int dialogId, int buttonId) {
        (void)dialogId;
        (void)buttonId;
    }
    virtual void DialogButtonDepress(int dialogId, int buttonId) {
        (void)dialogId;
        (void)buttonId;
    }
};

} // namespace Kavo
