// The world map: the story around the towns (comics, the win and its high
// scores and medals), its balloons, its buttons, and resuming a game.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "vexlo/gui/image_push_button.h"
#include "vexlo/gui/tooltip.h"
#include "verdel/model/high_score_table.h"
#include "verdel/screens/comics_screen.h"
#include "verdel/screens/gain_medal_screen.h"
#include "verdel/screens/game_menu_screen.h"
#include "verdel/screens/game_screen.h"
#include "verdel/screens/global_map_screen.h"
#include "verdel/screens/high_scores_screen.h"
#include "verdel/screens/message_screen.h"
#include "verdel/screens/shop_screen_farm.h"
#include "verdel/screens/world_fixture.h"

using namespace tarvo::verdel;
using tarvo::math::Point2;

namespace {

// Drives the world map with simulated clicks, keys and steps, then checks which screen ends on top
// and what the game and the profile recorded. The constructor lays out five towns and five farms,
// so the tests can work out click points and balloon places by arithmetic. A test sets marks,
// enabled towns, the current place or queued medals before show_map(), because the map acts on
// them when it is shown. From there control moves by closing the top screen and stepping, which
// brings the screen below back. The fixture owns the map while the screen stack gets a raw
// pointer, so a second map in one test needs close_all() first.
struct WorldMap : WorldFixture {
    WorldMap() {
        add_picture("data/game/global_map/global_map_back", 800, 600, 0xFF3060A0u);
        // Town n has its left edge at n * 130 and measures 100 by 80: town 1 covers x 130 to 230
        // and y 380 to 460, town 5 starts at 650. The stride of 130 keeps neighbours from
        // overlapping, so a click meets one town at most.
        for (int n = 1; n <= 5; ++n) {
            const std::string town = "root/global_map/town_" + std::to_string(n);
            managers.set_common(town, "position", std::to_string(n * 130) + "; 380");
            for (const char* state : {"normal", "active", "selected", "disabled"}) {
                const std::string picture = "town_" + std::to_string(n) + "_" + state;
                managers.set_common(town, std::string(state) + "_image", picture);
                add_picture("data/game/global_map/" + picture, 100, 80, 0xFFA04040u);
            }
            // Farm positions go into the language properties, while the town positions above go
            // into the common ones. At y 500 the farms lie below the towns' bottom edge of 460.
            InMemoryPropertyManagers::set(managers.language(), "root/global_map/farm_" + std::to_string(n),
                                          "position", std::to_string(n * 130) + "; 500");
        }
    }

    // As after the first showing of the map.
    void skip_first_comics() {
        game().set_first_comics_shown(true);
        game().set_mark("location_1_comix");
    }
    GlobalMapScreen& show_map() {
        // The new map is built before the assignment destroys the one held so far, so an earlier
        // map must already be off the screen stack.
        map = std::make_unique<GlobalMapScreen>(*session);
        screens().push_screen(map.get());
        steps(10); // the fade-in
        return *map;
    }
    void close_comics() {
        // A failed ASSERT returns from this helper alone; the calling test runs on.
        ASSERT_NE(top<ComicsScreen>(), nullptr);
        top<ComicsScreen>()->close();
        step();
    }
    // Aims at the town's middle, half of 100 across and half of 80 down: town 2 gets its click at
    // (310, 420).
    void click_town(int n) { click(n * 130 + 50, 420); }
    // The height of the town's name, shown over the town under the pointer.
    static int hover_label_height(GlobalMapScreen& world, size_t town) {
        // The qualified name calls Control's own tooltip(), whatever a derived button class
        // declares under that name. Without a label the height is 0, and the balloon checks then
        // compare with the town's top edge alone.
        const auto label = world.towns()[town]->button->tarvo::vexlo::Control::tooltip();
        return label ? label->dimensions().height() : 0;
    }
    void back_to_map() {
        ASSERT_NE(top<TownScreen>(), nullptr);
        top<TownScreen>()->to_global_map();
        step();
    }
    // Takes every screen down without the map acting on being shown again.
    void close_all() {
        // The pending load has to stand through both the pop and the step, since that is when the
        // map could be shown again. It goes back to -1 before the next map is made, and the map is
        // destroyed last, once the stack has let go of it.
        session->set_pending_load(0);
        screens().pop_all_screens();
        step();
        session->set_pending_load(-1);
        map.reset();
    }
    // The name must be in the profile's list, because the result of the search is dereferenced
    // directly.
    int medal_level(const std::string& name) { return find_medal(session->user()->medals(), name)->level(); }
    // Drains the queue in the order the medals come out, so a second call returns an empty list.
    std::vector<std::string> gained_medals() {
        std::vector<std::string> names;
        while (game().has_gained_medal())
            names.push_back(game().pop_gained_medal());
        return names;
    }
    // The table of the game's mode and difficulty with `better` entries ahead of any of this game.
    void high_scores_with(int better, int round) {
        // The round number gives each round its own file name, such as scores_1.hs and
        // scores_2.hs, so one round does not load what another may have stored.
        HighScoreTable& table = high_score_table(high_score_table_name(game()));
        table.load_from(environment.dir / ("scores_" + std::to_string(round) + ".hs"), "none");
        for (int i = 0; i < better; ++i)
            table.insert({"Best", 0, 1000000, false});
    }

