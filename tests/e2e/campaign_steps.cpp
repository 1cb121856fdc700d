#include "e2e/campaign_steps.h"

#include <cstdio>
#include <string>
#include <typeinfo>

#include "platform/window_messages.h"
#include "tarvo/vexlo/gui/control.h"
#include "tarvo/vexlo/gui/image_push_button.h"
#include "tarvo/vexlo/gui/string_push_button.h"
#include "tarvo/vexlo/screens/basic_screen.h"
#include "verdel/screens/comics_screen.h"
#include "verdel/screens/global_map_screen.h"
#include "verdel/screens/main_menu_screen.h"
#include "verdel/screens/profile_screens.h"
#include "verdel/screens/select_difficult_screen.h"
#include "verdel/screens/quest_dialog_screen.h"
#include "verdel/screens/quest_holder_control.h"
#include "verdel/screens/select_quest_dialog_screen.h"
#include "verdel/screens/town_screen.h"
#include "verdel/screens/tutorial_screen.h"

namespace e2e {

namespace {

using namespace tarvo::verdel;

// Updates a new top screen is left to come up (its fade) before the player acts on it.
constexpr int32_t settle_updates = 80;

// Prints the top screen whenever it changed and settled, for `updates` updates.
Step explore(int32_t updates) {
    return {"explore", [last = static_cast<const void*>(nullptr), start = -1, updates](CampaignDriver& driver) mutable {
                if (start < 0)
                    start = driver.updates();
                if (driver.top_screen() != last && driver.top_screen_age() > settle_updates) {
                    last = driver.top_screen();
                    std::fprintf(stderr, "update %d\n%s", driver.updates(), driver.describe_top_screen().c_str());
                }
                return driver.updates() - start > updates;
            }};
}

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

// Clicks town `number` (from 1) of the world map once the map is on top with that town open.
Step enter_town(int number) {
    return {"enter town " + std::to_string(number), [number](CampaignDriver& driver) {
                auto* map = dynamic_cast<GlobalMapScreen*>(driver.top_screen());
                if (map == nullptr || driver.top_screen_age() < settle_updates)
                    return false;
                tarvo::vexlo::Control& button = *map->towns().at(size_t(number - 1))->button;
                if (!button.is_visible() || !button.is_enabled())
                    return false;
                driver.click(button);
                return true;
            }};
}

// Talks to the giver in the town's spotlight, once its portrait is fully shown.
Step talk_to_spotlit_giver() {
    return {"talk to the spotlit giver", [](CampaignDriver& driver) {
                auto* town = dynamic_cast<TownScreen*>(driver.top_screen());
                if (town == nullptr || driver.top_screen_age() < settle_updates)
                    return false;
                TownScreen::LargeQuestHolderControl* giver = town->large_holder();
                if (giver == nullptr || !giver->fully_shown())
                    return false;
                return driver.click_opaque(*giver, giver->picture()) || driver.fail("the giver's portrait has no opaque pixel");
            }};
}

// Plays the quest dialog on top to its end: the "ok" of a last phrase, else
// the first answer offered, else the next page; each click waits out the
// page's cross-fade. A choice of dialogs takes its first.
Step finish_dialog() {
    return {"finish the quest dialog", [talked = false](CampaignDriver& driver) mutable {
                tarvo::vexlo::BasicScreen* top = driver.top_screen();
                if (dynamic_cast<SelectQuestDialogScreen*>(top) != nullptr) {
                    if (driver.top_screen_age() < settle_updates)
                        return false;
                    if (auto* first = driver.find_shown<tarvo::vexlo::StringPushButton>())
                        driver.click(*first);
                    return false;
                }
                if (dynamic_cast<QuestDialogScreen*>(top) == nullptr)
                    return talked && driver.top_screen_age() > settle_updates;
                if (driver.top_screen_age() < settle_updates)
                    return false;
                tarvo::vexlo::Control* button = driver.find_control("quest_dialog/ok");
                if (button == nullptr)
                    button = driver.find_shown<tarvo::vexlo::StringPushButton>();
                if (button == nullptr)
                    button = driver.find_control("quest_dialog/next");
                if (button == nullptr)
                    return false;
                driver.click(*button);
                driver.wait(settle_updates);
                talked = true;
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
        enter_town(1),
        talk_to_spotlit_giver(),
        finish_dialog(),
        explore(8000),
        close_window(),
    };
}

} // namespace e2e
