// Power-up objects on a farm: random times, the state machine at every level,
// pixel-exact clicks, the action animation, level loads and their field
// obstacle, the glow, and the record.
#include "verdel/items/power_up_object.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "platform/crt_random.h"
#include "tarvo/stream_bytes.h"
#include "vexlo/gui/animation_spot.h"
#include "verdel/farm/obstacle.h"
#include "verdel/items/power_up_fixture.h"

using namespace tarvo::verdel;
using tarvo::test::Bytes;
using tarvo::test::MemoryIn;
using tarvo::test::MemoryOut;

namespace {

struct PowerUps : PowerUpFixture {
    Altar& altar = farm.altar();

    // Serializes the way map so that two states of the field can be compared as whole byte
    // strings, which also shows up cells the test didn't think to probe.
    std::string way_map_bytes() {
        MemoryOut out;
        write_way_map(out.stream, farm.way_map());
        return out.bytes();
    }
    // Makes the first `columns` columns of every frame of the picture transparent.
    static void clear_columns(Kavo::DDImage& image, int columns) {
        // The column is taken modulo frame_width, so with frames side by side the same strip is
        // cleared in each frame, not just at the left of the sheet. The value written keeps the
        // colour bits set and has zero alpha, the part a pixel-exact hit test depends on.
        uint32_t* bits = image.GetBits();
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                if (x % frame_width < columns)
                    bits[y * image.GetWidth() + x] = 0x00FFFFFFu;
        // The pixels were changed through the raw pointer, so the image has to be told about it.
        image.BitsChanged();
    }
};

} // namespace

TEST_F(PowerUps, RandomTimesRunFromTheMinimumToTheMaximum) {
    add_levels("altar", 1);
    set(level_path("altar", 1), "min_stand_time", "2");
    set(level_path("altar", 1), "max_stand_time", "6");
    set(level_path("altar", 1), "min_active_time", "1");
    set(level_path("altar", 1), "max_active_time", "4");
    struct Case {
        int rand;
        float stand;
        float lit;
    };
    // 0 and 32767 are the two ends of the C runtime's rand() range. With bounds 2 to 6 and 1 to 4
    // they give 2 + 4 * 0 = 2 and 2 + 4 * 1 = 6 for standing, and 1 + 3 * 0 = 1 and 1 + 3 * 1 = 4
    // for being lit, so both bounds can be reached.
    for (const Case& c : {Case{0, 2, 1}, Case{32767, 6, 4}}) {
        // The value is queued twice because two times are read below: the stand time set at the
        // day's end and the lit time set when the altar changes state.
        platform::ForcedCrtRand forced({c.rand, c.rand});
        altar.set_level(1);
        altar.on_day_end();
        EXPECT_EQ(altar.timer(), c.stand) << c.rand;
        // A step of exactly the remaining time is enough: a timer that reaches zero has run out,
        // so 2 s standing followed by a 2 s step gives "active".
        altar.update_state(c.stand);
        EXPECT_EQ(altar.state(), "active");
        EXPECT_EQ(altar.timer(), c.lit) << c.rand;
    }
    // Equal bounds give a fixed time, whatever the draw.
    set(level_path("altar", 1), "max_stand_time", "2");
    platform::ForcedCrtRand forced({12345});
    // The level isn't set again after the maximum was changed, so this draw itself must pick up
    // the new bound. The range is 2 - 2 = 0, which cancels whatever 12345 scales to.
    altar.on_day_end();
    EXPECT_EQ(altar.timer(), 2.0f);
}

TEST_F(PowerUps, WithoutLevelsTheStateChangesEveryStepAndNothingIsBuilt) {
    Neptun& neptun = farm.neptun();
    EXPECT_EQ(neptun.level(), 0);
    // At level 0 there is no level data to give a duration, so even a 0.033 s step uses up the
    // current state and the two states alternate.
    for (const char* expected : {"active", "stand", "active"}) {
        neptun.update_state(0.033f);
        EXPECT_EQ(neptun.state(), expected);
    }
    EXPECT_EQ(neptun.state_animation(), nullptr);
    EXPECT_EQ(neptun.glow_animation(), nullptr);
    EXPECT_FALSE(neptun.hit_test(inside()));
    EXPECT_EQ(farm.dynamic_obstacle("neptun"), nullptr);
}

