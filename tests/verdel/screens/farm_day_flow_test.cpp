// A whole farm day the way the player goes through it: from the world map
// into a town, its farm shop, the start of the day, the day on the game
// screen until its time runs out, the day-end screen, and back into the
// farm shop of the town.
#include <gtest/gtest.h>

#include <memory>

#include "verdel/model/user_options.h"
#include "verdel/screens/continue_day_screen.h"
#include "verdel/screens/game_day_fixture.h"
#include "verdel/screens/game_screen.h"
#include "verdel/screens/global_map_screen.h"
#include "verdel/screens/shop_screen_farm.h"
#include "verdel/screens/town_screen.h"

using namespace tarvo::verdel;

namespace {

const char* const location = "flow_meadow";
constexpr int day_seconds = 3;

struct FarmDayFlow : GameDayFixture {
    FarmDayFlow() {
        app->set_update_step(32);
        start_on(location, day_seconds);
        game().set_first_comics_shown(true);
        game().set_mark(std::string(location) + "_comix");
        game().set_mark("all_quests_done"); // this town has no quests: its message was shown before
        game().tutorials().set_enabled(false);
        add_water(2);
    }
    ~FarmDayFlow() override { map.reset(); }

    // Steps until the top screen is of the kind (at most `limit` steps).
    template <class Screen>
    Screen* step_until_top(int limit = 400) {
        for (int i = 0; i < limit && !top<Screen>(); ++i)
            step();
        settle();
        return top<Screen>();
    }

    std::unique_ptr<GlobalMapScreen> map;
};

} // namespace

TEST_F(FarmDayFlow, TheShopStartsTheDayWhichRunsOutIntoTheDayEndAndBackIntoTheShop) {
    map = std::make_unique<GlobalMapScreen>(*session);
    screens().push_screen(map.get());
    settle();
    map->enter_town(location);
    TownScreen* town = step_until_top<TownScreen>();
    ASSERT_NE(town, nullptr);

    town->on_farm_shop_click();
    ShopScreenFarm* shop = step_until_top<ShopScreenFarm>();
    ASSERT_NE(shop, nullptr);
    const int day = game().day();
    game().set_mark("first_vegetation");
    set_option_game_warnings(false);
    shop->on_start_day_click();

    GameScreen* farm_day = step_until_top<GameScreen>();
    ASSERT_NE(farm_day, nullptr);
    EXPECT_EQ(farm_day, map->game_screen());
    EXPECT_EQ(game().day(), day + 1);
    EXPECT_TRUE(game().current_place().on_farm);
    EXPECT_LT(farm().time_left(), float(day_seconds)) << "the day runs";

    ContinueDayScreen* day_end = step_until_top<ContinueDayScreen>(int(day_seconds * 1000 / 32) + 50);
    ASSERT_NE(day_end, nullptr);
    EXPECT_TRUE(farm_day->day_ended());
    day_end->request_leave();

    // The town takes over again, lets the map release the day and, its quests
    // unchanged, opens the farm shop at once.
    ShopScreenFarm* next_shop = step_until_top<ShopScreenFarm>();
    ASSERT_NE(next_shop, nullptr);
    EXPECT_EQ(map->game_screen(), nullptr);
    EXPECT_FALSE(game().current_place().on_farm);
    set_option_game_warnings(true);
}
