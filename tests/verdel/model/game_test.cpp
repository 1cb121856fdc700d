/*
 * Exercises the state of a Game without any screen: money, experience, marks, items, combos,
 * medals, places and the end of a day. The fixture supplies a new game for each test, and
 * properties are set in memory through its managers, where the game looks them up. The current
 * location decides which farm and which wallet a call reaches, so the tests set it before they
 * act. Amounts are held between 0 and a common bound, and several tests check both ends.
 */
#include "verdel/model/game.h"

#include <gtest/gtest.h>

#include <limits>

#include "tarvo/stream_bytes.h"
#include "verdel/farm/farm.h"
#include "verdel/items/product.h"
#include "verdel/items/quest_item.h"
#include "verdel/items/water.h"
#include "verdel/model/game_documents.h"
#include "verdel/model/game_holder.h"
#include "verdel/progress/medal_managers.h"
#include "verdel/progress/town.h"
#include "verdel/support/experience_steps.h"
#include "verdel/support/farm_items_fixture.h"

using namespace tarvo::verdel;
using tarvo::test::Bytes;
using tarvo::test::MemoryOut;
namespace xml = tarvo::vexlo::xml;

namespace {

using GameState = FarmItemsFixture;

// Turns the list into plain pairs that compare with ==, order included. It asks the game for its
// combos at each call, so an edit of the properties made in between is seen.
std::vector<std::pair<int, float>> combos_of(const Game& game) {
    std::vector<std::pair<int, float>> combos;
    for (const Game::Combo& combo : game.combos())
        combos.emplace_back(combo.hits, combo.damage);
    return combos;
}

} // namespace

TEST_F(GameState, ANewGameStartsOnTheWorldMap) {
    EXPECT_EQ(game.mode(), "adventure");
    EXPECT_EQ(game.day(), 0);
    EXPECT_EQ(game.level(), 0);
    EXPECT_EQ(game.skill_points(), 0);
    EXPECT_EQ(game.current_place().location, "");
    EXPECT_EQ(game.current_farm(), nullptr) << "no farm named \"\"";
    EXPECT_TRUE(game.town_enabled("location_1"));
    EXPECT_TRUE(game.new_town_enabled());
    for (const char* mark : {"shop_well_1", "shop_well_2", "shop_well_3", "treemark_1"})
        EXPECT_TRUE(game.has_mark(mark)) << mark;
    EXPECT_EQ(game.weapon_name(), "simple_sword");
    ASSERT_NE(game.game_holder(), nullptr);
    EXPECT_EQ(game.game_holder()->game(), &game);
    // The starting water went to the farm of "location_1", made on the way.
    ASSERT_EQ(game.farms().count("location_1"), 1u);
    EXPECT_EQ(game.farms().at("location_1")->inventory().item_count(Water()), 5);
    EXPECT_EQ(game.farms().size(), 1u);
    // The game's own listeners: the seven medal managers, the skill events,
    // then the pest arriver and the bouquet medal manager of the farm made on the way.
    ASSERT_EQ(game.events().listeners().size(), 10u);
    // The list keeps the order of registration: 0 to 6 are the medal managers, 7 the skill events,
    // 8 the farm's pest arriver and 9 its bouquet medal manager.
    EXPECT_EQ(game.events().listeners()[8], &game.farms().at("location_1")->bug_arriver());
    // The cast picks the listener base of the manager, since that is the pointer the list holds.
    EXPECT_EQ(game.events().listeners()[3], static_cast<GameEventsListener*>(game.target_clicks_medal_manager()));
    EXPECT_EQ(game.events().listeners()[7], &game.skill_events());
}

