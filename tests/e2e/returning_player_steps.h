#pragma once
// The roads of a player who left a farm day and comes back to it, from the main menu of a kept
// profile whose adventure goes on: Adventure, Continue, then the campaign's player (as the random
// player's guide) into a farm day. A quarter of that day gone, the player leaves it for the main
// menu, which saves the game in the day, and comes back to it: by Continue, or by Load of a slot
// the day was saved to first. The day must come back as it was left; the player plays it to its
// end, rests and starts the next day, which must come up and play for a while. The screens on the
// way are held to the layout watch's rules, what each must show among them.
#include <vector>

#include "e2e/campaign_driver.h"

namespace e2e {

std::vector<Step> continue_mid_day_steps();
// Adventure and Continue from the main menu, until the game continued has come up: how a check
// finds that a player's kept game is there and reads.
std::vector<Step> continue_only_steps();
std::vector<Step> load_mid_day_steps();

} // namespace e2e
