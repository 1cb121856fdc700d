// Plain stand-in bodies until the water seller is built.
#include "verdel/controls/buy_water_control.h"

namespace tarvo::verdel {

// Stand-in: an empty control that sells nothing.
BuyWaterControl::BuyWaterControl(Game&, std::function<void()>) {}

BuyWaterControl::~BuyWaterControl() = default;

} // namespace tarvo::verdel
