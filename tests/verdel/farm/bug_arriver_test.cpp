// Pest arrival: waves of groups with weather-weighed pauses, the order of
// waves and the pests key, stealers called by products, the saved record.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/crt_random.h"
#include "tarvo/io/istream.h"
#include "tarvo/stream_bytes.h"
#include "verdel/farm/bug.h"
#include "verdel/farm/bug_arriver.h"
#include "verdel/farm/ridge.h"
#include "verdel/farm/vegetation.h"
#include "verdel/support/pest_fixture.h"

using tarvo::verdel::BugArriver;

namespace {

// Property path of the arriver on the farm these tests play. waves() takes a parameter of the same
// name, so its default has to name this one as ::base.
const std::string base = "root/locations/glade/bug_arriver";

// Arrangements for one farm's pest arriver. A test writes properties through waves(), starts a
// wave, moves time with step() and then reads the running groups and the farm's pests. The arriver
// is the farm's own, built before a test writes its waves, yet it sees them without being bound
// again.
struct Arrival : PestFixture {
    BugArriver& arriver = farm.bug_arriver();

    Arrival() {
        // The four points are (100, 200), (200, 200), (300, 200) and (400, 200). A test that wants
        // no place left for a pest has to block exactly these.
        for (int n = 1; n <= 4; ++n)
            managers.set_common(base + "/arrive_positions", "pos_" + std::to_string(n),
                                std::to_string(100 * n) + "; 200");
    }
    // Waves of (key, groups of (entries, delay)), configured as the location's data would.
    struct Wave {
        std::string key;
        std::vector<std::pair<std::string, std::string>> groups;
    };
    // Nodes are numbered from 1 behind four zeros, so lists of up to nine entries keep five
    // digits. Each count is written after the entries it counts. Nothing is removed: a shorter
    // list written after a longer one leaves the old nodes in place, and only the count puts them
    // out of use.
    void waves(const std::vector<Wave>& list, int wave_loop = 1, const std::string& base = ::base) {
        for (size_t n = 0; n < list.size(); ++n) {
            const std::string path = base + "/waves/wave.0000" + std::to_string(n + 1);
            managers.set_common(path, "key", list[n].key);
            for (size_t m = 0; m < list[n].groups.size(); ++m) {
                const std::string group = path + "/group.0000" + std::to_string(m + 1);
                managers.set_common(group, "bugs", list[n].groups[m].first);
                managers.set_common(group, "delay", list[n].groups[m].second);
            }
            managers.set_common(path, "groups_count", std::to_string(list[n].groups.size()));
        }
        managers.set_common(base, "wave_loop", std::to_string(wave_loop));
        managers.set_common(base, "waves_count", std::to_string(list.size()));
    }
    // One farm step's broadcast, which reaches the arriver through the game's dispatcher.
    void step(float dt) { game.events().update(dt); }
    // A rectangle of one pixel at the cell's own corner takes the whole cell. Going through
    // cell_position makes blocking and freeing use the same rectangle, whichever point of the cell
    // is named.
    void block_cell_at(int x, int y, bool block = true) {
        tarvo::verdel::WayMap& map = farm.way_map();
        const tarvo::verdel::WayMap::NodeIndex cell = map.cell_at(x, y);
        const tarvo::math::Point2<int> origin = map.cell_position(cell.column, cell.row);
        if (block)
            map.add_rect(origin, {1, 1});
        else
            map.remove_rect(origin, {1, 1});
    }
    // The pests walk off (their marks go with them).
    void clear_field() {
        // Removal changes the list, so the front is taken until none is left instead of iterating.
        // This relies on remove_bug dropping the pest at once; otherwise the loop would not end.
        while (!farm.bugs().empty())
            farm.remove_bug(farm.bugs().front().get());
    }
    // Needs a running group, since front() of an empty list is undefined. The list is empty once
    // the last group of a wave has arrived.
    size_t front_entries() const { return arriver.running_groups().front().bugs.size(); }
};

} // namespace

