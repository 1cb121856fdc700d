// The well: its fill over time, drawing its water into the storage, the
// hand cursor, the day's refill and its record.
#include "verdel/controls/well_control.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/crt_random.h"
#include "tarvo/stream_bytes.h"
#include "vexlo/gui/input.h"
#include "verdel/farm/change_capacity_object.h"
#include "verdel/items/water.h"
#include "verdel/model/game_events.h"
#include "verdel/support/farm_items_fixture.h"
#include "verdel/support/recording_sounds.h"

using namespace tarvo::verdel;
using tarvo::test::Bytes;
using tarvo::test::MemoryIn;
using tarvo::test::MemoryOut;

namespace {

// Keeps what each draw reports, so a test can check the units moved, the position passed along and
// that no event came at all.
struct WaterLog : GameEventsListener {
    std::vector<std::pair<int, tarvo::math::Point2<int>>> drawn;
    void on_water_drawn(int units, const tarvo::math::Point2<int>& fill_position) override {
        drawn.emplace_back(units, fill_position);
    }
};

struct WellTest : FarmItemsFixture {
    WellTest() {
        // The sound manager pointer takes over the recorder; the raw member stays only for reading
        // what was loaded.
        app.mSoundManager.reset(sounds);
        game.events().add(&log);
    }
    // The log is a member and dies before the base fixture's game, so it has to be unregistered
    // here first.
    ~WellTest() override { game.events().remove(&log); }

    // A well of "pail_1" standing at (100, 200), 20 x 40.
    std::unique_ptr<WellControl> make_well(int delay, int fill_time, int capacity) {
        // The arguments after the name are the delay, the fill time and the capacity; the record
        // test finds the closing 40 again right after the capacity.
        auto well = std::make_unique<WellControl>(&farm, "pail_1", delay, fill_time, capacity, 40);
        well->set_position({100, 200});
        well->set_dimensions({20, 40});
        return well;
    }
    int water_count() { return game.inventory_for(Water()).item_count(Water()); }
    void add_water(int count) {
        for (int i = 0; i < count; ++i)
            game.add_item(game.item_creator().create_item("water"));
    }
    // True when the well took the event (it never should).
    bool press(WellControl& well, int x, int y) {
        // The cursor has to be placed before the event is built from the input, because the pail
        // is hit or missed by that position.
        input.set_cursor_position({x, y});
        return well.process_event(tarvo::vexlo::SelectPressEvent(input)).value();
    }
    void move(WellControl& well, int x, int y) {
        input.set_cursor_position({x, y});
        EXPECT_FALSE(well.process_event(tarvo::vexlo::PositionEvent(input, {0, 0})).value());
    }
    int sounds_of(const std::string& name) const {
        return int(std::count(sounds->loaded.begin(), sounds->loaded.end(), name));
    }

