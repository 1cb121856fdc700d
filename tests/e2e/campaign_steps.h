#pragma once
// The campaign the recorder plays: new profile, new game, difficulty, the
// world map, the towns with their quest dialogs, the farm shop.
#include <vector>

#include "e2e/campaign_driver.h"

namespace e2e {

std::vector<Step> campaign_steps();
// What may come up anywhere: the tutorial's balloons, closed as they come.
std::vector<Step> campaign_interruptions();

} // namespace e2e
