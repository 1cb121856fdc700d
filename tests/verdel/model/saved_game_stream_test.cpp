/*
 * Checks that a game written by write_game comes back through read_game, and that older, newer,
 * damaged or out-of-range records are handled. Current records are made from the fixture's game;
 * older ones are built field by field, since the writer makes the present layout. Reading goes
 * into a newly made Game, so what the tests find there comes from the record, the configuration or
 * a default. Several tests compare addresses, because objects shared in the saved game must be
 * shared again in the loaded one and must point to it, not to the game that was saved.
 */
#include "verdel/model/saved_game_stream.h"

#include <functional>
#include <limits>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tarvo/io/containers.h"
#include "tarvo/io/ptr_io.h"
#include "tarvo/stream_bytes.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/helper.h"
#include "verdel/items/storage_items.h"
#include "verdel/items/weapon.h"
#include "verdel/model/game_holder.h"
#include "verdel/progress/town.h"
#include "verdel/support/farm_items_fixture.h"

using namespace tarvo::verdel;
using tarvo::test::MemoryIn;
using tarvo::test::MemoryOut;

namespace {

struct SavedGameStream : FarmItemsFixture {
    static std::string record_of(const Game& game) {
        MemoryOut out;
        write_game(out.stream, game);
        EXPECT_TRUE(out.stream.good());
        return out.bytes();
    }

    // The game read from the record, as the saved games read it.
    static std::unique_ptr<Game> read_back(const std::string& record) {
        auto loaded = std::make_unique<Game>();
        MemoryIn in(record);
        read_game(in.stream, *loaded);
        // A record read correctly but not to its end would mean that writer and reader disagree on
        // the layout.
        EXPECT_EQ(in.stream.remaining(), 0) << "the whole record is read";
        return loaded;
    }

    // Until farm records carry their contents, a farm comes back unnamed.
    bool farm_records_written() {
        // Finds out by writing one farm whether farm records have contents yet. Tests that need
        // them skip on false, and start running once write_farm produces bytes.
        MemoryOut out;
        write_farm(out.stream, enter());
        return !out.bytes().empty();
    }

    // A record of an older version, its fields taken from the fixture's game
    // and the given values; `place` goes after the towns as those versions had it.
    std::string old_record(int32_t version, int32_t money, int32_t earned, const Game::CurrentPlace& place,
                           int32_t experience = 40) {
        // The fields have no tags, so their order here must be the one read_game expects for that
        // version. Later versions add fields at fixed points: earned money from 1, quest item
        // totals from 2, the difficulty from 3, gained medals from 4. A field written for too low
        // a version would shift everything after it.
        MemoryOut out;
        tarvo::io::OStream& s = out.stream;
        s.write_int32(version);
        tarvo::io::write_shared(s, game.game_holder());
        s.write_string("adventure");
        s.write_int32(0); // farms
        s.write_int32(0); // towns
        write_current_place(s, place);
        write_inventory(s, game.inventory());
        // An empty pointer stands for no weapon, even though the inventory before it is the
        // fixture's own.
        tarvo::io::write_shared(s, std::shared_ptr<Weapon>());
        s.write_int32(money);
        if (version >= 1)
            s.write_int32(earned);
        for (int32_t value : {9, experience, 2, 1}) // day, experience, level, skill points
            s.write_int32(value);
        tarvo::io::write_container(s, std::set<std::string>{"location_1"});
        tarvo::io::write_container(s, std::set<std::string>{});
        // How many of a quest item are still wanted: 2 here. The totals further down say 5, so a
        // test can tell the two maps apart.
        tarvo::io::write_map(s, std::map<std::string, int32_t>{{"key", 2}});
        tarvo::io::write_container(s, std::set<std::string>{});
        write_skills(s, game.skills());
        write_skill_events(s, game.skill_events());
        tarvo::io::write_container(s, std::set<std::string>{"old_mark"});
        write_tutorial_hints(s, game.tutorials());
        s.write_bool(true); // first comics shown
        if (version >= 2)
            tarvo::io::write_map(s, std::map<std::string, int32_t>{{"key", 5}});
        if (version >= 3)
            s.write_int32(1); // hardcore
        if (version >= 4)
            tarvo::io::write_container(s, std::list<std::string>{"bug_kill", "trade"});
        s.write_bool(false); // no helper
        EXPECT_TRUE(s.good());
        return out.bytes();
    }
};

} // namespace

