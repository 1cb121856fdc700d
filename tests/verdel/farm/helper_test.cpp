// The helper character: hunger and feeding, hurry and whistle, walking its
// target's path, placing, drawing order and its saved record.
#include <gtest/gtest.h>

#include "tarvo/stream_bytes.h"
#include "verdel/farm/direction.h"
#include "verdel/farm/helper_fixture.h"
#include "verdel/farm/helper_target.h"
#include "verdel/items/water.h"

using tarvo::verdel::Helper;
using Events = std::vector<std::string>;

namespace {

// A helper step may draw random numbers both for choosing a target and for the length of its
// hunger. Tests that force the hunger draw call hold_choice() first, otherwise the forced value
// could be spent on the target.
struct HelperCharacter : HelperFixture {
    // Holds off the target choice (a whistle's pause) so that the step draws only for hunger.
    void hold_choice() { helper->target_controller().restart(); }
};

} // namespace

// The start (250, 300) lies in cell (10, 20), as 250 / 25 = 10 and 300 / 15 = 20. The cell
// checked, (11, 21), is its diagonal neighbour, so the mark is wider than the cell the helper
// stands on.
TEST_F(HelperCharacter, EntersOnAFreeCellAndIsDrawnAboveTheField) {
    EXPECT_FLOAT_EQ(helper->position().x(), 250);
    EXPECT_FLOAT_EQ(helper->position().y(), 300);
    EXPECT_NE(helper->mark_id(), -1);
    EXPECT_FALSE(farm.way_map().is_free(11, 21)) << "the mark covers the neighbours";
    helper->set_position({0, 250.7f});
    // The priority is 10000 plus the y position with its fraction cut off: 250.7 counts as 250,
    // where rounding would give 10251.
    EXPECT_EQ(helper->draw_priority(), 10250);
}

TEST_F(HelperCharacter, HungerTimesByDifficulty) {
    // The two draws are the ends of the CRT range, so the hunger time runs from 250 to 700 s on
    // difficulty 0 and is a tenth of that on difficulty 1.
    const struct {
        int difficulty;
        int rand;
        float hunger;
    } cases[] = {{0, 0, 250}, {0, 32767, 700}, {1, 0, 25}, {1, 32767, 70}};
    for (const auto& c : cases) {
        game.set_difficulty(c.difficulty);
        hold_choice();
        // feed() does not set the new time itself. The next step makes the draw, and a step of 0
        // does so without using up any of the result.
        helper->feed();
        platform::ForcedCrtRand draw({c.rand});
        helper->step(0);
        EXPECT_FLOAT_EQ(helper->hunger_time(), c.hunger) << c.difficulty << " " << c.rand;
        EXPECT_FLOAT_EQ(helper->full_hunger_time(), c.hunger);
    }
}

TEST_F(HelperCharacter, WarnsOncePerRefillBelowHalfAndRunsOutIntoExhaustion) {
    // can_hurry() also depends on the clock, and the walking test below shows it false until this
    // same advance. Without it the later can_hurry() checks could not tell hunger from a helper
    // made too recently.
    clock.advance_ms(10000);
    hold_choice();
    helper->feed();
    {
        platform::ForcedCrtRand draw({0});
        helper->step(0); // 250 s on the casual difficulty
    }
    log.events.clear();
    helper->step(125);
    EXPECT_TRUE(log.events.empty()) << "exactly half does not warn";
    EXPECT_TRUE(helper->can_hurry());
    // The first half second leaves 124.5 of 250 s, which is below half and warns. The second
    // leaves 124 and must not warn again.
    helper->step(0.5f);
    helper->step(0.5f);
    EXPECT_EQ(log.events, Events{"hungry"});
    EXPECT_TRUE(helper->hunger_warned());
    EXPECT_FALSE(helper->can_hurry()) << "a hungry helper cannot be hurried";

    // The remaining 124 s are used up exactly, so reaching zero is enough for exhaustion, and the
    // helper gives up its mark on the way map.
    helper->step(124);
    EXPECT_TRUE(helper->is_exhausted());
    EXPECT_EQ(helper->hunger_time(), 0);
    EXPECT_EQ(helper->mark_id(), -1);
    helper->step(1);
    EXPECT_EQ(log.events, (Events{"hungry", "fed"})) << "refilled at once, and still exhausted";
    EXPECT_TRUE(helper->is_exhausted());
    EXPECT_FALSE(helper->can_hurry());

    const int whistle_kind = helper->target_controller().whistle_kind();
    helper->target_controller().clear_target();
    // The sound is still requested for an exhausted helper. Comparing the whistle kind before and
    // after shows that the target controller was not touched.
    helper->whistle();
    EXPECT_EQ(sound_requests("whistle_to_helper"), 1);
    EXPECT_EQ(helper->target_controller().whistle_kind(), whistle_kind) << "the whistle does not reach the work";
    // Entering a farm is what ends exhaustion here; the refill above did not.
    helper->enter_farm(&farm);
    EXPECT_FALSE(helper->is_exhausted());
}