TEST_F(Arrival, GroupsArriveOnePestAStepThenPauseTheirDelayTimesTheWeather) {
    managers.set_common("root/common/whether/normal", "bug_arrive", "1.5");
    waves({{"", {{"beetle; beetle; beetle", "2.0"}, {"beetle;beetle; beetle", "3.0"}}}});
    arriver.start_next_wave();
    ASSERT_EQ(arriver.running_groups().size(), 2u);

    // One entry leaves the group at each step, whatever its length. No pause runs meanwhile: after
    // the third pest the delay is still the full 2.0 x 1.5 = 3.0.
    for (size_t left : {2u, 1u, 0u}) {
        step(0.5f);
        EXPECT_EQ(front_entries(), left);
        EXPECT_EQ(farm.bugs().size(), 3 - left);
    }
    // The second group brings three more pests, and six would outnumber the four arrive positions.
    // The later count of 3 also expects an empty field here.
    clear_field();
    EXPECT_FLOAT_EQ(arriver.running_groups().front().delay, 3.0f);
    EXPECT_EQ(arriver.time_to_next_group(), 3);
    // Five steps take 2.5 of the 3.0 seconds, and the sixth ends the pause exactly, as halves have
    // no rounding error. That sixth step brings no pest of the next group, which still needs three
    // steps of its own.
    for (int i = 0; i < 5; ++i)
        step(0.5f);
    EXPECT_EQ(arriver.arrived_groups(), 0);
    step(0.5f);
    EXPECT_EQ(arriver.arrived_groups(), 1);

    for (int i = 0; i < 3; ++i)
        step(0.5f);
    EXPECT_EQ(front_entries(), 0u);
    EXPECT_EQ(farm.bugs().size(), 3u);
    EXPECT_FLOAT_EQ(arriver.running_groups().front().delay, 4.5f);
    EXPECT_EQ(arriver.time_to_next_group(), 0) << "the last group shows no time to a next one";
    // The pause is now 3.0 x 1.5 = 4.5 seconds: eight steps leave 0.5 and the ninth ends it. The
    // last group counts as arrived only after its pause, and then leaves the running list empty.
    for (int i = 0; i < 8; ++i)
        step(0.5f);
    EXPECT_EQ(arriver.arrived_groups(), 1);
    step(0.5f);
    EXPECT_EQ(arriver.arrived_groups(), 2);
    EXPECT_TRUE(arriver.running_groups().empty());
}

TEST_F(Arrival, TheFarmBeingPlayedStepsItsScheduleTwiceWhileTheDayRunsOtherFarmsOnce) {
    // Groups without pests only wait their delay, which shows the pace.
    const Wave wave{"", {{"", "1000"}, {"", "1000"}}};
    waves({wave}, 1, "root/locations/bramble/bug_arriver");
    BugArriver& other = enter("bramble").bug_arriver();
    // Entering the first farm again makes it the one being played. It must be the same object,
    // because the fixture's farm and arriver references still point to it.
    ASSERT_EQ(&enter("glade"), &farm);
    waves({wave});
    arriver.start_next_wave();
    other.start_next_wave();
    const auto delay = [](const BugArriver& schedule) { return schedule.running_groups().front().delay; };
    ASSERT_FLOAT_EQ(delay(other), 1000.0f);
    ASSERT_GT(farm.day_time_left(), 1.0f);

    int steps = 0;
    bool day_ran = true;
    while (day_ran) {
        const float played_before = delay(arriver), other_before = delay(other);
        farm.update(0.25f);
        day_ran = !farm.day_time_over();
        // A played farm's schedule gets the broadcast and a step of its own, 0.25 + 0.25. In the
        // update that ends the day the second one is already missing, which is why day_ran is read
        // after the update and before this check.
        EXPECT_FLOAT_EQ(delay(arriver), played_before - (day_ran ? 0.5f : 0.25f)) << "step " << steps;
        EXPECT_FLOAT_EQ(delay(other), other_before - 0.25f) << "step " << steps;
        // Bounds the loop if the day should not end. It also keeps the first group in front: 999
        // updates at 0.5 take less than 500 of its 1000 seconds.
        ASSERT_LT(++steps, 1000);
    }
    const float played_before = delay(arriver);
    farm.update(0.25f);
    EXPECT_FLOAT_EQ(delay(arriver), played_before - 0.25f) << "after the day only the broadcast";
}

TEST_F(Arrival, AGroupWaitsWhileEveryArrivePositionIsTaken) {
    waves({{"", {{"beetle; beetle", "1.0"}}}});
    for (int n = 1; n <= 4; ++n)
        block_cell_at(100 * n, 200);
    arriver.start_next_wave();
    // Two steps with every position blocked use up no entry and no delay, so a blocked pest is put
    // off, not lost. Freeing a single position lets one pest in at the next step.
    step(0.5f);
    step(0.5f);
    EXPECT_EQ(front_entries(), 2u);
    EXPECT_FLOAT_EQ(arriver.running_groups().front().delay, 1.0f) << "no pause counted";
    block_cell_at(300, 200, false);
    step(0.5f);
    EXPECT_EQ(front_entries(), 1u);
}