    std::unique_ptr<GlobalMapScreen> map;
};

TEST_F(WorldMap, ANewGameOpensWithItsComicsThenTheFirstTownBalloonAndEachTownsComicsOnItsFirstVisit) {
    game().tutorials().set_enabled(true);
    session->user()->add_shown_hint("town_talker");
    GlobalMapScreen& world = show_map();
    ASSERT_NE(top<ComicsScreen>(), nullptr);
    EXPECT_TRUE(game().first_comics_shown());
    EXPECT_TRUE(game().has_mark("location_1_comix"));
    // The balloon waits while the comics cover the map; it appears once closing them brings the
    // map back on top.
    EXPECT_EQ(world.first_town_balloon(), nullptr);
    EXPECT_EQ(world.control().dimensions(), tarvo::math::Dimensions2<int>(800, 600)) << "the background's size";

    close_comics();
    EXPECT_EQ(screens().top_screen(), &world);
    tarvo::vexlo::Tooltip* balloon = world.first_town_balloon();
    ASSERT_NE(balloon, nullptr);
    // Its tail over the middle of town 1 (130 + 100 / 2), the balloon above the town's top edge (380)
    // and above the town's name, which shows there under the pointer.
    EXPECT_EQ(balloon->position().x() + balloon->dimensions().width() - 20, 180);
    EXPECT_LE(balloon->position().y() + balloon->dimensions().height(), 380 - hover_label_height(world, 0u));
    // The hint is recorded in the profile, not in the game, which is what keeps the balloon away
    // on the later returns to the map.
    EXPECT_TRUE(session->user()->has_shown_hint("first_town"));

    click_town(1);
    step();
    EXPECT_NE(top<TownScreen>(), nullptr) << "town 1 has no comics of its own";
    EXPECT_EQ(world.first_town_balloon(), nullptr) << "gone with the map's hiding";
    // Enabled while the map is hidden behind the town, so the next click also proves that the map
    // refreshes its buttons when it is shown again.
    game().enable_town("location_2");
    back_to_map();
    EXPECT_EQ(world.first_town_balloon(), nullptr) << "once per profile";

    click_town(2);
    step();
    ASSERT_NE(top<ComicsScreen>(), nullptr);
    EXPECT_TRUE(game().has_mark("location_2_comix"));
    close_comics();
    EXPECT_NE(top<TownScreen>(), nullptr) << "the comics lay over the town";
    EXPECT_EQ(game().current_place().location, "location_2");
    back_to_map();
    // The player's next click comes past the double-click time of the one that opened the comics.
    steps(20);
    // The mark set on the first visit is still there, so this click leads straight to the town
    // with no comics in between.
    click_town(2);
    step();
    EXPECT_NE(top<TownScreen>(), nullptr);
}

TEST_F(WorldMap, TownsFollowTheGameFarmsStayDisabledAndTheIdleBalloonPointsAtTheLastTown) {
    skip_first_comics();
    for (const char* farm : {"location_1", "location_2", "location_3", "location_4", "location_5"})
        game().enable_farm(farm);
    game().enable_town("location_3");
    GlobalMapScreen& world = show_map();
    ASSERT_EQ(world.towns().size(), 5u);
    for (int i = 0; i < 5; ++i) {
        // Index 0 is location_1, open without being enabled here, and index 2 is location_3,
        // enabled above. The farm buttons stay disabled although the game has enabled all five
        // farms.
        EXPECT_EQ(world.towns()[size_t(i)]->button->is_enabled(), i == 0 || i == 2) << i;
        EXPECT_FALSE(world.farms()[size_t(i)]->button->is_enabled()) << i;
        EXPECT_EQ(world.towns()[size_t(i)]->button->dimensions(), tarvo::math::Dimensions2<int>(100, 80));
    }
    EXPECT_FALSE(game().new_town_enabled()) << "cleared by the map";

    // 10 quiet seconds, the first ten steps of them showing the map.
    steps(quiet_steps() - 11);
    // show_map() ran 10 steps and quiet_steps() - 11 followed, which makes quiet_steps() - 1: one
    // step short of the balloon.
    EXPECT_EQ(world.town_balloon(), nullptr);
    step();
    tarvo::vexlo::Tooltip* balloon = world.town_balloon();
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(balloon->position().x() + balloon->dimensions().width() - 20, 390 + 50) << "town 3's middle";
    EXPECT_LE(balloon->position().y() + balloon->dimensions().height(), 380 - hover_label_height(world, 2u))
        << "above the town and its name, not over its roof";

    // Without an enabled town nothing shows, and the countdown starts over.
    game().disable_town("location_1");
    game().disable_town("location_3");
    // Opening and leaving the menu hides the map and shows it again, which takes down the balloon
    // raised above.
    key(platform::VK_ESCAPE);
    step();
    ASSERT_NE(world.game_menu(), nullptr);
    world.game_menu()->on_back();
    step();
    EXPECT_EQ(world.town_balloon(), nullptr);
    // The step after on_back() and these together make one whole quiet period. It runs out with no
    // town to point at, so no balloon comes and the countdown stands at its full 10 seconds again.
    steps(quiet_steps() - 1);
    EXPECT_EQ(world.town_balloon(), nullptr);
    EXPECT_FLOAT_EQ(world.balloon_countdown(), 10.0f);
}

TEST_F(WorldMap, AWinRaisesTheGameCompleteMedalByItsRank) {
    skip_first_comics();
    struct Case {
        int better;
        int position;
        int level;
    };
    int round = 0;
    // First place earns level 3, second place level 2, and a result that misses the table level 1.
    // Ten better entries leave no room for this game's own, hence position -1; just the sign of
    // position is checked.
    for (const Case& c : {Case{0, 0, 3}, Case{1, 1, 2}, Case{10, -1, 1}}) {
        SCOPED_TRACE(c.better);
        // Clearing drops the levels raised in the previous round; completing the list then puts
        // back the entries that medal_level() looks up.
        session->user()->medals().clear();
        complete_medal_list(session->user()->medals());
        high_scores_with(c.better, ++round);
        // The map sets this mark when it shows the scores. Left over from the round before, it
        // would keep the high scores from opening.
        game().remove_mark("highscored");
        game().set_mark("win");
        show_map();
        ASSERT_NE(top<HighScoresScreen>(), nullptr);
        EXPECT_TRUE(game().has_mark("highscored"));
        EXPECT_EQ(medal_level("game_complete"), c.level);
        EXPECT_EQ(gained_medals(), (std::vector<std::string>{"game_complete", "game_win"}));
        const HighScoreTable& table = high_score_table(high_score_table_name(game()));
        const bool listed = std::any_of(table.entries().begin(), table.entries().end(),
                                        [](const HighScoreEntry& e) { return e.name == "Ann"; });
        EXPECT_EQ(listed, c.position >= 0);
        close_all();
    }
}

TEST_F(WorldMap, AWinInTownEndsWithTheHighScoresTheFinalMessageAndTheMedals) {
    skip_first_comics();
    // With no better entries the win takes first place, which gives the level 3 expected below.
    high_scores_with(0, 1);
    GlobalMapScreen& world = show_map();
    click_town(1);
    steps(10);
    ASSERT_NE(top<TownScreen>(), nullptr);
    // The win arrives while the town is on top. Opening and closing the menu shows the town again,
    // and that is when it gives way to the map.
    game().set_mark("win");
    key(platform::VK_ESCAPE);
    steps(2);
    ASSERT_NE(top<GameMenuScreen>(), nullptr);
    top<GameMenuScreen>()->on_back();
    step();
    ASSERT_NE(top<HighScoresScreen>(), nullptr) << "the town handed the win to the map";
    EXPECT_FALSE(game().current_place().in_town);
    EXPECT_EQ(medal_level("game_complete"), 3);

    top<HighScoresScreen>()->close();
    step();
    MessageScreen* message = top<MessageScreen>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), L"The end");
    message->answer(MessageScreen::ok);
    steps(2);
    // The medals follow: game_complete as it was raised, then game_win rising now.
    ASSERT_NE(top<GainMedalScreen>(), nullptr);
    EXPECT_EQ(medal_level("game_complete"), 3);
    EXPECT_EQ(medal_level("game_win"), 0);
    top<GainMedalScreen>()->close();
    step();
    step();
    ASSERT_NE(top<GainMedalScreen>(), nullptr);
    EXPECT_EQ(medal_level("game_win"), 1);
    top<GainMedalScreen>()->close();
    step();
    EXPECT_EQ(screens().top_screen(), &world);
    EXPECT_EQ(world.high_scores_screen(), nullptr);
    EXPECT_EQ(world.message_screen(), nullptr);
}

