// Pest behaviour on a fixture farm: walking the way map, seeking a ridge and
// facing it, the looping attack sound, losing the target, wandering, records.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/crt_random.h"
#include "tarvo/stream_bytes.h"
#include "vexlo/gui/animation_spot.h"
#include "verdel/farm/bug.h"
#include "verdel/farm/bug_behaviour.h"
#include "verdel/farm/ridge.h"
#include "verdel/support/pest_fixture.h"

using tarvo::math::Point2;
using tarvo::math::Vector2;
using tarvo::verdel::Bug;
using tarvo::verdel::BugBehaviour;

namespace {

// Fixture for driving a pest by hand: tests call the behaviour's update with a chosen time and the
// farm itself is not updated, so each movement comes from a visible call. Expected positions
// follow from the cell size and a beetle's 50 pixels a second.
struct Behaviour : PestFixture {
    // Cells are 25 x 15 pixels; the map has 32 columns and 40 rows.
    static Vector2<float> corner(int column, int row) { return {float(column * 25), float(row * 15)}; }

    // Sends an idle pest wandering to the cell (column 8 or more).
    static void wander_to(BugBehaviour& behaviour, int column, int row) {
        // Wandering draws a column and then a row, and adds 8 to the column to skip the left ones.
        // For cell (14, 10) the forced draws are 6 and 10. The forced values last only for this
        // call, and an update of 0 seconds chooses the path without walking it.
        platform::ForcedCrtRand rand({column - 8, row});
        behaviour.update(0);
    }
};

} // namespace

TEST_F(Behaviour, WalksSpeedTimesDtPixelsCarryingOverCellCorners) {
    auto bug = make_bug("beetle", 250, 150); // on the corner of cell (10, 10)
    BugBehaviour& behaviour = bug->behaviour();
    wander_to(behaviour, 14, 10);
    ASSERT_EQ(behaviour.path().size(), 5u);
    EXPECT_EQ(behaviour.position(), corner(10, 10)); // choosing does not move

    behaviour.update(0.1f); // its own cell first (no distance), then 5 pixels on
    EXPECT_EQ(behaviour.position(), Vector2<float>(255, 150));
    EXPECT_EQ(behaviour.direction(), 1);
    // 0.3 seconds at 50 pixels a second are 15 pixels, from 255 to 270. The next update has 10
    // pixels to spend and must not lose the part beyond the corner at 275.
    behaviour.update(0.3f);
    EXPECT_EQ(behaviour.position(), Vector2<float>(270, 150));
    behaviour.update(0.2f); // 5 pixels to the corner of (11, 10), 5 beyond it
    EXPECT_EQ(behaviour.position(), Vector2<float>(280, 150));
    EXPECT_EQ(behaviour.path().front(), (tarvo::verdel::WayMap::NodeIndex{12, 10}));

    farm.set_time_factor(0.5f); // the clock power-up slows pests down
    // The factor halves the distance: 0.2 x 50 x 0.5 = 5 pixels. The remaining 65 pixels then take
    // six updates of 12.5, within the loop's limit of ten.
    behaviour.update(0.2f);
    EXPECT_EQ(behaviour.position(), Vector2<float>(285, 150));
    for (int i = 0; i < 10 && !behaviour.path_empty(); ++i)
        behaviour.update(0.5f);
    EXPECT_TRUE(behaviour.path_empty());
    EXPECT_EQ(behaviour.position(), corner(14, 10));
    EXPECT_FALSE(behaviour.is_attacking());
}

TEST_F(Behaviour, WalksToTheCellBelowTheRidgeFacesItAndEatsWithALoopingSound) {
    tarvo::verdel::Ridge& ridge = add_ridge({400, 300});
    auto bug = make_bug("beetle", 400, 450);
    BugBehaviour& behaviour = bug->behaviour();
    behaviour.update(0.01f);
    EXPECT_EQ(behaviour.target_ridge(), &ridge);
    EXPECT_EQ(behaviour.target_point(), Point2<int>(400, 330)); // row 22: the first free one below
    // The way from y 450 up to 330 is 120 pixels, or 2.4 seconds, so five updates are enough. The
    // limit keeps a pest that gets stuck from hanging the test.
    for (int i = 0; i < 10 && !behaviour.path_empty(); ++i)
        behaviour.update(0.5f);
    ASSERT_TRUE(behaviour.path_empty());
    EXPECT_EQ(behaviour.position(), corner(16, 22));
    EXPECT_TRUE(behaviour.is_attacking());
    EXPECT_EQ(behaviour.direction(), 2); // up, toward the ridge's centre cell
    // Arriving only turns the pest to the ridge. The sound and the damage begin with the next
    // update, so the time left over in the arriving one costs the plant nothing.
    EXPECT_EQ(sound_requests("bug_attack"), 0);
    behaviour.update(0.1f);
    behaviour.update(0.1f);
    EXPECT_EQ(sound_requests("bug_attack"), 1); // started once, looping
    EXPECT_TRUE(behaviour.is_attacking());
    EXPECT_FLOAT_EQ(ridge.vegetation()->life(), 9.8f); // attack 1 x 0.1 s, twice
    // The picture shown is the kind's shared "eat" image at index 2, the same number as the
    // direction faced.
    EXPECT_EQ(bug->current_spot()->image(),
              game.bug_animation_selecter("eat").animations("beetle", "beetle")[2]);
}

