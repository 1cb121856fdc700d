#pragma once
// The base of the controls a shop entry opens as its own popup on the farm
// shop panel: it asks the panel to close the popup through a close handler.
#include <functional>

#include "vexlo/gui/control.h"

namespace tarvo::verdel {

class ShopItemOnClickControl : public vexlo::Control {
public:
    ShopItemOnClickControl();
    ~ShopItemOnClickControl() override;

    // The panel sets it right after the entry hands the control over.
    void set_close_handler(std::function<void()> handler);
    // Calls the close handler; nothing without one.
    void close();

private:
    std::function<void()> close_handler_;
};

} // namespace tarvo::verdel
