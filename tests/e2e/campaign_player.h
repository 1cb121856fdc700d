#pragma once
// The player of the campaign from the first town on: one step that
// looks at the screen on top and acts as a player there would. In a town it
// talks to each quest giver once a visit and then goes on to the newest town
// or to the farm shop. In the farm shop it sells the flowers no quest asks for
// in the flower shop (taking the bouquet lesson on the first farm), buys the
// well, then a bigger barrel and crate while the money keeps enough for the
// day, fills the barrels, sells a plant no quest asks for when an asked plant
// has no bed and none is empty, plants its empty beds with what the quests ask
// for (each asked plant in as many beds as the others; without a well only as
// many as the barrels' water gives two pours each) and starts the day. On the
// farm it picks prizes and asked flowers, hits pests, draws the well's water
// and waters thirsty plants, which grows bells and roses a grade with every
// few pours, until the day ends; every message, medal, level and comics page
// it closes. It only reads the game, never changes it, so that the demo
// replays without it.
#include <functional>
#include <string>

#include "e2e/campaign_driver.h"

namespace tarvo::verdel {
class Game;
}

namespace e2e {

// Plays until `reached` holds, asked on every screen but the farm day once it has come up.
Step play_until(const std::string& what, std::function<bool(tarvo::verdel::Game&)> reached);
// The new player: in towns and shops as above, on the field only what the tips have asked so far
// (a flower picked, a thirsty plant watered, pests hit, a prize picked,
// the well drawn), each balloon closed by doing what it asks; fails on a balloon that stays up,
// and at the first day's end when no plant is left.
Step play_first_day_by_the_tips();
// The campaign's player as the random player's guide: asked once for each input the random
// player leaves to it, it plays on for good and fails nothing.
Step guide_for_the_random_player();
// A player who knows the game, with the tips off: the campaign's player's first day; fails at its
// end when no plant is left.
Step play_first_day_without_tips();

} // namespace e2e