TEST_F(HelperCharacter, WalksItsPathAtItsSpeedFasterWhenHurried) {
    {
        // No work on the field: a walk to (20, 20) along the row.
        platform::ForcedCrtRand walk({20, 20});
        helper->step(0.033f);
    }
    ASSERT_TRUE(helper->target_controller().target());
    // The walking speed is 100 pixels a second: 0.033 s moves the helper 3.3 pixels from 250.
    EXPECT_NEAR(helper->position().x(), 253.3f, 1e-3);
    EXPECT_EQ(helper->direction(), tarvo::verdel::direction_right);
    EXPECT_FALSE(helper->is_hurried());
    EXPECT_FALSE(helper->can_hurry()) << "15 s have not passed since the helper was made";
    clock.advance_ms(10000);
    ASSERT_TRUE(helper->can_hurry());
    helper->hurry();
    EXPECT_TRUE(helper->is_hurried());
    EXPECT_FLOAT_EQ(helper->attack(), 2.0f);
    helper->step(0.033f);
    // Hurrying raises the speed to 150: 0.033 s adds 4.95 to 253.3.
    EXPECT_NEAR(helper->position().x(), 258.25f, 1e-3);
    // A step longer than the way to the next cell carries on past it.
    helper->step(0.2f);
    // 0.2 s at 150 is 30 pixels, which takes the helper over the cell edge at 275 without losing
    // the rest of the step.
    EXPECT_NEAR(helper->position().x(), 288.25f, 1e-3);
    // Only the clock moves here, with no step, so the hurry ends by clock time and not by stepped
    // time.
    clock.advance_ms(5000);
    EXPECT_FALSE(helper->is_hurried());
}

TEST_F(HelperCharacter, StopsWhereItStandsWhenTheNextCellIsTaken) {
    {
        platform::ForcedCrtRand walk({20, 20});
        helper->step(0.033f);
    }
    farm.way_map().add_rect({300, 300}, {1, 1}); // the cell (12, 20)
    // At 100 pixels a second this step would reach 303.3. The helper halts at 275, the corner of
    // cell (11, 20), and drops its path but keeps the target.
    helper->step(0.5f);
    EXPECT_FLOAT_EQ(helper->position().x(), 275);
    EXPECT_TRUE(helper->target_controller().target()->path().empty());
}

TEST_F(HelperCharacter, AHelperWithoutAFarmIsNotStepped) {
    helper->leave_farm();
    EXPECT_EQ(helper->farm(), nullptr);
    helper->feed();
    // Feeding leaves the time at zero for a step to refill. Without a farm the step does nothing,
    // so no time is drawn and no "fed" event is raised.
    helper->step(1);
    EXPECT_EQ(helper->hunger_time(), 0);
    EXPECT_TRUE(log.events.empty());
}

TEST_F(HelperCharacter, AHelperGivenOnAFarmEntersItAtOnceAndLeavesNoMarkWhenSentAway) {
    game.enter_farm();
    auto hired = std::make_shared<Helper>();
    game.set_helper(hired);
    helper.reset();
    EXPECT_EQ(hired->farm(), game.current_farm().get());
    ASSERT_NE(hired->mark_id(), -1);
    // The cell is copied while the helper can still be asked, because both references to it are
    // given up before the last check.
    const tarvo::verdel::WayMap::NodeIndex cell = hired->cell();
    EXPECT_FALSE(farm.way_map().is_free(cell.column, cell.row));
    hired.reset();
    game.set_helper(nullptr);
    EXPECT_TRUE(farm.way_map().is_free(cell.column, cell.row));
}

