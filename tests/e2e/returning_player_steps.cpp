#include "e2e/returning_player_steps.h"

#include <functional>
#include <memory>
#include <string>

#include "e2e/campaign_player.h"
#include "e2e/campaign_steps.h"
#include "vexlo/gui/control.h"
#include "vexlo/screens/basic_screen.h"
#include "verdel/farm/farm.h"
#include "verdel/model/game.h"
#include "verdel/screens/game_menu_screen.h"
#include "verdel/screens/game_screen.h"
#include "verdel/screens/load_game_screen.h"
#include "verdel/screens/main_menu_screen.h"
#include "verdel/screens/message_screen.h"
#include "verdel/screens/new_or_continue_game_screen.h"
#include "verdel/screens/save_game_screen.h"

namespace e2e {

namespace {

using namespace tarvo::verdel;

constexpr int escape_key = 27;
// The next day plays this many updates after it came up: the layout watch looks at its frame meanwhile.
constexpr int32_t next_day_updates = 800;

// The day left, as the player left it.
struct LeftDay {
    int day = -1;
    float time_left = 0;
};

// The farm day on top once it has come up; null otherwise.
GameScreen* day_on_top(CampaignDriver& driver) {
    auto* day = dynamic_cast<GameScreen*>(driver.top_screen());
    return day != nullptr && driver.top_screen_age() > settle_updates ? day : nullptr;
}

// The campaign's player plays on until `reached` holds.
Step play_along_until(const std::string& what, std::function<bool(CampaignDriver&)> reached) {
    return {"play along until " + what,
            [guide = guide_for_the_random_player(), reached](CampaignDriver& driver) mutable {
                if (reached(driver))
                    return true;
                guide.run(driver);
                return false;
            }};
}

std::vector<Step> to_the_adventure(const char* way) {
    return {on_screen<MainMenuScreen>("the main menu"), click("main_menu/adventure"),
            on_screen<NewOrContinueGameScreen>("the choice of a new or continued game"), click(way)};
}

// Into a farm day, until a quarter of it is gone; the day is noted.
std::vector<Step> into_a_farm_day(const std::shared_ptr<LeftDay>& left) {
    std::vector<Step> steps = to_the_adventure("new_or_continue_game/continue_game");
    steps.push_back(play_along_until("a quarter of a farm day is gone", [left](CampaignDriver& driver) {
        GameScreen* day = day_on_top(driver);
        if (day == nullptr || day->farm().day_time_over() || day->farm().time_left() > 0.75f * day->farm().day_length())
            return false;
        left->day = day->farm().game()->day();
        left->time_left = day->farm().time_left();
        return true;
    }));
    return steps;
}

// Esc in the farm day, once it is on top again (the guide closes what covers it: a tip).
Step escape_from_the_day() {
    return play_along_until("Esc is pressed in the farm day", [](CampaignDriver& driver) {
        if (day_on_top(driver) == nullptr)
            return false;
        driver.key(escape_key);
        return true;
    });
}

std::vector<Step> leave_for_the_main_menu() {
    return {escape_from_the_day(), on_screen<GameMenuScreen>("the game menu"), click("root/game_menu/exit"),
            on_screen<MainMenuScreen>("the main menu after the day was left")};
}

// The day left comes back in its middle: the same day, its time as left.
Step the_day_comes_back(const std::shared_ptr<LeftDay>& left) {
    return play_along_until("the day left comes back", [left](CampaignDriver& driver) {
        GameScreen* day = day_on_top(driver);
        if (day == nullptr)
            return false;
        const Farm& farm = day->farm();
        if (farm.game()->day() != left->day || farm.day_time_over() || farm.time_left() > left->time_left)
            return driver.fail("the game came back on day " + std::to_string(farm.game()->day()) + " with " +
                               std::to_string(farm.time_left()) + " of " + std::to_string(farm.day_length()) +
                               " seconds left, where day " + std::to_string(left->day) + " was left with " +
                               std::to_string(left->time_left));
        return true;
    });
}

// The day played to its end, a rest, the farm's shop and the next day, which plays for a while.
std::vector<Step> on_to_the_next_day(const std::shared_ptr<LeftDay>& left) {
    return {play_along_until("the next day has played a while",
                             [left](CampaignDriver& driver) {
                                 GameScreen* day = day_on_top(driver);
                                 return day != nullptr && day->farm().game()->day() == left->day + 1 &&
                                        !day->farm().day_time_over() &&
                                        driver.top_screen_age() > settle_updates + next_day_updates;
                             }),
            {"close the window", [](CampaignDriver& driver) {
                 driver.close_window();
                 return true;
             }}};
}

void append(std::vector<Step>& steps, std::vector<Step> more) {
    steps.insert(steps.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

} // namespace

std::vector<Step> continue_mid_day_steps() {
    const auto left = std::make_shared<LeftDay>();
    std::vector<Step> steps = into_a_farm_day(left);
    append(steps, leave_for_the_main_menu());
    append(steps, to_the_adventure("new_or_continue_game/continue_game"));
    steps.push_back(the_day_comes_back(left));
    append(steps, on_to_the_next_day(left));
    return steps;
}

std::vector<Step> continue_only_steps() {
    std::vector<Step> steps = to_the_adventure("new_or_continue_game/continue_game");
    steps.push_back({"the continued game comes up", [](CampaignDriver& driver) {
                         tarvo::vexlo::BasicScreen* top = driver.top_screen();
                         // A game that could not be read leaves the menu on top, or tells of it.
                         return top != nullptr && dynamic_cast<MainMenuScreen*>(top) == nullptr &&
                                dynamic_cast<NewOrContinueGameScreen*>(top) == nullptr &&
                                dynamic_cast<MessageScreen*>(top) == nullptr && driver.top_screen_age() > settle_updates;
                     }});
    steps.push_back({"close the window", [](CampaignDriver& driver) {
                         driver.close_window();
                         return true;
                     }});
    return steps;
}

std::vector<Step> load_mid_day_steps() {
    const auto left = std::make_shared<LeftDay>();
    std::vector<Step> steps = into_a_farm_day(left);
    append(steps, {escape_from_the_day(),
                   on_screen<GameMenuScreen>("the game menu"),
                   click("root/game_menu/save"),
                   on_screen<SaveGameScreen>("the save list"),
                   click("save_game/slots/slot_0"),
                   // An older game in the slot is written over (yes); the saved message is closed (OK).
                   {"the saved message closed", [](CampaignDriver& driver) {
                        if (dynamic_cast<MessageScreen*>(driver.top_screen()) == nullptr ||
                            driver.top_screen_age() <= settle_updates)
                            return false;
                        tarvo::vexlo::Control* answer = driver.find_control("message_screen/yes");
                        if (answer == nullptr)
                            answer = driver.find_control("message_screen/ok");
                        if (answer == nullptr)
                            return false;
                        driver.click(*answer);
                        return answer->skin_path().ends_with("/ok");
                    }}});
    append(steps, leave_for_the_main_menu());
    append(steps, to_the_adventure("new_or_continue_game/load"));
    append(steps, {on_screen<LoadGameScreen>("the load list"), click("load_game/slots/slot_0")});
    steps.push_back(the_day_comes_back(left));
    append(steps, on_to_the_next_day(left));
    return steps;
}

} // namespace e2e