TEST_F(PowerUps, OnlyALitPowerUpTakesAClickAndOnlyOnItsPixels) {
    add_levels("altar", 1);
    raise(altar, 1);
    clear_columns(picture("altar", 1, "stand"), 10);
    // Hit tests read an image that update() refreshes. The zero-length step brings in the edited
    // pixels without using up any stand time.
    altar.update(0);
    const tarvo::math::Point2<int> opaque = inside();
    // Five pixels into the frame lies within the ten cleared columns (0 to 9), so this point is
    // inside the frame's rectangle but on a transparent pixel.
    const tarvo::math::Point2<int> transparent(place_x + offset_x + 5, place_y - 20);
    EXPECT_TRUE(altar.hit_test(opaque));
    EXPECT_FALSE(altar.hit_test(transparent));
    EXPECT_FALSE(altar.hit_test({place_x + offset_x + frame_width, place_y - 20})) << "right edge is outside";

    // A refused click must also leave the state alone, and the farm's cursor must not suggest that
    // a click would work.
    EXPECT_FALSE(altar.click(opaque)) << "standing";
    EXPECT_EQ(altar.state(), "stand");
    EXPECT_EQ(farm.cursor_kind_at(opaque), 0);

    light_up(altar);
    EXPECT_EQ(altar.hover_cursor(), 2);
    // Asking the farm as well as the altar shows that the farm passes on the hovered object's
    // cursor, not just that the altar has one.
    EXPECT_EQ(farm.cursor_kind_at(opaque), 2);
    EXPECT_TRUE(altar.click(opaque));
    EXPECT_EQ(altar.state(), "action");
    // The first click moved the altar to "action", so the same point is refused now although the
    // altar was lit a moment ago.
    EXPECT_FALSE(altar.click(opaque)) << "acting";
}

TEST_F(PowerUps, AHitTestBeyondTheLaggingHitImageMisses) {
    add_levels("altar", 1);
    // The action frames are larger than the standing ones.
    app.image_files[picture_name("altar", 1, "action")] = {4 * 60, 80};
    raise(altar, 1);
    light_up(altar);
    // From the picture's top left corner at (place_x + offset_x, place_y - 50) this is 50 right
    // and 70 down: inside a 60 x 80 action frame, but beyond the standing frame.
    const tarvo::math::Point2<int> low_right(place_x + offset_x + 50, place_y - 50 + 70);
    ASSERT_TRUE(altar.click(inside()));
    EXPECT_FALSE(altar.hit_test(low_right)) << "the hit image is still the standing frame's size";
    // The click changes the state at once, while the hit image follows at the next update. A step
    // of zero seconds is enough to bring in the action frame.
    altar.update(0);
    EXPECT_TRUE(altar.hit_test(low_right));
}

TEST_F(PowerUps, ALoopingActionLastsUntilTheDayReset) {
    add_levels("altar", 1, 4);
    set(level_path("altar", 1) + "/animations/action", "loop", "true");
    raise(altar, 1);
    light_up(altar);
    ASSERT_TRUE(altar.click(inside()));
    // 300 steps of 0.033 s make 9.9 s, more than twice the 4 s stand time, so a state timer still
    // running during the action would have shown itself. Both update calls are needed: one
    // advances the animation, the other the state.
    for (int step = 0; step < 300; ++step) {
        altar.update(0.033f);
        altar.update_state(0.033f);
    }
    EXPECT_EQ(altar.state(), "action");
    altar.on_day_end();
    EXPECT_EQ(altar.state(), "stand");
    EXPECT_EQ(altar.timer(), 4.0f) << "a fresh stand time";
}

