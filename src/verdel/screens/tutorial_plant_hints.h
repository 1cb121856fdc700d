#pragma once
// The balloons of the hints "water" and "flower" have no close button: they
// wait for the player to water or gather the game's tutorial plant, with the
// farm paused beneath them. The plant can change between the step that
// queues the hint and the step that shows it (watered or picked by the
// player meanwhile, gone, or no water left to pour), and a second plant in
// the same step moves the balloon's point off it; such a balloon would
// wait forever, so the hint is dropped unshown instead and comes again with
// the next thirsty plant or grown flower.
#include <string>

namespace tarvo::verdel {

class Farm;
class Game;

// Drops the page's queued plant hints whose action the tutorial plant can no
// longer take, and forgets a tutorial plant that is no longer on the farm.
void drop_unreachable_plant_hints(Game& game, const Farm& farm, const std::string& page);

} // namespace tarvo::verdel