TEST_F(WorldMap, TheEndingTheQuestsChoseShowsItsComicsOnce) {
    skip_first_comics();
    // "highscored" tells the map that the scores were already shown, so the ending's comics come
    // first; "win_var_2" selects which ending.
    for (const char* mark : {"win", "highscored", "win_var_2"})
        game().set_mark(mark);
    GlobalMapScreen& world = show_map();
    ASSERT_NE(top<ComicsScreen>(), nullptr);
    EXPECT_EQ(top<ComicsScreen>()->skin_path(), "root/win_var_2_comics");
    EXPECT_TRUE(game().has_mark("win_var_2_comics"));
    EXPECT_FALSE(game().has_mark("win_var_1_comics"));
    close_comics();
    steps(3);
    EXPECT_EQ(screens().top_screen(), &world);
}

// A damaged queue (a name no profile has) must not let the map raise the
// game-complete medal a second time on its second try.
TEST_F(WorldMap, TheSecondTryAtAGainedMedalSparesGameCompleteToo) {
    skip_first_comics();
    // Brings the medal to level 1 before the map is shown, so a second raise would be visible as
    // level 2.
    find_medal(session->user()->medals(), "game_complete")->gain_level();
    game().queue_gained_medal("no_such_medal");
    game().queue_gained_medal("game_complete");
    GlobalMapScreen& world = show_map();
    // The unknown name comes out of the queue first and yields no medal screen; the next try
    // reaches game_complete. Both names are used up afterwards.
    step();
    ASSERT_NE(world.medal_screen(), nullptr);
    EXPECT_EQ(medal_level("game_complete"), 1);
    EXPECT_FALSE(game().has_gained_medal());
}

