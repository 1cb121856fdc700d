// What dying pests throw onto the field: the weighted prize draw, the
// difficulty filter, quest items the game still needs, the free cell the
// drop lands on, picking drops up, and where the flying effects aim.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/crt_random.h"
#include "verdel/farm/effects_object.h"
#include "verdel/items/dropped_item.h"
#include "verdel/items/quest_item.h"
#include "verdel/model/game_events.h"
#include "verdel/model/game_session.h"
#include "verdel/progress/medal_managers.h"
#include "verdel/progress/tutorial_hint_manager.h"
#include "verdel/progress/user.h"
#include "verdel/support/pest_fixture.h"

using namespace tarvo::verdel;
using tarvo::math::Point2;

namespace {

struct PickLog : GameEventsListener {
    std::vector<std::string> prizes;
    std::vector<std::string> quest_items;
    void on_dropped_item_picked(DroppedItem* item, Game*) override { prizes.push_back(item->name()); }
    void on_quest_item_gathered(QuestItem* item, Game*) override { quest_items.push_back(item->name()); }
};

struct FarmDrops : PestFixture {
    PickLog log;
    std::optional<GameSession> session;
    FarmDrops() {
        game.events().add(&log);
        for (const char* prize : {"gold", "exp"}) {
            app.image_files[std::string("data/prize_items/") + prize + ".png"] = {6, 6};
            managers.set_common(std::string("root/dropped_items/") + prize, "image", std::string(prize) + ".png");
        }
    }
    ~FarmDrops() override {
        game.attach(nullptr);
        game.events().remove(&log);
    }

    // The game in a session of a player, whose profile records the tips shown; the player.
    std::shared_ptr<User> play_in_a_session() {
        session.emplace(nullptr);
        auto player = std::make_shared<User>("Ann", "ann");
        session->set_user(player);
        game.attach(&*session);
        return player;
    }

    // The location's prize table: (names, weight) per entry.
    void set_prizes(const std::vector<std::pair<std::string, std::string>>& entries) {
        const std::string path = "root/locations/glade/farm/prizes_set";
        for (size_t i = 0; i < entries.size(); ++i) {
            char number[24];
            std::snprintf(number, sizeof number, "%05zu", i + 1);
            managers.set_common(path + "/prize." + number, "prizes", entries[i].first);
            managers.set_common(path + "/prize." + number, "prize_k", entries[i].second);
        }
        managers.set_common(path, "prizes_count", std::to_string(entries.size()));
        ASSERT_EQ(farm.prizes().size(), entries.size());
    }

    // The name of the one prize a drop left, or "" when none; the field is cleared again.
    std::string drop_once(float k, bool guaranteed) {
        farm.drop_bug_prizes(k, {400, 300}, guaranteed);
        std::string name;
        auto& dropped = const_cast<std::map<int32_t, std::shared_ptr<DroppedItem>>&>(farm.dropped_items());
        for (const auto& [mark, item] : dropped) {
            name = item->name();
            farm.way_map().remove_mark(mark);
        }
        dropped.clear();
        farm.controllers().controllers().clear();
        return name;
    }

    // Flies every drop to its landing point.
    void land_drops() {
        for (int i = 0; i < 200; ++i)
            farm.controllers().update(0.033f);
    }
};

} // namespace

TEST_F(FarmDrops, ThePestFactorScalesOnlyEntriesThatNamePrizes) {
    set_prizes({{"", "1.0"}, {"gold; exp", "1.0"}});
    platform::crt_srand(11);
    std::map<std::string, int> counts;
    constexpr int draws = 100000;
    for (int i = 0; i < draws; ++i)
        ++counts[drop_once(3.0f, false)];
    // 1 against 3: no prize a quarter of the time, then either name half of the rest.
    EXPECT_NEAR(counts[""] / double(draws), 0.25, 0.01);
    EXPECT_NEAR(counts["gold"] / double(draws), 0.375, 0.01);
    EXPECT_NEAR(counts["exp"] / double(draws), 0.375, 0.01);
}