TEST_F(HelperCharacter, TheRecordKeepsPlaceFacingAndHunger) {
    hold_choice();
    helper->feed();
    helper->step(0);
    helper->set_direction(tarvo::verdel::direction_down);
    // Setting no direction does not erase the last one: the copy below still reads back as facing
    // down.
    helper->set_direction(tarvo::verdel::direction_none);
    tarvo::test::MemoryOut out;
    tarvo::verdel::write_helper(out.stream, *helper);
    const std::string bytes = out.bytes();
    EXPECT_EQ(bytes.substr(0, 12), tarvo::test::Bytes{}.i32(1).f32(250).f32(300).data);

    Helper copy;
    tarvo::test::MemoryIn in(bytes);
    tarvo::verdel::read_helper(in.stream, copy);
    EXPECT_TRUE(in.stream.good());
    EXPECT_FLOAT_EQ(copy.position().y(), 300);
    EXPECT_EQ(copy.direction(), tarvo::verdel::direction_down);
    // The copy never entered a farm, so its mark id can only have come from the record.
    EXPECT_EQ(copy.mark_id(), helper->mark_id());
    EXPECT_FLOAT_EQ(copy.hunger_time(), helper->hunger_time());
    EXPECT_FLOAT_EQ(copy.full_hunger_time(), helper->full_hunger_time());

    // This record starts with 0 instead of 1 and ends after the exhausted byte, with no hunger
    // times. The facing 77 becomes right, even though the copy was facing down from the earlier
    // read.
    const std::string old = tarvo::test::Bytes{}.i32(0).f32(1).f32(2).i32(-1).i32(77).u8(1).data;
    tarvo::test::MemoryIn old_in(old);
    tarvo::verdel::read_helper(old_in.stream, copy);
    EXPECT_TRUE(copy.is_exhausted());
    EXPECT_EQ(copy.direction(), tarvo::verdel::direction_right) << "a facing out of range is not kept";
}

TEST_F(HelperCharacter, AClickHurriesTheHelperUnlessItHitsAPestThere) {
    clock.advance_ms(10000);
    // The life is set before the pest is made and is high enough for it to survive the click. The
    // test then removes it by hand, so the second click at the same point reaches the helper.
    managers.set_common("root/bugs/beetle", "life", "1000");
    auto bug = field_bug(250, 300);
    farm.click({250, 300});
    EXPECT_LT(bug->life(), 1000.0f);
    EXPECT_FALSE(helper->is_hurried()) << "the pest took the click";
    farm.remove_bug(bug.get());
    farm.click({250, 300});
    EXPECT_TRUE(helper->is_hurried());
    EXPECT_EQ(sound_requests("helper_click"), 2) << "fed on entering, then hurried";
}

TEST_F(HelperCharacter, AClickOnAHungryHelperFeedsItOneWater) {
    hold_choice();
    helper->feed();
    {
        platform::ForcedCrtRand draw({0});
        helper->step(0);
    }
    // 126 of 250 s are gone, leaving 124, just under the half at which the helper warns.
    helper->step(126);
    ASSERT_TRUE(helper->hunger_warned());
    game.add_item(tarvo::verdel::Water::construct_from_config("glade"));
    tarvo::verdel::InventoryManager& waters = game.inventory_for(tarvo::verdel::Water());
    ASSERT_EQ(waters.item_count(tarvo::verdel::Water()), 1);
    log.events.clear();
    farm.click({250, 300});
    EXPECT_EQ(waters.item_count(tarvo::verdel::Water()), 0);
    EXPECT_EQ(helper->hunger_time(), 0) << "fed: refilled at the next step";
    // The helper counts as hungry until a step refills it, so a second click before that step asks
    // for water again and finds none.
    farm.click({250, 300});
    EXPECT_EQ(log.events, Events{"no water"});
    helper->step(0.1f);
    EXPECT_FALSE(helper->hunger_warned());
    EXPECT_EQ(log.events, (Events{"no water", "fed"}));
}