TEST_F(Behaviour, StealerRobsEveryProductOfItsPlantThenOnlyWanders) {
    managers.set_common("root/vegetations/rose/nodes", "nodes_count", "2");
    managers.set_common("root/vegetations/rose/products/product_1", "product", "apple");
    managers.set_common("root/vegetations/rose/products/product_2", "product", "pear");
    managers.set_common("root/vegetations/rose/products", "available_products", "2");
    // This plant bears nothing, so a stealer must pass it over for the one with the apple. It
    // stays as a temptation for the last loop, which gives the pest ten seconds to seek it.
    add_ridge({400, 300});
    tarvo::verdel::Ridge& robbed = add_ridge({600, 300});
    robbed.vegetation()->products().grow("apple");
    robbed.vegetation()->products().grow("pear");
    ASSERT_EQ(robbed.vegetation()->products().hanging_products().size(), 2u);

    auto bug = make_bug("beetle", 600, 450);
    bug->set_stolen_product("apple");
    BugBehaviour& behaviour = bug->behaviour();
    behaviour.update(0.01f);
    EXPECT_EQ(behaviour.target_ridge(), &robbed);
    for (int i = 0; i < 10 && !behaviour.is_attacking(); ++i)
        behaviour.update(0.5f);
    ASSERT_TRUE(behaviour.is_attacking());
    // A single update takes everything that hangs, whatever product the pest was sent for. It also
    // clears the target, so the robbed ridge is not attacked again.
    behaviour.update(0.1f);
    EXPECT_FALSE(robbed.vegetation()->has_products()); // the pear as well
    EXPECT_TRUE(behaviour.carries_product());
    EXPECT_EQ(behaviour.target_ridge(), nullptr);
    EXPECT_FLOAT_EQ(robbed.vegetation()->life(), 10); // robbed, not eaten
    for (int i = 0; i < 20; ++i) {
        behaviour.update(0.5f);
        EXPECT_EQ(behaviour.target_ridge(), nullptr); // never seeks the other plant
    }
}

TEST_F(Behaviour, PlantsThatCannotBeAttackedAreNeverChosen) {
    managers.set_common("root/vegetations/cactus", "can_attack", "false");
    add_ridge({400, 300}, "cactus");
    auto bug = make_bug("beetle", 400, 450);
    bug->behaviour().update(0.01f);
    EXPECT_EQ(bug->behaviour().target_ridge(), nullptr);
    EXPECT_FALSE(bug->behaviour().path_empty()); // wandering instead
}

TEST_F(Behaviour, DropsTheTargetWhenEveryCellAroundTheRidgeIsTaken) {
    add_ridge({400, 300});
    // Takes columns 13 to 19 and rows 16 to 24, that is three columns and four rows on each side
    // of the ridge's cell (16, 20). The pest stands in row 30, outside the block.
    farm.way_map().add_rect({325, 240}, {175, 135});
    auto bug = make_bug("beetle", 400, 450);
    // Without this the pest would choose a random cell after losing its target, and the path would
    // not stay empty.
    bug->behaviour().disable_wandering();
    bug->behaviour().update(0.1f);
    EXPECT_EQ(bug->behaviour().target_ridge(), nullptr);
    EXPECT_TRUE(bug->behaviour().path_empty());
    EXPECT_NE(bug->behaviour().mark_id(), -1); // marked where it stands
    EXPECT_FALSE(farm.way_map().is_free(16, 30));
}

TEST_F(Behaviour, NextCellTakenDropsPathAndTarget) {
    add_ridge({400, 300});
    auto bug = make_bug("beetle", 400, 450);
    BugBehaviour& behaviour = bug->behaviour();
    behaviour.update(0.01f);
    ASSERT_NE(behaviour.target_ridge(), nullptr);
    // One pixel of height is enough to take row 28 across the whole map. It is blocked only after
    // the path from row 30 to row 22 was chosen, so the pest has to notice it while walking.
    farm.way_map().add_rect({0, 420}, {800, 1}); // the row of cells it has to cross
    // Stops at the update that drops the target, because a further one could choose a new path. At
    // 10 pixels an update the pest reaches row 29 with the second, well within five.
    for (int i = 0; i < 5 && behaviour.target_ridge(); ++i)
        behaviour.update(0.2f);
    EXPECT_EQ(behaviour.target_ridge(), nullptr);
    EXPECT_TRUE(behaviour.path_empty());
}