TEST_F(SavedGameStream, AGameRoundTrips) {
    game.set_money(0);
    game.add_money(300);
    // Money is kept per location. Under "" the game has 300; in location_5 it gains 70 and spends
    // 50, leaving 20 in hand and 70 earned, since spending does not lower what was earned.
    game.set_location("location_5");
    game.add_money(70);
    game.add_money(-50);
    game.set_location("");
    game.town("location_1");
    game.enable_farm("glade");
    game.add_experience(30);
    game.set_mark("met_the_miller");
    game.require_quest_item("key", 3);
    // The difficulty also shows as a mark: after reading, "hardcore" must be set and "casual" must
    // not.
    game.set_difficulty(1);
    game.queue_gained_medal("bug_kill");
    game.queue_gained_medal("trade");
    game.set_first_comics_shown(true);
    game.quest_journal().add_entry("location_1/bread", "baker", L"Bread", "bread", "location_1"); // news
    managers.set_common("root/combo_set", "combos_count", "1");
    // The key is spelled comobos_count, and the combo's hits take their 4 from it.
    managers.set_common("root/combo_set/combo.00001", "comobos_count", "4");
    managers.set_common("root/combo_set/combo.00001", "damage", "2.5");
    const std::string record = record_of(game);

    // The combos come from the configuration of the reading game, not the file.
    managers.set_common("root/combo_set/combo.00001", "damage", "3");
    const std::unique_ptr<Game> loaded = read_back(record);
    ASSERT_EQ(loaded->combos().size(), 1u);
    EXPECT_EQ(loaded->combos().front().hits, 4);
    EXPECT_EQ(loaded->combos().front().damage, 3.0f);

    EXPECT_EQ(loaded->mode(), "adventure");
    EXPECT_EQ(loaded->money(), 300);
    EXPECT_EQ(loaded->earned_money(), 300);
    EXPECT_EQ(loaded->experience(), 30);
    EXPECT_EQ(loaded->level(), game.level());
    EXPECT_EQ(loaded->difficulty(), 1);
    EXPECT_TRUE(loaded->has_mark("hardcore"));
    EXPECT_FALSE(loaded->has_mark("casual"));
    EXPECT_EQ(loaded->marks(), game.marks());
    EXPECT_TRUE(loaded->has_mark("met_the_miller"));
    EXPECT_EQ(loaded->quest_item_remaining("key"), 3);
    EXPECT_EQ(loaded->quest_item_total("key"), 3);
    EXPECT_TRUE(loaded->item_creator().has_item("key")) << "a quest item still wanted is in the catalogue";
    EXPECT_TRUE(loaded->town_enabled("location_1"));
    EXPECT_TRUE(loaded->farm_enabled("glade"));
    EXPECT_TRUE(loaded->first_comics_shown());
    EXPECT_TRUE(loaded->quest_journal().has_unread());
    // Popping removes the medal, so the order of these two lines is part of the check.
    EXPECT_EQ(loaded->pop_gained_medal(), "bug_kill") << "oldest first";
    EXPECT_EQ(loaded->pop_gained_medal(), "trade");
    ASSERT_EQ(loaded->towns().size(), 1u);
    EXPECT_EQ(location_name(*loaded->towns().at("location_1")), "location_1");
    EXPECT_EQ(loaded->current_place().location, "");
    ASSERT_NE(loaded->game_holder(), nullptr);
    // The holder must lead to the loaded game. A link to the saved one would dangle once that game
    // is gone.
    EXPECT_EQ(loaded->game_holder()->game(), loaded.get());
    // Changing the location brings up the other amounts, which shows that both sets were in the
    // record.
    loaded->set_location("location_5");
    EXPECT_EQ(loaded->money(), 20);
    EXPECT_EQ(loaded->earned_money(), 70);
}

