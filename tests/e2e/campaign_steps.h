#pragma once
// The campaign the recorder plays: a new profile, a new casual adventure,
// its first comics, then the player through the quests of the first two
// towns (farm days, flowers sold, water bought and drawn, the flowers handed
// in) until the third town's first quest is taken, and the window closed.
#include <vector>

#include "e2e/campaign_driver.h"

namespace e2e {

std::vector<Step> campaign_steps();
// What may come up anywhere: the tutorial's balloons, closed as they come.
std::vector<Step> campaign_interruptions();

} // namespace e2e