TEST_F(Behaviour, WanderingKeepsOutOfTheLeftColumnsUnlessTheMapHasNoMore) {
    auto bug = make_bug("beetle", 250, 150);
    {
        // A drawn column of 0 becomes 8, the leftmost one allowed, which gives x = 200.
        platform::ForcedCrtRand rand({0, 10});
        bug->behaviour().update(0);
    }
    EXPECT_EQ(bug->behaviour().target_point(), Point2<int>(8 * 25, 150));

    farm.way_map().init(175, 150, 25, 15); // 8 columns: drawn among all of them
    auto small = make_bug("beetle", 25, 30);
    {
        // Here the drawn column is used as it is: 3 x 25 = 75, and row 2 x 15 = 30. Adding 8 would
        // point outside a map of eight columns.
        platform::ForcedCrtRand rand({3, 2});
        small->behaviour().update(0);
    }
    EXPECT_EQ(small->behaviour().target_point(), Point2<int>(75, 30));
    EXPECT_FALSE(small->behaviour().path_empty());
}

TEST_F(Behaviour, LeavingFinishesWithoutATarget) {
    auto bug = make_bug("beetle", 250, 150);
    // With seeking off the update has no plant to turn to. Leaving must cope with a null target
    // and stay switched on.
    bug->behaviour().disable_plant_seeking();
    bug->behaviour().enable_leaving();
    bug->behaviour().update(0.1f);
    EXPECT_TRUE(bug->behaviour().is_leaving());
}

TEST_F(Behaviour, MarkFollowsThePestAndGoesWithIt) {
    auto bug = make_bug("beetle", 250, 150);
    EXPECT_FALSE(farm.way_map().is_free(10, 10));
    bug->remove_mark();
    EXPECT_TRUE(farm.way_map().is_free(10, 10));
    // The mark is set again so that the last check means something: the cell can only become free
    // through the pest's destruction.
    bug->mark();
    EXPECT_FALSE(farm.way_map().is_free(10, 10));
    bug.reset();
    EXPECT_TRUE(farm.way_map().is_free(10, 10));
}

TEST_F(Behaviour, RecordRoundTripsAtVersion4AndReadsOlderOnes) {
    // Both coordinates are exact in binary, so the stored floats can be compared byte for byte.
    auto bug = make_bug("beetle", 250.5f, 150.25f);
    bug->behaviour().disable_wandering();
    bug->behaviour().enable_leaving();
    bug->behaviour().set_holding(true);
    tarvo::test::MemoryOut out;
    tarvo::verdel::write_bug_behaviour(out.stream, bug->behaviour());
    const std::string bytes = out.bytes();
    // The layout is spelled out because a round trip alone would still pass if writer and reader
    // changed together. The byte after the mark's id is the holding flag, where the version 1
    // record below ends.
    EXPECT_EQ(bytes, tarvo::test::Bytes{}
                         .i32(4)
                         .f32(250.5f)
                         .f32(150.25f)
                         .i32(bug->behaviour().mark_id())
                         .u8(1)
                         .f32(250.5f)
                         .f32(150.25f)
                         .u8(0)
                         .u8(0)
                         .u8(0)
                         .u8(1)
                         .u8(0)
                         .u8(1)
                         .data);
    Bug read(&farm);
    {
        tarvo::test::MemoryIn in(bytes);
        tarvo::verdel::read_bug_behaviour(in.stream, read.behaviour());
        EXPECT_TRUE(in.stream.good());
    }
    // Writing the read pest again compares all stored values at once, the mark's id and the flags
    // included.
    tarvo::test::MemoryOut again;
    tarvo::verdel::write_bug_behaviour(again.stream, read.behaviour());
    EXPECT_EQ(again.bytes(), bytes);
    EXPECT_EQ(read.behaviour().direction(), 2); // not stored: idle, facing up

    Bug old(&farm);
    // A version 1 record ends with the holding flag. Nothing may remain unread and the stream must
    // stay good, so the reader has to stop there and not ask for the later fields.
    tarvo::test::MemoryIn in(tarvo::test::Bytes{}.i32(1).f32(3).f32(4).i32(-1).u8(1).data);
    tarvo::verdel::read_bug_behaviour(in.stream, old.behaviour());
    EXPECT_TRUE(in.stream.good());
    EXPECT_EQ(in.stream.remaining(), 0);
    EXPECT_EQ(old.behaviour().position(), Vector2<float>(3, 4));
    EXPECT_TRUE(old.behaviour().is_holding());
}