TEST_F(WorldMap, AGameResumesInTownOrOnTheFarmAndALeaveRequestPopsTheMap) {
    skip_first_comics();
    game().set_location("location_1");
    game().enter_town();
    GlobalMapScreen& world = show_map();
    EXPECT_NE(top<TownScreen>(), nullptr);
    ASSERT_NE(world.town_screen(), nullptr);
    close_all();

    // Saved during a farm day: the map, the town, the farm shop and the day.
    game().enter_farm();
    // close_all() destroyed the first map, so the reference world must not be used from here on.
    GlobalMapScreen& resumed = show_map();
    ASSERT_NE(top<GameScreen>(), nullptr);
    TownScreen* town = resumed.town_screen();
    ASSERT_NE(town, nullptr);
    ShopScreenFarm* shop = town->farm_shop();
    ASSERT_NE(shop, nullptr);
    // The place changes before the day's screen is popped, so the screens shown again below it
    // find the game off the farm and do not start the day anew.
    game().leave_farm();
    screens().pop_screen();
    step();
    EXPECT_EQ(top<ShopScreenFarm>(), shop) << "the day ends into the farm shop";
    shop->go_to_town();
    step();
    EXPECT_EQ(top<TownScreen>(), town);
    town->to_global_map();
    step();
    EXPECT_EQ(screens().top_screen(), &resumed);

    // A day started from the town: the day's screen comes and the day count rises.
    const int day = game().day();
    resumed.go_to_farm();
    step();
    EXPECT_NE(top<GameScreen>(), nullptr);
    EXPECT_TRUE(game().current_place().on_farm);
    EXPECT_EQ(game().day(), day + 1);
    game().leave_farm();
    screens().pop_screen();
    resumed.release_game_screen();
    step();
    EXPECT_EQ(resumed.game_screen(), nullptr);

    session->set_leave_game(true);
    // A map shown while the game is in town opens the town, as at the start of this test. The null
    // town_screen() below shows that the leave request takes precedence.
    game().enter_town();
    key(platform::VK_ESCAPE);
    step();
    resumed.game_menu()->on_back();
    step();
    EXPECT_EQ(screens().top_screen(), nullptr) << "the map popped itself";
    EXPECT_EQ(resumed.town_screen(), nullptr);
}

} // namespace
