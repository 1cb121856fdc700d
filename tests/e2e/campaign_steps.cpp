#include "e2e/campaign_steps.h"

#include <string>

#include "e2e/campaign_player.h"
#include "tarvo/vexlo/gui/control.h"
#include "tarvo/vexlo/screens/basic_screen.h"
#include "verdel/model/game.h"
#include "verdel/progress/quest_journal.h"
#include "verdel/screens/comics_screen.h"
#include "verdel/screens/main_menu_screen.h"
#include "verdel/screens/profile_screens.h"
#include "verdel/screens/select_difficult_screen.h"
#include "verdel/screens/tutorial_screen.h"

namespace e2e {

namespace {

using namespace tarvo::verdel;


// Waits until a screen of the type is on top and has come up.
template <class ScreenType>
Step on_screen(const std::string& what) {
    return {"wait for " + what, [](CampaignDriver& driver) {
                return dynamic_cast<ScreenType*>(driver.top_screen()) != nullptr &&
                       driver.top_screen_age() > settle_updates;
            }};
}

// Clicks the shown control of the top screen whose skin path ends so, once there is one.
Step click(const std::string& path_end) {
    return {"click " + path_end, [path_end](CampaignDriver& driver) {
                tarvo::vexlo::Control* control = driver.find_control(path_end);
                if (control == nullptr)
                    return false;
                driver.click(*control);
                return true;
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

std::vector<Step> campaign_steps() {
    return {
        on_screen<NewUserScreen>("the first profile's name"),
        type("Ann"),
        click("root/new_user/ok"),
        on_screen<MainMenuScreen>("the main menu"),
        click("root/main_menu/adventure"),
        on_screen<SelectDifficultScreen>("the difficulty"),
        click("select_difficult_screen/casual"),
        on_screen<ComicsScreen>("the first comics"),
        click("first_comics/ok"),
        play_until("the third town's first quest is taken",
                   [](Game& game) { return game.quest_journal().entries().count("location_3/a_smith") != 0; }),
        close_window(),
    };
}

} // namespace e2e
