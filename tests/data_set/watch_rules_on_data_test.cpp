// The layout watch's rules of what a screen shows and where its clicks land, held to screens built
// on the data set: a black, empty screen over another shows nothing, where the pause's words are
// something; a click at the middle of each shop sign, bed, level-up row and skill picture reaches
// what drew it, on every farm's shop as the player meets it and on the level-up page that opens by
// itself.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data_set/game_screens_fixture.h"
#include "e2e/click_reach_rules.h"
#include "e2e/screen_content_rules.h"
#include "kavo/sound/music_interface.h"
#include "verdel/controls/level_up_control.h"
#include "verdel/controls/shop_control.h"
#include "verdel/farm/farm.h"
#include "verdel/items/ridges_shop_item.h"
#include "verdel/screens/level_up_screen.h"
#include "verdel/screens/pause_screen.h"
#include "verdel/screens/shop_screen_farm.h"

namespace verdel = tarvo::verdel;
namespace vexlo = tarvo::vexlo;

namespace {

// Takes the input and draws nothing.
class BlankInputHandler : public vexlo::Control {
public:
    explicit BlankInputHandler(vexlo::Control& parent) : Control(parent, "") { set_dimensions({800, 600}); }
};

// A screen left black and empty over the one under it: its input handler, and black over the window.
class BlackScreen : public vexlo::BasicScreen {
public:
    explicit BlackScreen(verdel::App& app) : BasicScreen(app.farm_screen_system(), ""), handler_(control()) {
        control().set_dimensions({800, 600});
    }

protected:
    void on_draw(Kavo::Graphics& g) override {
        g.SetColor(Kavo::Color(0, 0, 0));
        g.FillRect(0, 0, 800, 600);
    }

private:
    BlankInputHandler handler_;
};

class WatchRules : public GameScreensFixture {
protected:
    WatchRules() : game(start_game()) { app->mMusicInterface = std::make_unique<Kavo::MusicInterface>(); }

    std::vector<std::string> nothing_shown(vexlo::BasicScreen& top, const std::string& name) {
        std::vector<std::string> found;
        for (const std::string& fault : content.missing(*app, top, name))
            if (fault.find("shows nothing but its input handler") != std::string::npos)
                found.push_back(fault);
        return found;
    }

    verdel::Game& game;
    e2e::ScreenContentRules content;
};

} // namespace

TEST_F(WatchRules, ABlackEmptyScreenOverAnotherShowsNothingThePausesWordsShowSomething) {
    push_backdrop();
    BlackScreen black(*app);
    screens().push_screen(&black);
    steps(4);
    EXPECT_EQ(nothing_shown(black, "BlackScreen").size(), 1u) << "a black screen hiding the one under it";
    screens().pop_screen();
    steps(2);
    verdel::PauseScreen pause(*app);
    screens().push_modal_screen(&pause);
    steps(20);
    for (const std::string& fault : nothing_shown(pause, "PauseScreen"))
        ADD_FAILURE() << fault;
}

// Every farm's shop as the player meets it on a later day: beds planted and free, a bed for sale,
// money for some signs and not others. Each sign, the seeds' Buy sign above all, takes a click at
// the middle of where it is drawn, as does each bed.
TEST_F(WatchRules, OnEveryFarmsShopAClickOnASignOrABedReachesIt) {
    for (const char* mark : {"first_vegetation", "shop_well", "shop_barrel", "shop_box", "shop_vegetation", "shop_ridges"})
        game.set_mark(mark);
    game.tutorials().set_enabled(false);
    for (const char* location : {"location_1", "location_2", "location_3", "location_4", "location_5"}) {
        for (const int planted : {0, 1, 2}) {
            const std::string name = std::string(location) + ", " + std::to_string(planted) + " beds planted";
            SCOPED_TRACE(name);
            game.set_location(location);
            game.enter_town();
            game.set_money(31);
            // One more bed planted each time round.
            if (planted > 0)
                ASSERT_TRUE(plant_on_farm(game, "romashka"));
            push_backdrop();
            verdel::ShopScreenFarm shop(*session, [] {});
            screens().push_screen(&shop);
            steps(40);
            // The pointer passes over every bed, as the player's does on the way to a sign.
            for (const auto& node : shop.shop_panel().ridges_item()->nodes()) {
                const auto at = shop.shop_panel().absolute_position();
                move_mouse(at.x() + node->hot_spot().x(), at.y() + node->hot_spot().y());
                steps(2);
            }
            move_mouse(799, 599);
            steps(20);
            for (const std::string& fault : e2e::unreached_clicks(*app, name))
                ADD_FAILURE() << fault;
            screens().pop_all_screens();
            screens().update();
        }
    }
}

// The level-up page that opens by itself: once it takes clicks, each skill's row and its round
// picture take a click at their middles.
TEST_F(WatchRules, OnTheLevelUpPageAClickOnARowOrItsPictureReachesTheRow) {
    push_backdrop();
    verdel::LevelUpScreen level_up(*session, false);
    screens().push_modal_screen(&level_up);
    for (int i = 0; i < 200 && !level_up.takes_clicks(); ++i)
        step();
    ASSERT_TRUE(level_up.takes_clicks());
    ASSERT_FALSE(level_up.level_up_control().icons().empty());
    for (const std::string& fault : e2e::unreached_clicks(*app, "LevelUpScreen"))
        ADD_FAILURE() << fault;
}
