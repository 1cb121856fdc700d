#pragma once
// The farm shop panel, laid over the farm field between two days: it lists
// the location's shop entries and opens them.
#include "tarvo/math/point2.h"
#include "tarvo/vexlo/gui/control.h"

namespace tarvo::verdel {

class ShopItem;

class ShopControl : public vexlo::Control {
public:
    ShopControl() = default;
    // Opens the entry at the point: nothing when it handles the press itself
    // or has nothing to buy, else its own control, else the buy dialog.
    virtual void show_item_popup(ShopItem& item, const math::Point2<int>& point);
};

} // namespace tarvo::verdel