TEST_F(PowerUps, LoadingALevelAgainReplacesItsObstacleOnTheField) {
    add_levels("horn", 2);
    raise(farm.horn(), 1);
    const size_t obstacles = farm.obstacles().size();
    // Count and map are taken with level 1 already on the field, so they are the baseline that
    // later loads must come back to.
    const std::string map = way_map_bytes();
    const auto first = farm.dynamic_obstacle("horn");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->position(), tarvo::math::Point2<int>(place_x, place_y));
    EXPECT_EQ(first->size(), tarvo::math::Dimensions2<int>(40, 20));

    // Two replacements in a row: the same level loaded again, then the step to level 2, whose data
    // gives an obstacle of the same size and place.
    farm.horn().load_level();
    farm.horn().level_up();
    EXPECT_NE(farm.dynamic_obstacle("horn"), first);
    EXPECT_EQ(farm.obstacles().size(), obstacles);
    // Equal bytes mean that the replaced obstacles left no marks on the way map. The obstacle
    // count alone wouldn't show that.
    EXPECT_EQ(way_map_bytes(), map);
    EXPECT_EQ(std::count(farm.obstacles().begin(), farm.obstacles().end(), farm.dynamic_obstacle("horn")), 1);
}

TEST_F(PowerUps, PricesComeFromTheNextLevelAndStayAtTheTop) {
    add_levels("clock", 2);
    Clock& clock = farm.clock();
    // The price is what the next step costs: at level 0 that is level 1's 100, and at level 1 it
    // would be level 2's 200.
    EXPECT_EQ(clock.price(), 100);
    EXPECT_TRUE(clock.has_next_level());
    raise(clock, 2);
    EXPECT_EQ(clock.price(), 200) << "level 2's price stays at the top";
    EXPECT_FALSE(clock.has_next_level());
    set(level_path("clock", 3), "price", "300");
    EXPECT_EQ(clock.price(), 200) << "the top level reads no further level";

    // A level above the data's count loads nothing new.
    clock.level_up();
    // Level 3 has a price of 300 in the properties by now, but the count of levels is still 2, so
    // the old price stays. The picture does go: the power-up has nothing to show above its data.
    EXPECT_EQ(clock.price(), 200);
    EXPECT_EQ(clock.state_animation(), nullptr);
}

TEST_F(PowerUps, BoundTimesAndPricesFollowTheirProperties) {
    add_levels("altar", 2, 5);
    raise(altar, 1);
    set(level_path("altar", 2), "price", "999");
    // No level is loaded between the change and this check, so the price is looked up through its
    // property and not copied when the level was set.
    EXPECT_EQ(altar.price(), 999);
    set(level_path("altar", 1), "min_stand_time", "7");
    set(level_path("altar", 1), "max_stand_time", "7");
    // 20 s outlasts the 5 s stand time, yet the step makes a single transition and doesn't spend
    // the remaining 15 s on the lit state. That is why a second call is needed to get back to
    // standing.
    altar.update_state(20); // lit
    altar.update_state(20); // standing again, for a time drawn from the new bounds
    EXPECT_EQ(altar.state(), "stand");
    EXPECT_EQ(altar.timer(), 7.0f);
}

TEST_F(PowerUps, ALevelWithoutAStandPictureStandsNowhere) {
    add_levels("neptun", 1);
    app.image_files.erase(picture_name("neptun", 1, "stand"));
    raise(farm.neptun(), 1);
    EXPECT_EQ(farm.neptun().state_animation(), nullptr);
    // Without a picture the level gets no place from its data, so the position stays at the origin
    // and neither a click nor the way map finds the object.
    EXPECT_EQ(farm.neptun().position(), tarvo::math::Point2<int>(0, 0));
    EXPECT_EQ(farm.dynamic_obstacle("neptun"), nullptr);
    EXPECT_FALSE(farm.neptun().hit_test(inside()));
}

TEST_F(PowerUps, TheGlowPulsesOverTheStandingPictureOnlyWhileLit) {
    add_levels("altar", 1);
    raise(altar, 1);
    // Drawing needs a target, and an image in memory lets draw() run without a window.
    Kavo::MemoryImage screen;
    screen.Create(800, 600);
    Kavo::Graphics g(&screen);
    light_up(altar);
    ASSERT_NE(altar.glow_animation(), nullptr);
    EXPECT_EQ(altar.state_animation()->image(), &picture("altar", 1, "stand")) << "the stand picture stays";
    // The glow clock started with the farm: 0.7 + 0.3 sin(t / 250) at t = 0, 393 and 1178 ms.
    altar.draw(g);
    EXPECT_FLOAT_EQ(altar.glow_animation()->alpha(), 0.7f);
    // 393 / 250 = 1.572, close to pi / 2, where the sine is 1: 0.7 + 0.3 = 1.0.
    clock.advance_ms(393);
    altar.draw(g);
    EXPECT_NEAR(altar.glow_animation()->alpha(), 1.0f, 0.001f);
    // 393 + 785 = 1178 ms, and 1178 / 250 = 4.712 is close to 3 pi / 2, where the sine is -1: 0.7
    // - 0.3 = 0.4.
    clock.advance_ms(785);
    altar.draw(g);
    EXPECT_NEAR(altar.glow_animation()->alpha(), 0.4f, 0.001f);

    altar.update_state(20); // standing again
    // 0.5 serves as a marker. Drawing the glow sets its alpha from the clock, so a value that
    // survives draw() shows that the glow was skipped.
    altar.glow_animation()->set_alpha(0.5f);
    altar.draw(g);
    EXPECT_EQ(altar.glow_animation()->alpha(), 0.5f) << "not drawn while standing";
}