TEST_F(SavedGameStream, FarmsComeBackUnderTheirLocations) {
    if (!farm_records_written())
        GTEST_SKIP() << "farm records carry nothing yet";
    enter("glade");
    enter("field");
    // Leaves the farms before saving, so that they come back as stored farms and not as the
    // current place.
    game.set_location("");
    const std::unique_ptr<Game> loaded = read_back(record_of(game));
    ASSERT_EQ(loaded->farms().size(), 3u) << "location_1, made by the new game, and the two entered";
    // The map key and the farm's own location are separate values and must agree after reading.
    for (const auto& [location, farm] : loaded->farms())
        EXPECT_EQ(farm->location(), location);
    EXPECT_EQ(loaded->farms().count("field"), 1u);
}

TEST_F(SavedGameStream, ReadingBuildsNoFarmTheRecordLacks) {
    // Sets the place without entering a farm, so the game names "glade" but has no farm for it.
    // Reading must restore the name without making the farm on the way.
    game.set_location("glade");
    const std::unique_ptr<Game> loaded = read_back(record_of(game));
    EXPECT_EQ(loaded->current_place().location, "glade");
    EXPECT_EQ(loaded->farms().count("glade"), 0u) << "a farm not in the record would be saved with the game";
}

TEST_F(SavedGameStream, Version0TakesTheDefaultsOfLaterFields) {
    // The earned amount passed here is not written for version 0, so the reader starts without one
    // and raises it to the 120 in hand.
    const std::unique_ptr<Game> loaded = read_back(old_record(0, 120, 0, {"glade", true, false}));
    EXPECT_EQ(loaded->money(), 120);
    EXPECT_EQ(loaded->earned_money(), 120) << "earned is at least the money";
    EXPECT_EQ(loaded->difficulty(), 0);
    EXPECT_TRUE(loaded->has_mark("casual"));
    EXPECT_TRUE(loaded->has_mark("old_mark"));
    EXPECT_EQ(loaded->quest_item_remaining("key"), 2);
    EXPECT_EQ(loaded->quest_item_total("key"), 0) << "no totals before version 2";
    EXPECT_FALSE(loaded->has_gained_medal());
    EXPECT_EQ(loaded->day(), 9);
    EXPECT_EQ(loaded->weapon(), nullptr);
    // An old record has a single pair of amounts, and the 120 does not carry over to another
    // location.
    loaded->set_location("location_5");
    EXPECT_EQ(loaded->money(), 0);
    EXPECT_EQ(loaded->earned_money(), 0);
}

TEST_F(SavedGameStream, Version4IgnoresItsCurrentPlace) {
    // The reader still has to step over the stored place: the values checked below come after it
    // in the record and would be wrong if its bytes were left unread.
    const std::unique_ptr<Game> loaded = read_back(old_record(4, 120, 500, {"glade", true, true}));
    EXPECT_EQ(loaded->current_place().location, "");
    EXPECT_FALSE(loaded->current_place().on_farm);
    EXPECT_FALSE(loaded->current_place().in_town);
    EXPECT_EQ(loaded->earned_money(), 500);
    EXPECT_EQ(loaded->quest_item_total("key"), 5);
    EXPECT_EQ(loaded->difficulty(), 1);
    EXPECT_TRUE(loaded->has_mark("hardcore"));
    EXPECT_EQ(loaded->pop_gained_medal(), "bug_kill");
}

TEST_F(SavedGameStream, MoneyAboveEarnedRaisesEarned) {
    // Puts the money 1000 above the earned amount. Reading lifts earned to match, so the loaded
    // game keeps earned >= money without losing any money.
    game.set_money(game.earned_money() + 1000);
    const std::unique_ptr<Game> loaded = read_back(record_of(game));
    EXPECT_EQ(loaded->earned_money(), loaded->money());
    EXPECT_EQ(loaded->money(), game.money());
}