    RecordingSounds* sounds = new RecordingSounds;
    // Members are initialised in this order and before the constructor body, so the farm is
    // entered before the recording sounds are installed and the log is registered.
    Farm& farm = enter();
    WaterLog log;
    tarvo::vexlo::Input input;
};

TEST_F(WellTest, TheAmountIsTheRoundedShareOfTheFillTime) {
    const struct {
        int fill_time;
        float seconds;
        int amount;
        float fill;
    } cases[] = {
        {10, 1.0f, 1, 0.1f},  // 0.5 rounds up
        {10, 0.9f, 0, 0.09f}, // 0.45 rounds down
        {10, 10.0f, 5, 1.0f},
        {10, 25.0f, 5, 1.0f}, // held at the fill time
        {0, 0.0f, 5, 1.0f},   // no fill time: always full
        {-3, 1.0f, 5, 1.0f},
    };
    for (const auto& c : cases) {
        // A fresh well per case keeps the seconds from adding up. The delay of 10 does not hold
        // back a new pail: one second already gives 1.0 / 10 * 5 = 0.5, rounded to 1 unit. The
        // delay counts only after water was drawn.
        auto well = make_well(10, c.fill_time, 5);
        // Without a positive fill time there is no share to divide out, so the pail is full even
        // before the first step.
        EXPECT_EQ(well->water_amount(), c.fill_time > 0 ? 0 : 5) << "a new pail starts empty";
        well->step(c.seconds);
        EXPECT_EQ(well->water_amount(), c.amount) << c.fill_time << " " << c.seconds;
        EXPECT_FLOAT_EQ(well->picture()->fill(), c.fill) << c.fill_time << " " << c.seconds;
    }
}

TEST_F(WellTest, DrawingMovesWhatTheStorageHasRoomForAndEmptiesThePail) {
    auto well = make_well(10, 10, 5);
    well->fill_up();
    // Leaves room for exactly two units, fewer than the five in the pail, so the units moved and
    // the units lost can be told apart.
    add_water(farm.water_capacity() - 2);
    platform::ForcedCrtRand forced({3, 4});

    // The pail covers x from 100 to 120 and y from 200 to 240, so this point is inside. The press
    // acts on the well and still reports the event as not taken.
    EXPECT_FALSE(press(*well, 110, 220)) << "the field below sees the click too";
    EXPECT_EQ(water_count(), farm.water_capacity());
    ASSERT_EQ(log.drawn.size(), 1u);
    EXPECT_EQ(log.drawn[0].first, 2);
    EXPECT_EQ(log.drawn[0].second, (tarvo::math::Point2<int>{100, 200}));
    EXPECT_EQ(sounds_of("data\\sounds\\well_use"), 1);
    EXPECT_EQ(well->water_amount(), 0) << "emptied though the storage took only 2";
    EXPECT_FLOAT_EQ(well->fill_timer(), 0.0f);
    EXPECT_FLOAT_EQ(well->delay_left(), 10.0f);
    EXPECT_FLOAT_EQ(well->picture()->fill(), 0.0f);

    // A full storage leaves the well as it is: no sound, no event.
    well->fill_up();
    EXPECT_FALSE(press(*well, 110, 220));
    EXPECT_EQ(well->water_amount(), 5);
    EXPECT_EQ(log.drawn.size(), 1u);
    EXPECT_EQ(sounds_of("data\\sounds\\well_use"), 1);

    // A press beside the pail does nothing.
    game.remove_item(Water(), 3);
    EXPECT_FALSE(press(*well, 99, 220));
    EXPECT_EQ(well->water_amount(), 5);
}

TEST_F(WellTest, ThePailWaitsOutTheDelayThenRefillsAndANewDayFillsItAtOnce) {
    auto well = make_well(10, 20, 8);
    well->fill_up();
    EXPECT_FALSE(press(*well, 105, 205));
    // Ten steps use up the delay of 10. The tenth brings it to zero but adds nothing to the fill
    // timer; filling starts with the step after it.
    for (int second = 0; second < 10; ++second) {
        well->step(1.0f);
        EXPECT_FLOAT_EQ(well->fill_timer(), 0.0f) << second;
    }
    well->step(0.5f);
    EXPECT_FLOAT_EQ(well->fill_timer(), 0.5f);
    well->step(0.5f);
    EXPECT_FLOAT_EQ(well->fill_timer(), 1.0f);

    // Drawn again: the morning refills it whatever the delay left.
    game.remove_item(Water(), water_count());
    well->step(9.0f);
    EXPECT_FALSE(press(*well, 105, 205));
    EXPECT_GT(well->delay_left(), 0.0f);
    // Filling up also clears the running delay, not just the fill timer's shortfall.
    well->fill_up();
    EXPECT_EQ(well->water_amount(), 8);
    EXPECT_FLOAT_EQ(well->delay_left(), 0.0f);
    EXPECT_FLOAT_EQ(well->picture()->fill(), 1.0f);
}

TEST_F(WellTest, TheHandShowsOverAPailHoldingAtLeastOneUnit) {
    auto well = make_well(0, 10, 5);
    well->step(0.9f);
    // The cursor is already inside the pail here, so only the amount keeps the hand away. After
    // another 0.1 s the share is 0.5 of a unit, which rounds up to one, and the same move turns
    // the hover on.
    move(*well, 110, 220);
    EXPECT_FALSE(well->is_hovered()) << "0.45 units round to none";
    well->step(0.1f);
    move(*well, 110, 220);
    EXPECT_TRUE(well->is_hovered());
    move(*well, 10, 10);
    EXPECT_FALSE(well->is_hovered());

    // An event another control took changes nothing.
    input.set_cursor_position({110, 220});
    tarvo::vexlo::PositionEvent taken(input, {0, 0});
    // The cursor is back over a pail with water, so without a taker this event would switch the
    // hover on. Any taker will do; here the well itself serves.
    taken.set_taker(well.get());
    well->process_event(taken);
    EXPECT_FALSE(well->is_hovered());
}

TEST_F(WellTest, TheRecordKeepsEveryFieldToTheBit) {
    auto well = make_well(5, 20, 8);
    well->fill_up();
    EXPECT_FALSE(press(*well, 105, 205));
    // The delay runs 5 to 4.7 to about -1.3. The overshoot is neither clamped nor passed on to the
    // fill timer, so only the last step counts there and leaves 0.25. That gives the record a
    // negative and a fractional value to carry.
    well->step(0.3f);
    well->step(6.0f);
    well->step(0.25f);
    const float delay_left = well->delay_left();
    const float fill_timer = well->fill_timer();
    ASSERT_LT(delay_left, 0.0f);
    ASSERT_GT(fill_timer, 0.0f);

    MemoryOut out;
    write_well(out.stream, *well);
    // Fixes the order and width of the fields: a zero, the name, four integers, then the two
    // timers as floats. Reordering them in the writer alone breaks this comparison.
    const std::string golden =
        Bytes().i32(0).str("pail_1").i32(5).i32(20).i32(8).i32(40).f32(delay_left).f32(fill_timer).data;
    EXPECT_EQ(out.bytes(), golden);

    WellControl loaded(&farm);
    MemoryIn in(golden);
    read_well(in.stream, loaded);
    EXPECT_TRUE(in.stream.good());
    EXPECT_EQ(loaded.name(), "pail_1");
    EXPECT_EQ(loaded.capacity(), 8);
    // Compared exactly, not approximately, because a float written as its bytes must come back
    // unchanged.
    EXPECT_EQ(loaded.delay_left(), delay_left);
    EXPECT_EQ(loaded.fill_timer(), fill_timer);
    // The picture is not part of the record. Reading has to create it from the name and set its
    // fill from the timer, here 0.25 / 20.
    ASSERT_NE(loaded.picture(), nullptr);
    EXPECT_EQ(loaded.picture()->fill(), well->picture()->fill());
}

TEST_F(WellTest, TheFarmShowsItsWellWithTheScreenAndFillsItEachMorning) {
    std::string document = test_glade_document;
    // Inserted before the last closing farm tag, so the two obstacles and the well that refers to
    // them by name become part of the farm.
    document.insert(document.rfind("</farm>"), R"(  <dynamic_obstacle name="well_1" position="400; 300" dimensions="50; 30"/>
  <dynamic_obstacle name="pail_1" position="460; 300" dimensions="25; 15"/>
  <well_object well="well_1" pail="pail_1"/>
)");
    write_raw("xml/locations/well_glade.xml", document);
    // Hides the fixture's farm of the same name; everything below works on the new location.
    Farm& farm = enter("well_glade");
    InMemoryPropertyManagers::set(managers.language(), "root/game_screen/well_ctrl/pail_1", "position", "300; 250");
    InMemoryPropertyManagers::set(managers.language(), "root/game_screen/well_ctrl/pail_1", "dimensions", "20; 40");
    tarvo::vexlo::Control root;
    farm.create_screen_controls(&root);
    // The screen controls exist before the well is added, which is the case of a purchase during
    // the day: adding must attach the well itself.
    farm.add_well();
    WellControl* well = farm.well();
    ASSERT_NE(well, nullptr);
    EXPECT_EQ(well->parent(), farm.field_control()) << "a well bought during the day shows at once";
    EXPECT_EQ(well->position(), (tarvo::math::Point2<int>{300, 250}));
    EXPECT_EQ(well->draw_priority(), 300);

    farm.start_day();
    EXPECT_EQ(well->water_amount(), well->capacity());
    // Releasing detaches the well from the control tree but does not destroy it, as the farm still
    // hands it out. The root control is local to this test, so the well must not stay attached to
    // it.
    farm.release_screen_controls();
    EXPECT_EQ(well->parent(), nullptr);
}

} // namespace
