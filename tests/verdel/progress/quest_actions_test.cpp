// The game's quest actions and conditions on a real game, farm and town.
#include <functional>

#include <gtest/gtest.h>

#include "platform/message_box.h"
#include "platform/window.h"
#include "tarvo/io/containers.h"
#include "tarvo/stream_bytes.h"
#include "verdel/farm/helper.h"
#include "verdel/items/weapon.h"
#include "verdel/progress/quest_town_fixture.h"

using namespace tarvo::verdel;
using tarvo::test::MemoryIn;
using tarvo::test::MemoryOut;

namespace {

using QuestActions = QuestTownFixture;

// Each row is one action run on a purse of 100, with the money expected after it: removing 150
// ends at 0 and not at -50, adding 25 gives 125, and adding money without a count gives 101. The
// rows for a missing count and for an unreadable one differ on purpose: set_money with no count
// leaves 100, while "lots" is read as 0 and empties the purse.
TEST_F(QuestActions, MoneyNeverGoesBelowZeroAndMissingCountsKeepIt) {
    struct Case {
        const char* label;
        // The lambdas capture nothing and get the running fixture as a parameter, so that the
        // table can be written as plain data before the loop.
        std::function<void(QuestActions&)> run;
        int expected;
    };
    const Case cases[] = {
        {"remove more than owned", [](QuestActions& t) { t.act("remove_items", {{"name", "money"}, {"count", "150"}}); }, 0},
        {"set_money without count", [](QuestActions& t) { t.act("set_money"); }, 100},
        {"set_money", [](QuestActions& t) { t.act("set_money", {{"count", "7"}}); }, 7},
        {"add_items money", [](QuestActions& t) { t.act("add_items", {{"name", "money"}, {"count", "25"}}); }, 125},
        {"add_items money, count 1 by default", [](QuestActions& t) { t.act("add_items", {{"name", "money"}}); }, 101},
        {"remove_items without name", [](QuestActions& t) { t.act("remove_items", {{"count", "50"}}); }, 100},
        {"a count that is no number reads as 0", [](QuestActions& t) { t.act("set_money", {{"count", "lots"}}); }, 0},
    };
    for (const Case& c : cases) {
        // Without this reset a row would start from the money left by the row before it, and the
        // expected values would depend on the order of the table.
        game.set_money(100);
        c.run(*this);
        EXPECT_EQ(game.money(), c.expected) << c.label;
    }
}

TEST_F(QuestActions, ListsApplyToEachItemAndRemoveItemsTakesItemsAndMoney) {
    for (int i = 0; i < 3; ++i)
        game.add_item(game.item_creator().create_item("rose"));
    game.set_money(10);
    // The count applies to each name of the list: 3 - 2 leaves one rose and 10 - 2 leaves 8 money.
    // The list mixes separators with and without a space after them, so the names have to be
    // trimmed before they are looked up.
    act("remove_items", {{"name", "rose; money;unknown_thing"}, {"count", "2"}});
    EXPECT_EQ(owned("rose"), 1);
    EXPECT_EQ(game.money(), 8);

    act("enable_farm", {{"name", "location_3; location_4"}});
    EXPECT_TRUE(game.farm_enabled("location_3"));
    EXPECT_TRUE(game.farm_enabled("location_4"));
    // The flag is cleared first, so that its being set further down can only come from
    // enable_town.
    game.clear_new_town_enabled();
    // A tab and a space follow the semicolon here; if they stayed in the name, location_5 would
    // not be found enabled.
    act("enable_town", {{"name", "location_3;\t location_5"}});
    EXPECT_TRUE(game.town_enabled("location_5"));
    EXPECT_TRUE(game.new_town_enabled());
    // Only location_3 is named in both calls, and location_4 must keep its farm.
    act("disable_town", {{"name", "location_3"}});
    act("disable_farm", {{"name", "location_3"}});
    EXPECT_FALSE(game.town_enabled("location_3"));
    EXPECT_FALSE(game.farm_enabled("location_3"));
    EXPECT_TRUE(game.farm_enabled("location_4"));

    // The set keeps the order of the list. Disabling tulip, which was not enabled here, must leave
    // the two other names as they are.
    act("enable_buy_vegetation", {{"name", "rose; lily"}});
    act("disable_buy_vegetation", {{"name", "tulip"}});
    EXPECT_EQ(farm.buy_vegetation_set(), (std::list<std::string>{"rose", "lily"}));
}

// Only the exact lower-case word "true" switches something on. "True", "TRUE", "1" and "yes" are
// not rejected but read as false, so they switch the setting off.
TEST_F(QuestActions, BooleansAreTrueOnlyForTrueAndMissingAttributesChangeNothing) {
    struct Case {
        const char* keyword;
        const char* value;
        bool expected;
    };
    const Case cases[] = {{"enable_buy_water", "true", true},   {"enable_buy_water", "True", false},
                          {"enable_buy_water", "1", false},     {"enable_manual_work", "TRUE", false},
                          {"enable_manual_work", "true", true}, {"enable_buy_well", "yes", false}};
    for (const Case& c : cases) {
        // All three switches start at the opposite of the expected value, so a row passes only if
        // its action really wrote something. For "True", expected false, the switch starts out
        // true.
        farm.set_buy_water_enabled(!c.expected);
        farm.set_manual_work_enabled(!c.expected);
        farm.set_buy_well_enabled(!c.expected);
        act(c.keyword, {{"enable", c.value}});
        // Picks the getter that belongs to the row's keyword; the last branch stands for
        // enable_buy_well, so a new keyword in the table needs a branch of its own.
        const bool now = std::string(c.keyword) == "enable_buy_water"     ? farm.buy_water_enabled()
                         : std::string(c.keyword) == "enable_manual_work" ? farm.manual_work_enabled()
                                                                          : farm.buy_well_enabled();
        EXPECT_EQ(now, c.expected) << c.keyword << "=" << c.value;
    }

    // Values that differ from 0 and false are set up first, so that an action which took a missing
    // attribute for 0 or false would show.
    farm.water_storage().set_level(2);
    farm.product_storage().set_level(2);
    farm.set_buy_well_enabled(true);
    // Each of these keywords runs with no attributes at all and has to leave the state untouched.
    // The three ridges and the simple_sword checked below were not set in this test: they are what
    // the fixture starts with.
    for (const char* keyword : {"set_max_barrels", "set_barrels", "set_max_boxes", "set_boxes", "set_ridges",
                                "enable_buy_well", "set_pests_key", "set_mark", "add_weapon", "enable_bug_item"})
        act(keyword);
    EXPECT_EQ(farm.water_storage().installed_levels(), 2);
    EXPECT_EQ(farm.product_storage().installed_levels(), 2);
    EXPECT_EQ(farm.ridge_count(), 3);
    EXPECT_TRUE(farm.buy_well_enabled());
    EXPECT_EQ(game.weapon_name(), "simple_sword");

    // A maximum below the installed boxes takes the surplus away, here from 2 down to 1. The
    // set_boxes call after it still reaches 3, so it is not held to the maximum set just before.
    act("set_max_boxes", {{"count", "1"}});
    EXPECT_EQ(farm.product_storage().installed_levels(), 1);
    act("set_boxes", {{"count", "3"}});
    EXPECT_EQ(farm.product_storage().installed_levels(), 3);
    // ridge_count covers the installed ridges only, 2, while all_ridge_count adds those not
    // installed: 2 + 1 = 3.
    act("set_ridges", {{"installed", "2"}, {"not_installed", "1"}});
    EXPECT_EQ(farm.ridge_count(), 2);
    EXPECT_EQ(farm.all_ridge_count(), 3);
}

TEST_F(QuestActions, SetBarrelsFillsTheNewLevelsToTheirCapacity) {
    // Two levels hold 10 units of water together, and the action installs the levels and fills
    // them in one go.
    act("set_barrels", {{"count", "2"}});
    EXPECT_EQ(farm.water_storage().installed_levels(), 2);
    EXPECT_EQ(farm.water_capacity(), 10);
    EXPECT_EQ(owned("water"), 10);
    // Running the same action again must not add another 10: the filling stops at the capacity.
    act("set_barrels", {{"count", "2"}});
    EXPECT_EQ(owned("water"), 10) << "full barrels take no more";
}

TEST_F(QuestActions, PlantsAreRemovedOneRidgeAtATimeAndAddedOnlyWhereARidgeIsFree) {
    // The farm has three ridges, so rose, rose and tulip fill it; the unknown name takes no ridge.
    // A planted rose still counts as owned, which is why owned and planted are both 2.
    act("add_vegetation", {{"name", "rose; rose; tulip; no_such_plant"}});
    EXPECT_EQ(planted("rose"), 2);
    EXPECT_EQ(planted("tulip"), 1);
    EXPECT_EQ(owned("rose"), 2);

    // With the farm full, both counts must stay at 2. If only the planted count did, the action
    // would have left a spare rose in the inventory.
    act("add_vegetation", {{"name", "rose"}});
    EXPECT_EQ(owned("rose"), 2) << "no free ridge: the plant is taken back";
    EXPECT_EQ(planted("rose"), 2);

    // One name in the list clears one ridge and not all ridges with that plant, so the roses go
    // from 2 to 1.
    act("remove_vegetation", {{"name", "rose"}});
    EXPECT_EQ(planted("rose"), 1);
    // The ridge just freed takes a rose again, which brings the count back to 2. The next list
    // names rose twice to clear both, and the lily, planted nowhere, changes nothing; the tulip
    // must survive.
    act("add_vegetation", {{"name", "rose"}});
    act("remove_vegetation", {{"name", "rose; rose; lily"}});
    EXPECT_EQ(planted("rose"), 0);
    EXPECT_EQ(planted("tulip"), 1);
    act("remove_all_vegetations");
    EXPECT_EQ(farm.planted_ridge_count(), 0);
    EXPECT_TRUE(holds("have_empty_ridge"));
}

TEST_F(QuestActions, MarksHelperPestsKeyAndWeapon) {
    act("set_mark", {{"mark", "bridge"}});
    // The mark is set only if the condition mark is already there: bridge is, so river gets set;
    // "missing" is not, so sea does not.
    act("set_mark_if_mark", {{"condition_mark", "bridge"}, {"mark", "river"}});
    act("set_mark_if_mark", {{"condition_mark", "missing"}, {"mark", "sea"}});
    EXPECT_TRUE(holds("have_mark", {{"mark", "river"}}));
    EXPECT_FALSE(holds("have_mark", {{"mark", "sea"}}));
    act("reset_mark", {{"mark", "bridge"}});
    EXPECT_FALSE(holds("have_mark", {{"mark", "bridge"}}));
    // Without a mark attribute the condition is false, even though river is still set at this
    // point.
    EXPECT_FALSE(holds("have_mark"));

    act("enable_helper");
    Helper* first = game.helper();
    ASSERT_NE(first, nullptr);
    // Enabling twice must leave a helper in place, and the single disable_helper after it is
    // enough to remove it: the calls do not add up.
    act("enable_helper");
    EXPECT_NE(game.helper(), nullptr);
    act("disable_helper");
    EXPECT_EQ(game.helper(), nullptr);

    act("set_pests_key", {{"key", "wave_b"}});
    EXPECT_EQ(farm.bug_arriver().pests_key(), "wave_b");

    act("add_weapon", {{"name", "rake"}});
    EXPECT_EQ(game.weapon_name(), "rake");
    // The weapon in hand is replaced only once the new name is known, so the rake stays.
    act("add_weapon", {{"name", "laser"}});
    EXPECT_EQ(game.weapon_name(), "rake") << "an unknown weapon is logged and skipped";

    act("enable_bug_item", {{"item", "key"}, {"count", "2"}});
    EXPECT_EQ(game.quest_item_remaining("key"), 2);
    // The reset clears the total as well, so nothing of the two keys enabled above is left.
    act("reset_bug_item", {{"item", "key"}});
    EXPECT_EQ(game.quest_item_total("key"), 0);
}

TEST_F(QuestActions, UnknownItemsAreSkipped) {
    act("add_items", {{"name", "unicorn"}, {"count", "2"}});
    EXPECT_EQ(owned("unicorn"), 0);
    // The same call with a known name shows that the count of 2 is honoured and that only the name
    // decided the case above.
    act("add_items", {{"name", "rose"}, {"count", "2"}});
    EXPECT_EQ(owned("rose"), 2);
}

TEST_F(QuestActions, TheDragonMedalIsQueuedWhileItCanGainALevel) {
    // The result is dereferenced at once, so the profile has to hold this medal. The reference is
    // last used before the medals are cleared at the end.
    Medal& medal = *find_medal(user->medals(), "dragon_medal");
    // The action only queues the medal's name and leaves the level alone, so the test calls
    // gain_level itself. The rounds start at levels 0, 1 and 2; after the third the medal is at
    // level 3, and the next action queues nothing.
    for (int level = 0; level < 3; ++level) {
        act("add_dragon_medal");
        ASSERT_TRUE(game.has_gained_medal()) << level;
        // Popping empties the queue; otherwise the check in the next round would pass on the entry
        // left from this one.
        EXPECT_EQ(game.pop_gained_medal(), "dragon_medal");
        EXPECT_EQ(medal.level(), level) << "the gained-medal screen raises it";
        medal.gain_level();
    }
    act("add_dragon_medal");
    EXPECT_FALSE(game.has_gained_medal());

    user->medals().clear();
    act("add_dragon_medal");
    EXPECT_FALSE(game.has_gained_medal()) << "a profile without the medal is skipped";
}

TEST_F(QuestActions, JournalEntriesAreKeyedByLocationAndQuest) {
    // With no location attribute the entry goes under the town's own location, so the key is
    // "location_2/bread". The title is not passed in: it comes from the town's quest of that name.
    act("add_quest", {{"quest_name", "bread"}, {"person", "baker"}});
    // The journal is held by reference, so the changes made by later actions can be read through
    // it.
    const QuestJournal& journal = game.quest_journal();
    ASSERT_EQ(journal.entries().count("location_2/bread"), 1u);
    EXPECT_EQ(journal.entries().at("location_2/bread").title, L"Bread of the day");
    EXPECT_EQ(journal.entries().at("location_2/bread").location, "location_2");

    act("add_task", {{"quest_name", "bread"}, {"item", "flour"}});
    act("add_task_count", {{"quest_name", "bread"}, {"item", "egg"}, {"count", "3"}});
    act("add_task_location", {{"quest_name", "bread"}, {"item", "milk"}}); // needs its location
    act("change_quest_person", {{"quest_name", "bread"}, {"person", "miller"}});
    act("update_quest_title", {{"quest_name", "bread"}, {"title_from", "thanks"}});
    const QuestJournal::Entry& entry = journal.entries().at("location_2/bread");
    // Only flour and egg arrived, in the order they were added, so index 1 is the egg with its
    // count of 3. The size is asserted first because the next line indexes into the tasks.
    ASSERT_EQ(entry.tasks.size(), 2u);
    EXPECT_EQ(entry.tasks[1].count, 3);
    EXPECT_EQ(entry.person, "miller");
    EXPECT_EQ(entry.title, L"Bread delivered");

    // No entry exists for this key yet: adding a task creates it.
    act("add_task_location", {{"quest_name", "well"}, {"item", "rope"}, {"location", "location_4"}});
    EXPECT_EQ(journal.entries().at("location_4/well").tasks.size(), 1u);
    // Clearing the tasks keeps the entry itself; at() would throw on the next line if it were
    // gone.
    act("remove_all_task", {{"quest_name", "bread"}});
    EXPECT_TRUE(journal.entries().at("location_2/bread").tasks.empty());
    act("remove_quest", {{"quest_name", "well"}, {"location", "location_4"}});
    EXPECT_EQ(journal.entries().count("location_4/well"), 0u);

    // The entry is filed under the given location, but its title is still looked up among this
    // town's quests. That works for bread and fails for opera, for which no entry is made.
    act("add_quest_location", {{"quest_name", "bread"}, {"person", "cook"}, {"location", "location_9"}});
    EXPECT_EQ(journal.entries().at("location_9/bread").title, L"Bread of the day");
    act("add_quest_location", {{"quest_name", "opera"}, {"person", "cook"}, {"location", "location_9"}});
    EXPECT_EQ(journal.entries().count("location_9/opera"), 0u) << "the town has no such quest";
}

TEST_F(QuestActions, DebugQuestsPrefixTitlesWithTheJournalKey) {
    set_debug_quests(true);
    act("add_quest", {{"quest_name", "bread"}, {"person", "baker"}});
    EXPECT_EQ(game.quest_journal().entries().at("location_2/bread").title, L"location_2/bread:Bread of the day");
    // The location is given as location_2 so that this call hits the same key as add_quest above
    // and replaces its title.
    act("add_quest_location", {{"quest_name", "bread"}, {"person", "baker"}, {"location", "location_2"}});
    EXPECT_EQ(game.quest_journal().entries().at("location_2/bread").title, L"Bread of the day")
        << "a title from the town's own quests has no prefix";
}

TEST_F(QuestActions, HaveItemsCountsMoneyOrTheInventoryOfTheItemsKind) {
    game.set_money(30);
    game.add_item(game.item_creator().create_item("water"));
    game.add_item(game.item_creator().create_item("water"));
    struct Case {
        QuestTownFixture::Attributes attributes;
        bool expected;
    };
    // The count is a minimum: 30 owned satisfies 30 but not 31. An unknown item fails even when 0
    // are asked for, and a missing count fails although water is owned.
    const Case cases[] = {
        {{{"name", "money"}, {"count", "30"}}, true}, {{{"name", "money"}, {"count", "31"}}, false},
        {{{"name", "water"}, {"count", "2"}}, true},  {{{"name", "water"}, {"count", "3"}}, false},
        {{{"name", "ghost"}, {"count", "0"}}, false}, {{{"name", "water"}}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(holds("have_items", c.attributes), c.expected) << c.attributes.begin()->second;

    // Debug: the D key held makes it hold whatever it asks.
    platform::Window window("keys", 8, 8, false);
    // The key goes down while debug quests are off, to show that the key alone changes nothing.
    // Then debug is switched on with the key still held, and at last the key is released with
    // debug still on, so both are needed. With 30 money, a count of 999 can't be met otherwise.
    window.post_message({&window, platform::WM_KEYDOWN, 0x44, 0});
    EXPECT_FALSE(holds("have_items", {{"name", "money"}, {"count", "999"}})) << "only with debug quests";
    set_debug_quests(true);
    EXPECT_TRUE(holds("have_items", {{"name", "money"}, {"count", "999"}}));
    window.post_message({&window, platform::WM_KEYUP, 0x44, 0});
    EXPECT_FALSE(holds("have_items", {{"name", "money"}, {"count", "999"}}));
}

// The first question about an id stores the current day, and the condition holds once the given
// number of days has passed since then. A delay of 0 therefore holds at once, while "later" with a
// delay of 2 is false on the first day and after one day.
TEST_F(QuestActions, DayDelayCountsFromTheFirstDayItWasAskedAcrossASave) {
    EXPECT_TRUE(holds("day_delay", {{"delay", "0"}, {"id", "now"}}));
    EXPECT_FALSE(holds("day_delay", {{"delay", "2"}, {"id", "later"}}));
    EXPECT_FALSE(holds("day_delay", {{"id", "no_delay"}}));
    EXPECT_EQ(manager().day_delays().count("no_delay"), 0u) << "a failed attribute stores nothing";
    game.end_day();
    EXPECT_FALSE(holds("day_delay", {{"delay", "2"}, {"id", "later"}}));

    // The town is saved one day after "later" was first asked, and a second day ends before it is
    // loaded.
    MemoryOut out;
    town->write(out.stream);
    game.end_day();
    SimpleTown loaded(&game);
    MemoryIn in(out.bytes());
    loaded.read(in.stream);
    ASSERT_TRUE(in.stream.good());
    // Two days have passed in the shared game, so "later" now holds. If the save lost the first
    // day, "later" would start anew and fail just as "fresh" does on the next line.
    EXPECT_TRUE(loaded.quest_manager().check_condition(record("day_delay", {{"delay", "2"}, {"id", "later"}})));
    EXPECT_FALSE(loaded.quest_manager().check_condition(record("day_delay", {{"delay", "2"}, {"id", "fresh"}})));
}

TEST_F(QuestActions, UnknownKeywordsShowTheirBoxOncePerRunAndChangeNothing) {
    // The recorder is set up before the first unknown keyword, so that the first box is caught
    // too.
    platform::MessageBoxRecorder boxes;
    game.set_money(40);
    act("add_mony", {{"name", "money"}, {"count", "5"}});
    act("add_mony", {{"name", "money"}, {"count", "5"}});
    EXPECT_FALSE(holds("hav_mark", {{"mark", "x"}}));
    EXPECT_FALSE(holds("hav_mark", {{"mark", "x"}}));
    act("hav_mark"); // the same word as an action is another box
    EXPECT_EQ(game.money(), 40);
    const auto records = boxes.records();
    // Five calls give three boxes: the repeated action and the repeated condition show nothing
    // new, while hav_mark appears once as a condition and once as an action.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].text, "add_mony");
    EXPECT_EQ(records[0].caption, "Can't find quest action");
    EXPECT_EQ(records[0].type, platform::MB_OK);
    EXPECT_EQ(records[1].text, "hav_mark");
    EXPECT_EQ(records[1].caption, "Can't find quest condition");
    EXPECT_EQ(records[2].caption, "Can't find quest action");
}

} // namespace