TEST_F(Arrival, EntriesArriveAsTheirKindWithTheirFlagsOrNotAtAll) {
    const struct {
        const char* entry;
        int difficulty;
        bool arrives;
        bool keeps_moving;
    } cases[] = {
        {"beetle", 0, true, false},          {"beetle!", 0, true, true},
        {"casual-beetle", 1, true, false},   {"hardcore-beetle", 0, false, false},
        {"hardcore-krot", 0, false, false},  {"krot", 0, false, false}, // no plant to come up at
    };
    // spawn_bug answers null for an entry that does not arrive, and the farm must then stay
    // without pests. The field is cleared after each case so that the count starts from zero
    // again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        game.set_difficulty(c.difficulty);
        const auto bug = arriver.spawn_bug(c.entry);
        EXPECT_EQ(bug != nullptr, c.arrives);
        EXPECT_EQ(farm.bugs().size(), c.arrives ? 1u : 0u);
        if (bug)
            EXPECT_EQ(bug->keeps_moving(), c.keeps_moving);
        clear_field();
    }
}

TEST_F(Arrival, AMoleComesUpBesideAPlantAndHoldsWhileItArrives) {
    // The plant has to stand before the call: without one the same entry yields no pest. The mole
    // has its target ridge as soon as it is spawned, before any update.
    add_ridge({500, 400});
    const auto mole = arriver.spawn_bug("krot");
    ASSERT_NE(mole, nullptr);
    EXPECT_TRUE(mole->behaviour().is_holding());
    EXPECT_NE(mole->behaviour().target_ridge(), nullptr);
}

TEST_F(Arrival, AStealerComesAfterItsWaitUnlessTheProductIsGatheredFirst) {
    managers.set_common(base + "/stole_products/bug.00001", "bug_name", "beetle");
    managers.set_common(base + "/stole_products/bug.00001", "product_name", "apple");
    managers.set_common(base + "/stole_products", "count", "1");
    managers.set_common("root/vegetations/rose/nodes", "nodes_count", "1");
    tarvo::verdel::Ridge& ridge = add_ridge({500, 400});
    ridge.attach(&farm);
    tarvo::verdel::Vegetation& rose = *ridge.vegetation();
    rose.products().grow("apple");
    // Growing the product schedules the stealer by itself, as no step has been made yet. The wait
    // may be anything from 5 to 10 seconds, so the test reads it instead of assuming a value.
    ASSERT_EQ(arriver.scheduled_stealers().size(), 1u);
    const float wait = arriver.scheduled_stealers().front().time_left;
    EXPECT_GE(wait, 5.0f);
    EXPECT_LE(wait, 10.0f);
    // Stops 0.01 seconds short of the wait, then passes it by 0.01. With a wait of 7 the steps
    // reach 6.99 and 7.01.
    step(wait - 0.01f);
    EXPECT_TRUE(farm.bugs().empty());
    step(0.02f);
    ASSERT_EQ(farm.bugs().size(), 1u);
    EXPECT_EQ(farm.bugs().front()->stolen_product(), "apple");
    EXPECT_TRUE(arriver.scheduled_stealers().empty());

    clear_field();
    rose.products().clear();
    rose.products().grow("apple");
    ASSERT_EQ(arriver.scheduled_stealers().size(), 1u);
    rose.products().clear();
    // Longer than the longest wait of 10, so the stealer's time has surely come. With its product
    // gone it is dropped from the schedule and no pest appears.
    step(20);
    EXPECT_TRUE(arriver.scheduled_stealers().empty());
    EXPECT_TRUE(farm.bugs().empty()) << "gathered before the wait ended";
}

