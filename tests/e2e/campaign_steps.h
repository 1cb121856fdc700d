#pragma once
// The campaign the recorder plays: a new profile, a new casual adventure,
// its first comics, then the player through the quests of all five towns
// (farm days, flowers sold, water bought and drawn, wells and barrels bought,
// flowers grown to the grades asked and handed in) until the game is won; then
// the win's comics, the high scores, the final message and the medals, the
// game menu's way back to the main menu, and the window closed.
#include <string>
#include <vector>

#include "e2e/campaign_driver.h"

namespace e2e {

std::vector<Step> campaign_steps();
// The new player's first hour: a new profile and casual adventure with the default options (tips
// on), then only what the tips ask, through the first farm day to its end, which must leave plants.
std::vector<Step> new_player_steps();
// The same start with the tips turned off on the difficulty screen, then the campaign's player
// through the first farm day, which must leave plants.
std::vector<Step> first_day_without_tips_steps();
// What may come up anywhere: the tutorial's balloons, closed as they come.
std::vector<Step> campaign_interruptions();

// Waits until a screen of the type is on top and has come up.
template <class ScreenType>
Step on_screen(const std::string& what) {
    return {"wait for " + what, [](CampaignDriver& driver) {
                return dynamic_cast<ScreenType*>(driver.top_screen()) != nullptr &&
                       driver.top_screen_age() > settle_updates;
            }};
}
// Clicks the shown control of the top screen whose skin path ends so, once there is one.
Step click(const std::string& path_end);

} // namespace e2e