TEST_F(FarmDrops, AGuaranteedDropDrawsFromEveryNameEvenOnTheEmptyEntry) {
    set_prizes({{"", "1.0"}, {"gold", "1.0"}, {"exp;", "1.0"}});
    // r = 0 lands on the empty entry; the second value picks the candidate.
    for (const auto& [pick, name] : std::vector<std::pair<int, std::string>>{{0, "gold"}, {1, "exp"}}) {
        platform::ForcedCrtRand forced({0, pick});
        EXPECT_EQ(drop_once(1.0f, true), name);
    }
    platform::ForcedCrtRand forced({0, 0});
    EXPECT_EQ(drop_once(1.0f, false), "");
}

TEST_F(FarmDrops, APrizeForAnotherDifficultyNeverDrops) {
    managers.set_common("root/dropped_items/gold", "difficults", "hardcore");
    managers.set_common("root/dropped_items/exp", "difficults", "hardcore; casual");
    set_prizes({{"gold", "1.0"}});
    EXPECT_EQ(drop_once(1.0f, true), "");
    set_prizes({{"gold;exp", "1.0"}, {"", "0"}});
    platform::crt_srand(3);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(drop_once(1.0f, false), "exp");
}

TEST_F(FarmDrops, ADropLandsOnAFreeCellNearThePestOrNotAtAll) {
    set_prizes({{"gold", "1.0"}});
    farm.drop_bug_prizes(1.0f, {400, 300}, false);
    ASSERT_EQ(farm.dropped_items().size(), 1u);
    const auto& [mark, prize] = *farm.dropped_items().begin();
    land_drops();
    const WayMap::NodeIndex pest_cell = farm.way_map().cell_at(400, 300);
    const WayMap::NodeIndex cell = farm.way_map().cell_at(prize->position().x(), prize->position().y());
    EXPECT_LE(std::abs(cell.column - pest_cell.column), 3);
    EXPECT_LE(std::abs(cell.row - pest_cell.row), 3);
    EXPECT_EQ(farm.way_map().cell_position(cell.column, cell.row), prize->position());
    EXPECT_FALSE(farm.way_map().is_free(cell.column, cell.row)); // held by the drop's mark
    EXPECT_GE(mark, 0);

    // Everything within three cells of the pest taken: nothing drops.
    const auto before = farm.dropped_items().size();
    farm.way_map().add_rect({200, 150}, {400, 300});
    farm.drop_bug_prizes(1.0f, {400, 300}, true);
    EXPECT_EQ(farm.dropped_items().size(), before);
}

TEST_F(FarmDrops, OnlyQuestItemsTheGameStillNeedsDropAndAClickTakesThem) {
    game.require_quest_item("key", 1);
    farm.drop_quest_items({"key", "ring"}, {400, 300});
    ASSERT_EQ(farm.dropped_quest_items().size(), 1u);
    const std::shared_ptr<QuestItem> key = farm.dropped_quest_items().begin()->second;
    EXPECT_EQ(key->name(), "key");
    land_drops();
    const WayMap::NodeIndex cell = farm.way_map().cell_at(key->position().x(), key->position().y());

    farm.set_manual_work_enabled(false); // quest items are taken all the same
    EXPECT_EQ(farm.cursor_kind_at(key->position()), 2);
    farm.click({key->position().x() + 19, key->position().y()});
    EXPECT_EQ(log.quest_items, std::vector<std::string>{"key"});
    EXPECT_TRUE(farm.dropped_quest_items().empty());
    EXPECT_TRUE(farm.way_map().is_free(cell.column, cell.row));
    EXPECT_TRUE(game.target_clicks_medal_manager()->useful_click());
}

TEST_F(FarmDrops, PrizesArePickedUpOnlyOnceThePrizeTutorialWasShown) {
    const std::shared_ptr<User> player = play_in_a_session();
    set_prizes({{"gold", "1.0"}});
    farm.drop_bug_prizes(1.0f, {400, 300}, false);
    land_drops();
    const Point2<int> at = farm.dropped_items().begin()->second->position();
    EXPECT_EQ(farm.cursor_kind_at(at), 2);

    farm.click(at);
    EXPECT_TRUE(log.prizes.empty());
    EXPECT_EQ(farm.dropped_items().size(), 1u);
    player->add_shown_hint("prize_tutorial");
    farm.set_manual_work_enabled(false);
    farm.click(at);
    EXPECT_EQ(log.prizes, std::vector<std::string>{"gold"});
    EXPECT_TRUE(farm.dropped_items().empty());
}

