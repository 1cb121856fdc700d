#pragma once
// The layout rules (data_set/screen_layout_check.h) held to every screen
// state a program playing the game reaches. A state is what a player tells
// apart at a glance: the screen on top and which balloons, signs, dialogs,
// buttons and labels are shown with their words (not where: a sign that
// only moves is the same state). It is checked once, when it has held still
// for a moment, so the check costs little next to the game's own updates:
// every shown screen at once in drawing order (a balloon of a tip against
// the buttons and signs under it), with the beds, the status panel, the day
// clock and a shown skill notice of the farm's screens, and the flowers,
// prices and status panel of the flower shop. In the flower shop every
// payment is held to the labels shown just before: the money an order or a
// sale pays is what one of them reads. A fault not in the known
// faults' table fails the run with its lines, the screen's description and
// the path of a picture of the frame. Each state is also held to what it must show
// (screen_content_rules.h), and a click on what it draws to reach what drew it
// (click_reach_rules.h).
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "e2e/campaign_driver.h"
#include "e2e/screen_content_rules.h"

namespace tarvo::verdel {
class BouquetsScreen;
class Game;
} // namespace tarvo::verdel

namespace e2e {

class LayoutWatch {
public:
    // The picture of a failing state goes into `shots`, made when first needed.
    explicit LayoutWatch(std::string shots) : shots_(std::move(shots)) {}

    // After every update; false once a fault was met (failure() tells it).
    bool watch(CampaignDriver& driver);

    const std::string& failure() const { return failure_; }
    // Writes the frame as `name`_update_N.png among the shots; says where, or that it could not.
    std::string picture_of(CampaignDriver& driver, const std::string& name);
    int32_t states_checked() const { return int32_t(checked_.size()); }
    // The known faults met, each with how many states showed it.
    const std::map<std::string, int32_t>& known_faults_met() const { return known_met_; }

private:
    void check_state(CampaignDriver& driver, const std::string& screen);
    void watch_payments(CampaignDriver& driver, tarvo::verdel::BouquetsScreen& flowers, const std::string& screen);
    // Faults not in the table fail the run; known ones are counted.
    void report(CampaignDriver& driver, const std::string& screen, const std::vector<std::string>& faults);

    std::string shots_;
    std::set<size_t> checked_;
    size_t last_state_ = 0;
    const void* last_farm_screen_ = nullptr;
    // What the flower shop's labels offered on the last update, and the money held then.
    std::vector<int> offers_;
    int money_ = -1;
    std::map<std::string, int32_t> known_met_;
    // What each state must show, beside what it must not cover.
    ScreenContentRules content_;
    std::string failure_;
};

} // namespace e2e
