#pragma once
// The texts a player would read as their keys: the keys `Skin::text` was
// asked for and answered with the key itself, since the start, in the order
// first asked. Each is logged once as a warning; the tests that play the game
// fail on any.
#include <string>
#include <vector>

namespace tarvo::vexlo {

std::vector<std::string> missing_text_keys();

} // namespace tarvo::vexlo