TEST_F(SavedGameStream, AmountsBeyondWhatAGameReachesAreRefused) {
    // The bound itself is allowed and one more is refused. It lies below the int32_t limit, so max
    // + 1 does not overflow and huge is a different case from max.
    const int32_t max = Game::max_amount, huge = std::numeric_limits<int32_t>::max();
    struct Case {
        int32_t money, earned, experience;
        bool read;
    };
    const Case cases[] = {
        {max, max, max, true},  {huge, huge, 40, false}, {max + 1, max + 1, 40, false}, {-1, 0, 40, false},
        {0, -1, 40, false},     {0, huge, 40, false},    {0, 0, -1, false},             {0, 0, huge, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.money) + " " + std::to_string(c.earned) + " " + std::to_string(c.experience));
        const std::string record = old_record(4, c.money, c.earned, {}, c.experience);
        // A new game for each case, because a read that throws may have filled part of it.
        Game loaded;
        MemoryIn in(record);
        if (!c.read) {
            EXPECT_THROW(read_game(in.stream, loaded), tarvo::io::Failure);
            continue;
        }
        read_game(in.stream, loaded);
        EXPECT_EQ(loaded.money(), c.money);
        EXPECT_EQ(loaded.earned_money(), c.earned);
        EXPECT_EQ(loaded.experience(), c.experience);
        // Adding the largest int32_t to a game already at the bound would overflow a plain sum;
        // the amount has to stop at max instead.
        loaded.add_money(huge);
        EXPECT_EQ(loaded.money(), max) << "the next sale stays within the bound";
    }
}

TEST_F(SavedGameStream, AHelperComesBackOnTheFarmItWasOn) {
    game.set_helper(std::make_shared<Helper>());
    const std::unique_ptr<Game> elsewhere = read_back(record_of(game));
    ASSERT_NE(elsewhere->helper(), nullptr);
    // The helper itself is saved wherever the player is, but away from a farm it has no farm to be
    // tied to. This half needs no farm records, so it runs before the skip.
    EXPECT_EQ(elsewhere->helper()->farm(), nullptr);

    if (!farm_records_written())
        GTEST_SKIP() << "farm records carry nothing yet";
    enter("glade");
    game.enter_farm();
    const std::unique_ptr<Game> on_farm = read_back(record_of(game));
    ASSERT_NE(on_farm->helper(), nullptr);
    // The helper must stand on the loaded game's own farm object, the one in its farms map, not on
    // a copy.
    EXPECT_EQ(on_farm->helper()->farm(), on_farm->farms().at("glade").get());
}

TEST_F(SavedGameStream, WeaponAndGameHolderStayShared) {
    // This item has its own link to the game holder, which gives the record a second reference to
    // one object.
    game.inventory().add_item(std::make_shared<WaterStorageItem>(game.game_holder()));
    const std::unique_ptr<Game> loaded = read_back(record_of(game));

    ASSERT_NE(loaded->weapon(), nullptr);
    const tarvo::verdel::InventoryCategory* weapons = loaded->inventory().find_category("weapon");
    ASSERT_NE(weapons, nullptr);
    const auto& swords = weapons->items_by_name().at("simple_sword");
    // Both checks are needed: one sword in the list, and at the same address as the game's weapon.
    // Had the weapon been read as a separate object, changes to one would not show in the other.
    ASSERT_EQ(swords.size(), 1u);
    EXPECT_EQ(swords.front().get(), loaded->weapon()) << "the game's weapon is the one in the inventory";

    const tarvo::verdel::InventoryCategory* storages = loaded->inventory().find_category("water_storage_inventory");
    ASSERT_NE(storages, nullptr);
    // The cast to a reference throws if the item came back as another type, so the test fails
    // there instead of going on with a null pointer.
    const auto& storage = dynamic_cast<const WaterStorageItem&>(*storages->items_by_name().at("water_storage").front());
    EXPECT_EQ(storage.game_link(), loaded->game_holder());
    EXPECT_EQ(storage.game_link()->game(), loaded.get());
}

TEST_F(SavedGameStream, ANewerOrBrokenRecordIsRefused) {
    std::string newer = record_of(game);
    // The record opens with its version, low byte first, so this makes it version 8. It gets its
    // own exception, which lets a caller tell a newer save from a damaged one.
    newer[0] = 8;
    Game loaded;
    MemoryIn in(newer);
    EXPECT_THROW(read_game(in.stream, loaded), NewerSavedGame);

    const std::string record = record_of(game);
    // The cuts fall inside the four-byte version, in the middle and one byte before the end. Even
    // the last must throw: a game missing just its final byte is not accepted.
    for (size_t cut : {size_t(3), record.size() / 2, record.size() - 1}) {
        Game cut_short;
        MemoryIn part(record.substr(0, cut));
        EXPECT_THROW(read_game(part.stream, cut_short), tarvo::io::Failure) << "cut at " << cut;
    }
}