// The start money is read once per process and frozen when a game goes:
// asked in a fresh process, while the fixture's game keeps it following edits.
TEST_F(GameState, ANewGameStartsWithTheGoldAtStart) {
    // In this style the child process starts the test program again and runs only this test, so no
    // earlier test has fixed the start money there. A plain fork would inherit the value already
    // read.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            managers.set_common("root/common", "gold_at_start", "100");
            const Game rich("adventure");
            std::exit(rich.money() == 100 && rich.earned_money() == 100 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(GameState, TheSecondWalletServesOnlyLocation5) {
    game.set_location("glade");
    game.set_money(200);
    game.set_location("location_5");
    // 0 and not 200, since the location chooses the wallet. The 50 added next do not reach the
    // other one either, which still holds 200 afterwards.
    EXPECT_EQ(game.money(), 0);
    game.add_money(50);
    EXPECT_EQ(game.money(), 50);
    EXPECT_EQ(game.earned_money(), 50);
    game.set_location("glade");
    EXPECT_EQ(game.money(), 200);

    const int earned = game.earned_money();
    // 200 - 500 stops at 0 and leaves no debt, so the 30 added next count in full. A loss does not
    // lower the total earned, which grows by gains alone.
    game.add_money(-500);
    EXPECT_EQ(game.money(), 0) << "never below 0";
    EXPECT_EQ(game.earned_money(), earned);
    game.add_money(30);
    EXPECT_EQ(game.money(), 30);
    EXPECT_EQ(game.earned_money(), earned + 30);
}

TEST_F(GameState, MoneyEarnedAndExperienceStopAtTheirBound) {
    const int max = Game::max_amount;
    for (const char* location : {"glade", "location_5"}) {
        SCOPED_TRACE(location);
        game.set_location(location);
        game.set_money(max - 10);
        // The plain int sum of max - 10 and this amount would overflow, so the bound cannot be
        // applied to it afterwards.
        game.add_money(std::numeric_limits<int>::max()); // a sale near 2^31 sums without wrapping
        EXPECT_EQ(game.money(), max);
        EXPECT_EQ(game.earned_money(), max);
        // The smallest int has no positive counterpart, so a loss cannot be handled by negating
        // it. The balance ends at 0 while the total earned stays at its bound.
        game.add_money(std::numeric_limits<int>::min());
        EXPECT_EQ(game.money(), 0);
        EXPECT_EQ(game.earned_money(), max);
        game.set_money(std::numeric_limits<int>::max());
        EXPECT_EQ(game.money(), max);
    }
    game.add_experience(max - 5);
    game.add_experience(std::numeric_limits<int>::max());
    EXPECT_EQ(game.experience(), max);
    game.add_experience(std::numeric_limits<int>::min());
    EXPECT_EQ(game.experience(), 0);
}

TEST_F(GameState, LevelsGainedGiveSkillPoints) {
    const ExperienceSteps steps({100, 100, 100});
    game.set_difficulty(0); // rebuilds the levels
    // With steps of 100 each, 250 passes 100 and 200 but not 300: level 2, and one skill point for
    // each level gained.
    game.add_experience(250);
    EXPECT_EQ(game.level(), 2);
    EXPECT_EQ(game.skill_points(), 2);
    game.spend_skill_points(3);
    EXPECT_EQ(game.skill_points(), 2) << "too few points: nothing spent";
    game.spend_skill_points(2);
    EXPECT_EQ(game.skill_points(), 0);
    // 250 - 200 leaves 50, below the first step, so both levels are lost. Their points are taken
    // back although they were already spent: 0 - 2 gives -2, and code reading the points has to
    // expect a negative number.
    game.add_experience(-200);
    EXPECT_EQ(game.level(), 0);
    EXPECT_EQ(game.skill_points(), -2);
}

TEST_F(GameState, TheDifficultyIsAMark) {
    EXPECT_EQ(game.difficulty(), 0);
    game.set_difficulty(1);
    EXPECT_TRUE(game.has_mark("hardcore"));
    EXPECT_FALSE(game.has_mark("casual"));
    // A number without a level of its own gives the mark "unknown". The mark of the former
    // difficulty is taken away, so one of them stands at a time.
    game.set_difficulty(7);
    EXPECT_TRUE(game.has_mark("unknown"));
    EXPECT_FALSE(game.has_mark("hardcore"));
}

TEST_F(GameState, QuestItemsCountDownAsTheyAreGathered) {
    game.require_quest_item("x", 3);
    // Requiring an item also makes its name known to the item creator, which is why it can be
    // created below.
    ASSERT_TRUE(game.item_creator().has_item("x"));
    EXPECT_TRUE(game.needs_quest_item("x"));
    // Each item added lowers what remains, 3 to 2 to 1, while the total keeps the number asked
    // for.
    for (int remaining : {2, 1}) {
        game.add_item(game.item_creator().create_item("x"));
        EXPECT_EQ(game.quest_item_remaining("x"), remaining);
        EXPECT_EQ(game.quest_item_total("x"), 3);
    }
    // The last item ends the requirement and sets the total back to 0 as well. The three items
    // themselves stay in the inventory.
    game.add_item(game.item_creator().create_item("x"));
    EXPECT_FALSE(game.needs_quest_item("x"));
    EXPECT_EQ(game.quest_item_total("x"), 0);
    EXPECT_EQ(game.inventory().item_count(*game.item_creator().create_item("x")), 3);

    // Clearing takes the gathered ones away and keeps the entries at 0.
    game.require_quest_item("x", 2);
    game.clear_quest_item("x");
    // The three gathered for the earlier requirement go too, although none was added after the
    // second one was made.
    EXPECT_EQ(game.inventory().item_count(*game.item_creator().create_item("x")), 0);
    EXPECT_EQ(game.quest_item_remaining("x"), 0);
    EXPECT_EQ(game.quest_item_total("x"), 0);
}

TEST_F(GameState, BonusProductsAndFarmItemsWithoutAFarmAreNotFiled) {
    // This property, found under the product's name, is what makes the gem a bonus. Both
    // inventories are checked below because an item could end up in either.
    managers.set_common("root/products/gem", "bonuses", "add_water");
    Farm& farm = enter();
    auto gem = std::make_shared<Product>();
    gem->set_name("gem");
    game.add_item(gem);
    EXPECT_EQ(farm.inventory().item_count(*gem), 0);
    EXPECT_EQ(game.inventory().item_count(*gem), 0);

    // An empty location has no farm that could take the water, and adding it must not create one.
    // Water then counts as being at its limit.
    game.set_location("");
    const auto water = std::make_shared<Water>();
    game.add_item(water); // logged, not filed
    EXPECT_EQ(game.inventory().item_count(*water), 0);
    EXPECT_EQ(game.farms().count(""), 0u);
    EXPECT_TRUE(water->is_at_limit(game));
}

TEST_F(GameState, CombosSortByHitsKeepingTheirOrder) {
    const char* const set = "root/combo_set";
    // The loop completes this path with its index, so the first combo is read from "combo.00001";
    // counting starts at 1.
    const std::string combo = std::string(set) + "/combo.0000";
    managers.set_common(set, "combos_count", "3");
    for (const auto& [i, hits, damage] : {std::tuple{1, "5", "1.5"}, {2, "2", "2"}, {3, "5", "3"}}) {
        managers.set_common(combo + std::to_string(i), "comobos_count", hits);
        managers.set_common(combo + std::to_string(i), "damage", damage);
    }
    // Read in the order (5, 1.5), (2, 2), (5, 3). Sorting by hits moves the 2 to the front and
    // leaves the two fives as they were, so the sort has to be stable.
    game.read_combos();
    EXPECT_EQ(combos_of(game), (std::vector<std::pair<int, float>>{{2, 2.0f}, {5, 1.5f}, {5, 3.0f}}));
    managers.set_common(set, "combos_count", "1");
    EXPECT_EQ(combos_of(game), (std::vector<std::pair<int, float>>{{5, 1.5f}})) << "an edit rebuilds the list";
}

TEST_F(GameState, GainedMedalsPopInOrder) {
    game.queue_gained_medal("bug_kill");
    game.queue_gained_medal("trade_medal");
    EXPECT_TRUE(game.has_gained_medal());
    EXPECT_EQ(game.pop_gained_medal(), "bug_kill");
    EXPECT_EQ(game.pop_gained_medal(), "trade_medal");
    EXPECT_FALSE(game.has_gained_medal());
    // An empty name means that nothing is waiting; popping from an empty queue is allowed.
    EXPECT_EQ(game.pop_gained_medal(), "");
}

TEST_F(GameState, PlacesAndTowns) {
    // A new game starts with this flag set, so it is cleared first; otherwise the check after
    // enable_town() would pass by itself.
    game.clear_new_town_enabled();
    game.enable_town("location_1");
    EXPECT_TRUE(game.new_town_enabled()) << "also for a town enabled before";
    game.set_location("location_1");
    const auto town = game.enter_town();
    ASSERT_NE(town, nullptr);
    EXPECT_EQ(game.town("location_1"), town);
    EXPECT_EQ(location_name(*town), "location_1");
    game.disable_town("location_2");
    EXPECT_TRUE(game.current_place().in_town);
    // Disabling the town the player is in also takes the player out of it, while disabling another
    // one just before changed nothing here.
    game.disable_town("location_1");
    EXPECT_FALSE(game.current_place().in_town);
    EXPECT_FALSE(game.town_enabled("location_1"));

    // The farm can be entered although the town of the same place is disabled.
    const auto farm = game.enter_farm();
    EXPECT_TRUE(game.current_place().on_farm);
    EXPECT_EQ(farm, game.farm("location_1"));
    game.leave_farm();
    EXPECT_FALSE(game.current_place().on_farm);
    game.set_location("glade");
    // The current farm follows the location alone: it is found although the player has left the
    // farm and entered no other.
    EXPECT_EQ(game.current_farm()->location(), "glade");
}

TEST_F(GameState, DayEndSetsTheMarksOfTheDay) {
    managers.set_common("root/set_mark_by_day/set", "marks", "bridge");
    // The set lists its marks by name, and a node under each name gives the day. Ending day 0
    // makes it day 1, and the same call sets the mark due on day 1.
    managers.set_common("root/set_mark_by_day/set/bridge", "day", "1");
    game.set_location("glade");
    game.end_day();
    EXPECT_EQ(game.day(), 1);
    EXPECT_TRUE(game.has_mark("bridge"));
}

TEST_F(GameState, AnEmptyGameWaitsForItsSavedGame) {
    const Game empty;
    EXPECT_EQ(empty.mode(), "");
    EXPECT_EQ(empty.money(), 0);
    EXPECT_EQ(empty.game_holder(), nullptr);
    EXPECT_EQ(empty.weapon(), nullptr);
    EXPECT_FALSE(empty.has_mark("debug")) << "debug quests are off by default";
    EXPECT_TRUE(empty.all_quests_done());
    // Eight are the seven medal managers and the skill events. A new game has ten because its
    // first farm adds two, and an empty game has made no farm. The cast is needed because events()
    // is called on a non-const game; the list is only read.
    EXPECT_EQ(const_cast<Game&>(empty).events().listeners().size(), 8u);
}

TEST(GameHolderRecord, IsAVersionAlone) {
    MemoryOut out;
    // A holder without a game can be written too. The record is a single 32-bit 0, and comparing
    // whole bytes makes any added field show.
    GameHolder().write(out.stream);
    EXPECT_EQ(out.bytes(), Bytes().i32(0).data);
}
