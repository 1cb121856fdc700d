#pragma once
// The player of the campaign from the first town on: one step that
// looks at the screen on top and acts as a player there would. In a town it
// talks to each quest giver once a visit and then goes on to the newest town
// or to the farm shop; in the farm shop it plants its empty beds with what
// the quests ask for and starts the day; on the farm it picks prizes and
// flowers, hits pests and waters thirsty plants until the day ends; every
// message, medal, level and comics page it closes. It only reads the game,
// never changes it, so that the demo replays without it.
#include <functional>
#include <string>

#include "e2e/campaign_driver.h"

namespace tarvo::verdel {
class Game;
}

namespace e2e {

// Plays until `reached` holds while the player stands calmly in a town or on the map.
Step play_until(const std::string& what, std::function<bool(tarvo::verdel::Game&)> reached);

} // namespace e2e