TEST_F(PowerUps, ASavedLevelComesBackStandingWithAFreshTime) {
    add_levels("altar", 2, 6);
    raise(altar, 2);
    light_up(altar);
    MemoryOut out;
    write_power_up_object(out.stream, altar);
    // The whole record is version 0 and level 2. Being lit and the time left aren't stored, which
    // is why the altar read back below starts standing.
    EXPECT_EQ(out.bytes(), Bytes().i32(0).i32(2).data);

    Farm loaded(&game, "glade");
    MemoryIn in(out.bytes());
    read_power_up_object(in.stream, loaded.altar());
    EXPECT_TRUE(in.stream.good());
    EXPECT_EQ(loaded.altar().level(), 2);
    // Reading has to load the level, not just store its number: the 6 s stand time, the picture
    // and the obstacle all come from that load.
    EXPECT_EQ(loaded.altar().state(), "stand");
    EXPECT_EQ(loaded.altar().timer(), 6.0f);
    EXPECT_NE(loaded.altar().state_animation(), nullptr);
    EXPECT_NE(loaded.dynamic_obstacle("altar"), nullptr);
}

TEST_F(PowerUps, TheFarmRecordHoldsThePowerUpsAndReadsBackTheSameField) {
    for (const char* name : {"owl", "altar", "clock"})
        add_levels(name, 2);
    raise(farm.owl(), 1);
    light_up(farm.owl());
    raise(altar, 2);
    raise(farm.clock(), 1);
    MemoryOut out;
    write_farm(out.stream, farm);
    // Owl (version 1, level, lit time), altar, neptun, horn, clock (version 0, level), time factor.
    const std::string power_ups =
        Bytes().i32(1).i32(1).f32(10).i32(0).i32(2).i32(0).i32(0).i32(0).i32(0).i32(0).i32(1).f32(1).data;
    // The expected run is owl 1, 1, 10.0, then altar 0, 2, neptun 0, 0, horn 0, 0, clock 0, 1 and
    // the factor 1.0. It is searched for because other farm data surrounds it.
    const size_t at = out.bytes().find(power_ups);
    ASSERT_NE(at, std::string::npos);
    // A second match would mean that the first could be a chance run of small numbers elsewhere in
    // the record.
    EXPECT_EQ(out.bytes().find(power_ups, at + 1), std::string::npos);

    // Their levels put their obstacles on the field again while the record is
    // read; the field comes back as written, once and twice.
    std::string record = out.bytes();
    for (int round = 0; round < 2; ++round) {
        Farm loaded(&game);
        MemoryIn in(record);
        read_farm(in.stream, loaded);
        ASSERT_TRUE(in.stream.good());
        EXPECT_EQ(loaded.altar().level(), 2);
        EXPECT_EQ(loaded.owl().active_total(), 10.0f);
        MemoryOut again;
        write_farm(again.stream, loaded);
        EXPECT_EQ(again.bytes(), out.bytes()) << "round " << round;
        // One removal must succeed and the next must find nothing. If the obstacle from the record
        // and the one from the loaded level were both kept, the second would succeed too.
        EXPECT_TRUE(loaded.remove_dynamic_obstacle("altar"));
        EXPECT_FALSE(loaded.remove_dynamic_obstacle("altar"));
        // The next round reads what this one wrote, so data that piles up with each load and save
        // would show.
        record = again.bytes();
    }
}