TEST_F(Arrival, WaveStartsFollowTheOrderTheLoopAndThePestsKey) {
    // Indices count from 0. After the last wave the order goes on at wave_loop, held within the
    // list: with three waves 7 becomes 2, with one wave 1 becomes 0, and -3 becomes 0. A pests key
    // limits the choice to waves that carry it.
    const struct {
        const char* name;
        std::vector<std::string> keys;
        int wave_loop;
        std::string pests_key;
        std::vector<int> runs; // current wave index after each start; -1: no wave runs
    } cases[] = {
        {"unkeyed waves wrap to the loop", {"", "", ""}, 1, "", {0, 1, 2, 1, 2, 1}},
        {"a key searches the whole list", {"", "q", ""}, 1, "q", {1, 1, 1}},
        {"a key no wave carries runs none", {"", "", ""}, 1, "zz", {-1, -1}},
        {"a loop past the list wraps to the last", {"", "", ""}, 7, "", {0, 1, 2, 2, 2}},
        {"a single wave with the default loop", {""}, 1, "", {0, 0, 0}},
        {"a negative loop wraps to the first", {"", ""}, -3, "", {0, 1, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new arriver for each case starts from the first wave again. Being made here by hand,
        // it is bound explicitly, after the case's waves are written.
        BugArriver fresh(&farm);
        std::vector<Wave> list;
        for (const std::string& key : c.keys)
            list.push_back({key, {{"beetle", "1.0"}}});
        waves(list, c.wave_loop);
        fresh.bind_properties();
        fresh.set_pests_key(c.pests_key);
        std::vector<int> runs;
        for (size_t i = 0; i < c.runs.size(); ++i) {
            fresh.start_next_wave();
            // Each wave has one group with a pest, so an empty list means that no wave was
            // started. The index alone could not tell this.
            runs.push_back(fresh.running_groups().empty() ? -1 : fresh.current_wave_index());
        }
        EXPECT_EQ(runs, c.runs);
    }
}

TEST_F(Arrival, ANewPestsKeyDropsTheRunningGroupsAtTheNextStep) {
    waves({{"", {{"beetle; beetle", "1.0"}, {"beetle", "1.0"}}}, {"quest", {{"beetle", "2.0"}}}});
    arriver.start_next_wave();
    step(0.1f);
    // Setting the key leaves the groups alone; the following step drops them. Until then both
    // still count as running, though their wave does not carry the new key.
    arriver.set_pests_key("quest");
    EXPECT_EQ(arriver.running_groups().size(), 2u);
    step(0.1f);
    EXPECT_TRUE(arriver.running_groups().empty());
    arriver.next_wave();
    EXPECT_EQ(arriver.current_wave_index(), 1);
    EXPECT_EQ(arriver.running_groups().size(), 1u);
    EXPECT_EQ(arriver.bug_kinds_of_waves(), (std::set<std::string>{"beetle"}));
}

TEST_F(Arrival, HurryingAndGoingBackAWave) {
    waves({{"", {{"", "5.0"}, {"beetle", "1.0"}}}, {"", {{"beetle", "1.0"}}}, {"", {{"beetle", "1.0"}}}});
    arriver.start_next_wave();
    // The first group has no pests, so only its 5 second pause is left to cut short. The arrival
    // is still counted by a step, not by this call.
    arriver.hurry_next_group();
    step(0.01f);
    EXPECT_EQ(arriver.arrived_groups(), 1) << "a hurried pause ends at the next step";
    arriver.next_wave();
    arriver.next_wave();
    EXPECT_EQ(arriver.current_wave_index(), 2);
    arriver.previous_wave();
    EXPECT_EQ(arriver.current_wave_index(), 1);
}

TEST_F(Arrival, TheRecordKeepsTheRunningWaveAndReadsAgainstTheBytesLeft) {
    waves({{"", {{"beetle; krot", "2.0"}, {"beetle", "1.5"}}}, {"", {{"beetle", "1.0"}}}});
    arriver.start_next_wave();
    // Setting the empty key again must not drop the wave: a step follows, and the copy is still
    // expected to hold two groups. That step also brings the beetle, so the first group is saved
    // with only its krot left.
    arriver.set_pests_key("");
    step(0.1f);
    tarvo::test::MemoryOut out;
    tarvo::verdel::write_bug_arriver(out.stream, arriver);
    const std::string bytes = out.bytes();

    BugArriver copy(&farm);
    tarvo::test::MemoryIn in(bytes);
    tarvo::verdel::read_bug_arriver(in.stream, copy);
    ASSERT_TRUE(in.stream.good());
    ASSERT_EQ(copy.running_groups().size(), 2u);
    EXPECT_EQ(copy.running_groups().front().bugs, arriver.running_groups().front().bugs);
    EXPECT_FLOAT_EQ(copy.running_groups().back().delay, 1.5f);
    EXPECT_EQ(copy.next_wave_index(), 1);
    EXPECT_EQ(copy.current_wave_index(), 0);
    EXPECT_EQ(copy.waves().size(), 2u) << "the configuration is bound again";

    // A version 1 record: no pests key, counters or key of its running wave.
    const std::string old = tarvo::test::Bytes{}
                                .i32(1)
                                .i32(0)
                                .i32(1)
                                .i32(0)
                                .i32(1)
                                .str("beetle")
                                .f32(0.5f)
                                .i32(99)
                                .i32(3)
                                .data;
    // The old record holds no key, so reading has to empty the one already set. A key left over
    // from before would show up here.
    copy.set_pests_key("stale");
    tarvo::test::MemoryIn old_in(old);
    tarvo::verdel::read_bug_arriver(old_in.stream, copy);
    EXPECT_TRUE(old_in.stream.good());
    EXPECT_EQ(copy.next_wave_index(), 3);
    EXPECT_EQ(copy.pests_key(), "");
    EXPECT_EQ(copy.running_groups().size(), 1u);

    // Announces 100000000 groups with only four bytes behind the count. The read must fail on that
    // comparison, and the group left from the previous record must be gone as well.
    const std::string huge = tarvo::test::Bytes{}.i32(2).i32(2).i32(100000000).i32(0).data;
    tarvo::test::MemoryIn huge_in(huge);
    huge_in.stream.set_exceptions(0);
    tarvo::verdel::read_bug_arriver(huge_in.stream, copy);
    EXPECT_FALSE(huge_in.stream.good()) << "a group count the bytes left cannot hold";
    EXPECT_TRUE(copy.running_groups().empty());
}