// The prize tip comes after its delay and points at the prize on the ground: never without its place.
TEST_F(FarmDrops, ThePrizeTipPointsAtThePrizeOnTheGround) {
    const std::shared_ptr<User> player = play_in_a_session();
    game.tutorials().set_enabled(true);
    set_prizes({{"gold", "1.0"}});
    farm.drop_bug_prizes(1.0f, {400, 300}, false);
    farm.update(0.5f);
    EXPECT_FALSE(game.tutorials().is_queued("farm_location_1", "prize")) << "the tip waits its delay";
    land_drops();
    ASSERT_EQ(farm.dropped_items().size(), 1u);
    farm.update(1.5f);
    farm.update(0.033f);
    EXPECT_TRUE(game.tutorials().is_queued("farm_location_1", "prize"));
    Point2<int> pointed;
    ASSERT_TRUE(game.tutorials().find_position("farm_location_1", "prize", pointed));
    EXPECT_EQ(pointed, farm.dropped_items().begin()->second->position());
    EXPECT_TRUE(player->has_shown_hint("prize_tutorial"));
}

// With the tip's delay spent on an earlier day, whose prize left the field with it, the next prize's
// tip waits while the prize flies: it comes once the prize lies on the ground, pointing there.
TEST_F(FarmDrops, ThePrizeTipWaitsForAPrizeStillInFlight) {
    const std::shared_ptr<User> player = play_in_a_session();
    game.tutorials().set_enabled(true);
    set_prizes({{"gold", "1.0"}});
    farm.drop_bug_prizes(1.0f, {400, 300}, false);
    farm.update(2.0f);
    farm.start_day();
    farm.update(0.033f);
    ASSERT_TRUE(farm.dropped_items().empty());
    EXPECT_FALSE(game.tutorials().is_queued("farm_location_1", "prize"));

    farm.drop_bug_prizes(1.0f, {120, 80}, false);
    ASSERT_EQ(farm.dropped_items().size(), 1u);
    farm.update(0.01f);
    EXPECT_FALSE(game.tutorials().is_queued("farm_location_1", "prize")) << "the prize has no place yet";
    EXPECT_FALSE(player->has_shown_hint("prize_tutorial"));
    land_drops();
    farm.update(0.033f);
    ASSERT_TRUE(game.tutorials().is_queued("farm_location_1", "prize"));
    Point2<int> pointed;
    ASSERT_TRUE(game.tutorials().find_position("farm_location_1", "prize", pointed));
    EXPECT_EQ(pointed, farm.dropped_items().begin()->second->position());
}

TEST_F(FarmDrops, AnAltarWithoutADropItemDropsNothing) {
    farm.drop_altar_prize({300, 300});
    EXPECT_TRUE(farm.dropped_items().empty());
    EXPECT_TRUE(farm.controllers().controllers().empty());
}

TEST_F(FarmDrops, EffectsAimAtTheStorageLevelTheCountReaches) {
    WaterStorage storage(&farm);
    storage.add_level("barrel_1", {5, 300}, 6, 5, 0);
    storage.add_level("barrel_2", {25, 300}, 6, 10, 40);
    storage.upgrade(); // the last picture is 3 pixels wide
    struct Case {
        int count;
        int bound;
        Point2<int> target;
    };
    const Case cases[] = {
        {7, 0, {26, 300}}, {7, 1, {26, 300}}, {6, 0, {26, 300}}, {6, 1, {6, 300}}, {0, 0, {6, 300}},
        {40, 0, {26, 300}}, // beyond every level: the last
    };
    for (const Case& c : cases)
        EXPECT_EQ(storage_effect_target(storage, c.count, c.bound), c.target) << c.count << " " << c.bound;
    storage.clear();
    EXPECT_FALSE(storage_effect_target(storage, 1, 0));

    // Without 3D acceleration no effect is made.
    farm.fly_water_effect({100, 100});
    farm.fly_product_effect({100, 100}, "apple");
    farm.fly_water_effect_from_storage({100, 100});
    EXPECT_TRUE(farm.effects().empty());
}
