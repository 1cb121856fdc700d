/*
 * Builds the lists of steps that CampaignDriver runs to play the game. A step pairs a name with a
 * function that answers true once its work is done and false to be asked again, so waiting is just
 * answering false. The three lists that play share one opening, new_casual_adventure, then add a
 * step of the campaign's player and the way out. Steps that send keys or close the window do not
 * wait, so the step before them has to leave the right screen on top.
 */
#include "e2e/campaign_steps.h"

#include <string>

#include "e2e/campaign_player.h"
#include "vexlo/gui/control.h"
#include "vexlo/screens/basic_screen.h"
#include "verdel/model/game.h"
#include "verdel/screens/comics_screen.h"
#include "verdel/screens/gain_medal_screen.h"
#include "verdel/screens/game_menu_screen.h"
#include "verdel/screens/global_map_screen.h"
#include "verdel/screens/high_scores_screen.h"
#include "verdel/screens/main_menu_screen.h"
#include "verdel/screens/message_screen.h"
#include "verdel/screens/profile_screens.h"
#include "verdel/screens/select_difficult_screen.h"
#include "verdel/screens/tutorial_screen.h"

namespace e2e {

Step click(const std::string& path_end) {
    // The path is captured by value, since the step runs after this call has returned.
    return {"click " + path_end, [path_end](CampaignDriver& driver) {
                tarvo::vexlo::Control* control = driver.find_control(path_end);
                // A control that is not there yet is no failure: the step answers false and looks
                // again later.
                if (control == nullptr)
                    return false;
                driver.click(*control);
                return true;
            }};
}

namespace {

using namespace tarvo::verdel;

// Done at once whatever screen is on top: the Esc in campaign_steps relies on
// close_medals_until_the_map having waited for the map.
Step press(const std::string& what, int virtual_key) {
    return {"press " + what, [virtual_key](CampaignDriver& driver) {
                driver.key(virtual_key);
                return true;
            }};
}

// Closes each gained medal's screen as it comes up, until the map stands on top again.
Step close_medals_until_the_map() {
    return {"close the gained medals", [](CampaignDriver& driver) {
                // The age is tested before the kind of screen, so a map seen for a moment between
                // two medals does not end the step.
                if (driver.top_screen_age() <= settle_updates)
                    return false;
                if (dynamic_cast<GlobalMapScreen*>(driver.top_screen()) != nullptr)
                    return true;
                // The click still answers false: another medal may follow, and the step ends when
                // the map itself has settled on top.
                if (dynamic_cast<GainMedalScreen*>(driver.top_screen()) != nullptr)
                    if (tarvo::vexlo::Control* back = driver.find_control("/back"))
                        driver.click(*back);
                return false;
            }};
}

Step type(const std::string& text) {
    return {"type " + text, [text](CampaignDriver& driver) {
                driver.type(text);
                return true;
            }};
}

Step close_window() {
    return {"close the window", [](CampaignDriver& driver) {
                driver.close_window();
                return true;
            }};
}

} // namespace

std::vector<Step> campaign_interruptions() {
    return {{"close the tutorial's balloon", [](CampaignDriver& driver) {
                 // An age of exactly settle_updates is enough here, while on_screen asks for more
                 // than that.
                 if (dynamic_cast<TutorialScreen*>(driver.top_screen()) == nullptr ||
                     driver.top_screen_age() < settle_updates)
                     return false;
                 tarvo::vexlo::Control* close = driver.find_control("tutorial/close_button");
                 if (close == nullptr)
                     return false;
                 driver.click(*close);
                 return true;
             }}};
}

namespace {

// A new profile, a new casual adventure and its first comics; the tips stay on unless told.
std::vector<Step> new_casual_adventure(bool tips = true) {
    std::vector<Step> steps = {
        on_screen<NewUserScreen>("the first profile's name"),
        type("Ann"),
        click("root/new_user/ok"),
        on_screen<MainMenuScreen>("the main menu"),
        click("root/main_menu/adventure"),
        on_screen<SelectDifficultScreen>("the difficulty"),
    };
    // A new player's box is ticked: one click clears it.
    if (!tips)
        steps.push_back(click("root/checkbox"));
    // These come after the optional checkbox click, because choosing the difficulty leads on to
    // the comics and away from the screen with the box.
    steps.insert(steps.end(), {
                                  click("select_difficult_screen/casual"),
                                  on_screen<ComicsScreen>("the first comics"),
                                  click("first_comics/ok"),
                              });
    return steps;
}

} // namespace

std::vector<Step> new_player_steps() {
    std::vector<Step> steps = new_casual_adventure();
    steps.push_back(play_first_day_by_the_tips());
    steps.push_back(close_window());
    return steps;
}

std::vector<Step> first_day_without_tips_steps() {
    std::vector<Step> steps = new_casual_adventure(false);
    steps.push_back(play_first_day_without_tips());
    steps.push_back(close_window());
    return steps;
}

std::vector<Step> campaign_steps() {
    std::vector<Step> steps = new_casual_adventure();
    // A wait for the right screen stands before each ok click, so the click is not tried while the
    // screen before it is still on top.
    std::vector<Step> rest = {
        play_until("the game is won", [](Game& game) { return game.has_mark("win"); }),
        on_screen<ComicsScreen>("the win comics"),
        click("comics/ok"),
        on_screen<HighScoresScreen>("the high scores"),
        click("root/highscores/ok"),
        on_screen<MessageScreen>("the final message"),
        click("root/message_screen/ok"),
        close_medals_until_the_map(),
        press("Esc for the game menu", 27),
        on_screen<GameMenuScreen>("the game menu"),
        click("root/game_menu/exit"),
        on_screen<MainMenuScreen>("the main menu after the win"),
        close_window(),
    };
    steps.insert(steps.end(), rest.begin(), rest.end());
    return steps;
}

} // namespace e2e
