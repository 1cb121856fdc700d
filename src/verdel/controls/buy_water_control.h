#pragma once
// The water seller of the farm shop: sells water one unit at a time or
// until the barrels are full, and tells its owner after each purchase.
#include <functional>

#include "tarvo/vexlo/gui/control.h"

namespace tarvo::verdel {

class Game;

class BuyWaterControl : public vexlo::Control {
public:
    BuyWaterControl(Game& game, std::function<void()> on_bought);
    ~BuyWaterControl() override;
};

} // namespace tarvo::verdel
