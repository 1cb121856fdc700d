#pragma once
// The player of the campaign from the first town to the win: one step that
// looks at the screen on top and acts as a player there would. In a town it
// talks to each quest giver once a visit and then goes on to the newest town
// or to the farm shop; in the farm shop it plants its empty beds with what
// the quests ask for and starts the day; on the farm it picks prizes and
// flowers, hits pests and waters thirsty plants until the day ends; every
// message, medal, level and comics page it closes. It only reads the game,
// never changes it, so that the demo replays without it.
#include "e2e/campaign_driver.h"

namespace e2e {

// Done once the win's high scores have been entered and the map is back on top.
Step play_to_the_win();

} // namespace e2e
