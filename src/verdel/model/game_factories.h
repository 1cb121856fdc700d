#pragma once
// The factories of the game's classes that object streams make by class name
// (saved games, the farm stream, player files). They are made by one static
// initialiser, in the order of `game_factories`, and go at exit in reverse.
#include <vector>

namespace tarvo {
class AbstractFactory;
}

namespace tarvo::verdel {

// The game's factories in registration order.
const std::vector<const AbstractFactory*>& game_factories();

} // namespace tarvo::verdel
