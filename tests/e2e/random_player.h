#pragma once
// The random player: from a seed, one input after the other. Most go the way
// the campaign's player would go (through the menus to a new or continued
// adventure on either difficulty, the towns' givers, the farm's shop, its
// days and the flower shop), so that a run spends most of its time where the
// game is played; the others are chosen by chance and weighted toward what
// the screen on top shows: a click on one of its controls, a click anywhere
// in the window, Esc, Enter, typed letters, a wait, a drag, a move of the
// mouse, and on the farm's screens a bed, a plant, a pest, the well, a
// flower dragged onto an order. Its steps run in a CampaignDriver, so every input goes
// through the window's normal input path and into the demo. Between the
// inputs it watches for what no player may meet: a text shown as its key, a
// message box, and a trap, a top screen that a long stretch of input outside
// a farm day has not changed.
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "e2e/campaign_driver.h"
#include "platform/message_box.h"

namespace e2e {

class RandomPlayer {
public:
    // Inputs on one top screen outside a farm day, and updates, before it counts as a trap.
    static constexpr int32_t trap_inputs = 400;
    static constexpr int32_t trap_updates = 40000;

    // Message boxes count from those `boxes` records on.
    RandomPlayer(uint32_t seed, int32_t inputs, const platform::MessageBoxRecorder& boxes);

    // `inputs` steps, each one input chosen on the screen on top when it is due.
    std::vector<Step> steps();
    // After every update: notes the screen on top; false with the reason in `failure`
    // when the run met a fault (a trap only while the player acts).
    bool watch(CampaignDriver& driver, bool acting);

    int32_t inputs_sent() const { return inputs_sent_; }
    // Updates watched, and those among them spent in a farm day, the farm's shop or the flower shop.
    int32_t updates_watched() const { return updates_watched_; }
    int32_t farm_updates() const { return farm_updates_; }
    const std::set<std::string>& screens_reached() const { return screens_; }
    const std::string& failure() const { return failure_; }

private:
    void act(CampaignDriver& driver);
    // An input the guide would give: the menus' ways into the adventure, else the campaign's player's.
    void follow_the_guide(CampaignDriver& driver);
    bool go_through_the_menus(CampaignDriver& driver);
    // An input that plays the farm's screen on top; false when the top is no farm screen or
    // chance leaves it to the other inputs.
    bool play_the_farm(CampaignDriver& driver);
    bool tend_the_field(CampaignDriver& driver);
    void click_control(CampaignDriver& driver);
    void type_letters(CampaignDriver& driver);
    // A point of the window, or of a shown control of the top screen.
    void random_point(CampaignDriver& driver, int& x, int& y);
    int uniform(int low, int high);

    std::mt19937 random_;
    Step guide_;
    int32_t inputs_;
    int32_t inputs_sent_ = 0;
    int32_t updates_watched_ = 0;
    int32_t farm_updates_ = 0;
    std::set<std::string> screens_;
    const void* top_ = nullptr;
    int32_t inputs_on_top_ = 0;
    int32_t top_since_ = 0;
    const platform::MessageBoxRecorder& boxes_;
    std::string failure_;
};

} // namespace e2e
