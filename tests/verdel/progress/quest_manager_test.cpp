// The quest manager's bookkeeping, its location-state snapshot and its saved form.
#include <gtest/gtest.h>

#include "tarvo/stream_bytes.h"
#include "vexlo/quests/quest_states.h"
#include "verdel/farm/helper.h"
#include "verdel/items/test_item.h"
#include "verdel/items/weapon.h"
#include "verdel/progress/quest_town_fixture.h"

using namespace tarvo::verdel;
using tarvo::test::Bytes;
using tarvo::test::MemoryIn;
using tarvo::test::MemoryOut;
using tarvo::vexlo::quests::SubQuest;

namespace {

struct QuestManagerTest : QuestTownFixture {
    // The quest is used without a null check, so the name has to be one of the town's quests.
    SubQuest* sub_quest(const std::string& quest, const std::string& name) {
        return tarvo::vexlo::quests::find_quest(town->quests(), quest)->find_sub_quest(name);
    }
    // Gives "quest/sub-quest" names in the order of the manager's set, or an empty list if the
    // holder has nothing to offer, so tests can compare offers as plain text.
    std::vector<std::string> offered(const std::string& holder) {
        QuestManager::SubQuestSet set;
        std::vector<std::string> names;
        if (manager().sub_quests_of(holder, set))
            for (const SubQuest* s : set)
                names.push_back(s->quest()->name() + "/" + s->name());
        return names;
    }
    // Two managers can be compared through these bytes across everything that is saved.
    std::string manager_bytes(const QuestManager& m) {
        MemoryOut out;
        write_quest_manager(out.stream, m);
        return out.bytes();
    }
};

using Names = std::vector<std::string>;

TEST_F(QuestManagerTest, OpeningAndOfferingTrackHoldersInNameOrder) {
    // The first update opens bread alone, and that puts its sub-quest ask on offer at the baker.
    manager().update_quests();
    EXPECT_EQ(manager().opened_quests(), (std::list<std::string>{"bread"}));
    EXPECT_EQ(manager().holders_with_quests(), (std::set<std::string>{"baker"}));
    EXPECT_EQ(offered("baker"), (Names{"bread/ask"}));

    // Offered in reverse order, listed by quest and sub-quest name.
    game.set_mark("cellar_open");
    // The cellar opens only now that its mark is set, which offers dig at the miller. The call
    // after it adds chat by hand.
    manager().update_quests();
    manager().on_sub_quest_enabled(sub_quest("bread", "chat"));
    EXPECT_EQ(offered("miller"), (Names{"bread/chat", "cellar/dig"}));
    EXPECT_FALSE(manager().holder_has_auto_open("miller"));
    // The flag is looked up in the offers when asked, so setting it on one sub-quest already on
    // offer is enough. A holder without offers gives false.
    sub_quest("cellar", "dig")->set_opens_at_once(true);
    EXPECT_TRUE(manager().holder_has_auto_open("miller"));
    EXPECT_FALSE(manager().holder_has_auto_open("nobody"));

    // Once its last offer is withdrawn, the miller has to vanish from the holders and not stay
    // behind with an empty set.
    manager().on_sub_quest_disabled(sub_quest("bread", "chat"));
    manager().on_sub_quest_disabled(sub_quest("cellar", "dig"));
    EXPECT_EQ(manager().holders_with_quests(), (std::set<std::string>{"baker"}));
    QuestManager::SubQuestSet none;
    EXPECT_FALSE(manager().sub_quests_of("miller", none));
}

TEST_F(QuestManagerTest, ChangesAreNewOffersNewQuestsAndNewlyActiveAnswers) {
    manager().update_quests();
    EXPECT_TRUE(manager().has_changed()) << "a quest opened";
    // A snapshot makes the present state the one that has_changed compares with, so the next call
    // is false until something new turns up.
    manager().snapshot();
    EXPECT_FALSE(manager().has_changed());
    // The sub-quest ask has two answers: the first waits for the flour mark, the second is active
    // already.
    EXPECT_EQ(manager().change_snapshot().at("bread").at("ask").answers_active, (std::vector<bool>{false, true}));

    game.set_mark("flour");
    EXPECT_TRUE(manager().has_changed()) << "an answer became active";
    // This snapshot has both answers active. Removing the mark takes the first one back to
    // inactive, and only the step from inactive to active counts.
    manager().snapshot();
    game.remove_mark("flour");
    EXPECT_FALSE(manager().has_changed()) << "an answer no longer active is no change";

    manager().on_sub_quest_enabled(sub_quest("bread", "thanks"));
    EXPECT_TRUE(manager().has_changed()) << "a sub-quest was offered";
    // Taken with thanks on offer, so that the withdrawal after it is the only difference.
    manager().snapshot();
    manager().on_sub_quest_disabled(sub_quest("bread", "thanks"));
    EXPECT_FALSE(manager().has_changed()) << "withdrawing an offer alone is no change";

    game.set_mark("cellar_open");
    manager().update_quests();
    EXPECT_TRUE(manager().has_changed());

    manager().on_sub_quest_enabled(sub_quest("bread", "chat"));
    // Nothing happens between this snapshot and the check, so the result can only come from the
    // kind of dialog chat is.
    manager().snapshot();
    EXPECT_TRUE(manager().has_changed()) << "a dialog that is not one question always counts";
}

TEST_F(QuestManagerTest, AQuestGoneFromTheTownCountsAsAChange) {
    manager().update_quests();
    manager().snapshot();
    // The snapshot still lists bread while the town no longer has it; the comparison has to cope
    // with the missing quest and report it.
    tarvo::vexlo::quests::erase_quest(town->quests(), "bread");
    EXPECT_TRUE(manager().has_changed());
}

TEST_F(QuestManagerTest, RestoreAppliesTheStoredStateOnceThenTheUnrestrictedOne) {
    // The owl needs a prototype in the item creator before the farm can be given one.
    game.item_creator().add_prototype(TestItem("owl", "power_up"));
    farm.add_owl();
    farm.add_owl();
    farm.water_storage().set_level(2);
    farm.product_storage().set_level(3);
    farm.add_well();
    farm.set_buy_water_enabled(false);
    farm.set_manual_work_enabled(false);
    farm.set_ridges(2, 1);
    farm.bug_arriver().set_pests_key("wave_a");
    game.set_money(77);
    // No helper is present when the state is stored, so the restore has to take away the one that
    // is set later.
    game.set_helper(nullptr);
    const int well_level = farm.well_level();
    act("store_state");
    // A copy, so the checks below do not depend on what later actions do to the manager's own
    // state.
    const QuestManager::LocationState stored = manager().location_state();
    EXPECT_TRUE(stored.stored);
    // Index 3 is the owl, owned twice; index 1 is a power-up that is known but not owned, so known
    // and owned are kept apart.
    EXPECT_TRUE(stored.power_ups_known[3]);
    EXPECT_EQ(stored.power_ups_owned[3], 2);
    EXPECT_TRUE(stored.power_ups_known[1]) << "the catalogue holds every power-up";
    EXPECT_EQ(stored.power_ups_owned[1], 0);

    // The quest takes the farm away; a farm is enabled and a horn appears meanwhile.
    farm.water_storage().set_max_level(1);
    // The values are moved away from what was stored, so that the checks after the restore pass
    // only if they were put back: boxes go from 3 to 1, ridges from 2 + 1 to 3 + 0, money from 77
    // to 5.
    farm.product_storage().set_level(1);
    farm.remove_well();
    farm.set_buy_water_enabled(true);
    farm.set_manual_work_enabled(true);
    farm.set_ridges(3, 0);
    farm.bug_arriver().set_pests_key("none");
    farm.remove_owl();
    game.set_money(5);
    game.set_helper(std::make_shared<Helper>());
    game.enable_farm("location_3");
    game.item_creator().add_prototype(TestItem("horn", "power_up"));
    game.add_item(game.item_creator().create_item("horn"));
    // The stored weapon was the simple_sword, which the restore has to bring back in place of this
    // rake.
    auto rake = std::make_shared<Weapon>();
    rake->load_config("rake");
    game.set_weapon(rake);

    act("restore_state");
    // The restore uses up the stored state. This cleared flag is what sends the next restore down
    // the other path.
    EXPECT_FALSE(manager().location_state().stored);
    EXPECT_EQ(farm.water_storage().installed_levels(), 2);
    EXPECT_EQ(farm.product_storage().installed_levels(), 3);
    EXPECT_TRUE(farm.has_well_control());
    EXPECT_EQ(farm.well_level(), well_level);
    EXPECT_FALSE(farm.buy_water_enabled());
    EXPECT_FALSE(farm.manual_work_enabled());
    EXPECT_EQ(farm.ridge_count(), 2);
    EXPECT_EQ(farm.all_ridge_count(), 3);
    EXPECT_EQ(farm.bug_arriver().pests_key(), "wave_a");
    EXPECT_EQ(game.money(), 77);
    EXPECT_EQ(game.helper(), nullptr);
    EXPECT_TRUE(game.farm_enabled("location_3")) << "a restore never disables";
    EXPECT_EQ(owned("owl"), 2);
    EXPECT_EQ(owned("horn"), 0) << "removed, and not added back: none owned when stored";
    EXPECT_EQ(game.weapon_name(), "simple_sword");

    // The maximums are lowered and well buying is switched off again, so that the second restore
    // has something to lift.
    farm.water_storage().set_max_level(1);
    farm.product_storage().set_max_level(1);
    farm.set_buy_well_enabled(false);
    act("restore_state");
    // Both maximums are raised to three, but the water storage has only two levels configured and
    // stops there.
    EXPECT_EQ(farm.product_storage().max_level(), 3);
    EXPECT_EQ(farm.water_storage().max_level(), 2) << "three, held to the configured levels";
    for (const char* location : QuestManager::location_names) {
        EXPECT_TRUE(game.farm_enabled(location)) << location;
        EXPECT_TRUE(game.town_enabled(location)) << location;
    }
    EXPECT_NE(game.helper(), nullptr);
    EXPECT_TRUE(farm.buy_well_enabled());
    // The key wave_a, put back by the first restore, is cleared by the second.
    EXPECT_EQ(farm.bug_arriver().pests_key(), "");
    EXPECT_EQ(game.money(), 77) << "the unrestricted state leaves the money";
}

TEST_F(QuestManagerTest, TheManagerReadBackWritesTheSameBytesAndRelinksItsOffers) {
    manager().update_quests();
    // The mark is set between the two updates, so bread opens in the first and cellar in the
    // second. The snapshot, the day delay and the stored state then give the other saved parts
    // something to hold.
    game.set_mark("cellar_open");
    manager().update_quests();
    manager().snapshot();
    holds("day_delay", {{"delay", "1"}, {"id", "wait"}});
    act("store_state");
    const std::string bytes = manager_bytes(manager());

    // A second town with quests of its own, so that offers still pointing into the first town
    // would show below.
    SimpleTown other(&game, "location_2");
    MemoryIn in(bytes);
    read_quest_manager(in.stream, other.quest_manager());
    ASSERT_TRUE(in.stream.good());
    // Equal bytes mean that whatever the writer saves came through the reader unchanged.
    EXPECT_EQ(manager_bytes(other.quest_manager()), bytes);
    EXPECT_EQ(other.quest_manager().location_state(), manager().location_state());
    EXPECT_EQ(other.quest_manager().change_snapshot(), manager().change_snapshot());
    QuestManager::SubQuestSet set;
    ASSERT_TRUE(other.quest_manager().sub_quests_of("miller", set));
    // Offers are saved by name, so the reader has to look each one up again; comparing the owner's
    // address shows which town's quests it used.
    EXPECT_EQ((*set.begin())->quest()->owner(), &other.quests()) << "linked into the reading town's quests";
}

// Version 0 has no location state; names the quests lack are skipped.
TEST_F(QuestManagerTest, AVersion0ManagerLoadsWithAnEmptyLocationState) {
    // The bytes stand in reading order. The baker is saved with bread's ask and gone and with
    // opera's aria, the ghost with opera's aria only; then come the delay "wait" with 4 and the
    // snapshot of ask with the answer flags 0 and 1.
    Bytes saved;
    saved.i32(0).i32(0).i32(2).str("baker").str("ghost");
    saved.i32(2).str("baker").i32(2).str("bread").i32(2).str("ask").str("gone").str("opera").i32(1).str("aria");
    saved.str("ghost").i32(1).str("opera").i32(1).str("aria");
    saved.i32(1).str("wait").i32(4);
    saved.i32(1).str("bread");
    saved.u8(1);
    saved.i32(1).str("bread").i32(1).str("ask").i32(0).str("ask").i32(2).u8(0).u8(1);
    // A state is stored before reading, so an empty one afterwards shows that the reader reset it
    // and did not merely leave it alone.
    act("store_state");
    MemoryIn in(saved.data);
    read_quest_manager(in.stream, manager());
    ASSERT_TRUE(in.stream.good());
    EXPECT_EQ(manager().location_state(), QuestManager::LocationState{});
    EXPECT_EQ(offered("baker"), (Names{"bread/ask"}));
    // The ghost's only offer belongs to a quest the town lacks. With that skipped, the ghost is
    // dropped as a holder too.
    EXPECT_EQ(manager().holders_with_quests(), (std::set<std::string>{"baker"})) << "nothing left to offer";
    EXPECT_EQ(manager().day_delays().at("wait"), 4);
    EXPECT_TRUE(manager().has_changed());
    EXPECT_EQ(manager().change_snapshot().at("bread").at("ask").answers_active, (std::vector<bool>{false, true}));
}

TEST(LocationStateForm, Version0LacksTheSwitchesAndTheSecondWellLevelWins) {
    Bytes saved;
    saved.i32(0).u8(1).i32(2).i32(2).i32(3).i32(3).u8(1).u8(0);
    saved.i32(50).i32(4).i32(6).str("wave").i32(1).str("discarded").u8(1);
    // Fifteen alternating flags fill three groups of five. The groups starting at 0 and 10 read 0,
    // 1, 0, 1, 0, as expected for the farms and the known power-ups; the one starting at 5 reads
    // 1, 0, 1, 0, 1.
    for (int i = 0; i < 15; ++i)
        saved.u8(i % 2);
    // The first number is a well level of 1, then come the five owned counts 0 to 4, then the well
    // level again as 2, which is the one kept.
    saved.i32(1).i32(0).i32(1).i32(2).i32(3).i32(4).i32(2).str("rake");
    QuestManager::LocationState state;
    // Both are set beforehand because version 0 has no bytes for them: a reader that reset them
    // would turn them false.
    state.buy_water = state.manual_work = true;
    MemoryIn in(saved.data);
    read_location_state(in.stream, state);
    ASSERT_TRUE(in.stream.good());
    EXPECT_TRUE(state.stored);
    EXPECT_EQ(state.box_maximum, 3);
    EXPECT_TRUE(state.well);
    EXPECT_FALSE(state.buy_well);
    EXPECT_TRUE(state.buy_water) << "version 0 leaves the switches as they were";
    EXPECT_EQ(state.all_ridges, 6);
    EXPECT_EQ(state.pests_key, "wave");
    EXPECT_TRUE(state.helper);
    EXPECT_EQ(state.farms_enabled, (std::array<bool, 5>{false, true, false, true, false}));
    EXPECT_EQ(state.power_ups_known, (std::array<bool, 5>{false, true, false, true, false}));
    EXPECT_EQ(state.power_ups_owned, (std::array<int32_t, 5>{0, 1, 2, 3, 4}));
    EXPECT_EQ(state.well_level, 2);
    EXPECT_EQ(state.weapon, "rake");

    // The current form writes version 1, the list empty and the well level twice.
    MemoryOut out;
    // The state read from version 0 is written out again, so the round trip below also covers the
    // two switches the old form lacked.
    write_location_state(out.stream, state);
    const std::string written = out.bytes();
    // The form begins with its version as a four-byte integer, so these bytes alone tell which
    // layout follows.
    EXPECT_EQ(written.substr(0, 4), Bytes().i32(1).data);
    MemoryIn again(written);
    QuestManager::LocationState read_back;
    read_location_state(again.stream, read_back);
    EXPECT_EQ(read_back, state);
}

} // namespace
