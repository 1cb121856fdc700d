#pragma once
// Game marks set and removed by day, from the configuration.
namespace tarvo::verdel {

class Game;

class SetMarkByDay {
public:
    // Sets the marks of every "set" entry up to the day, removes those of
    // every "reset" entry up to it, then applies that day's entries again.
    void apply(Game& game, int day);
};

} // namespace tarvo::verdel
