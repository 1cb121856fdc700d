// Plants: kind parameters, streams, clones, the dryness tint, and their life
// over a day (thirst, watering by click, death, fast upgrade, bites).
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kavo/support/recording_image.h"
#include "platform/crt_random.h"
#include "tarvo/stream_bytes.h"
#include "verdel/farm/plant_fixture.h"
#include "verdel/items/water.h"
#include "verdel/model/difficulty_table.h"

using tarvo::verdel::Vegetation;

namespace {

using Sounds = std::vector<std::string>;
using Events = std::vector<std::string>;

// The two fixtures add nothing to PlantFixture; they split the tests into two groups by name,
// kinds and records in one and a plant's day in the other.
struct PlantKinds : PlantFixture {};
struct PlantLife : PlantFixture {};

std::string saved(const Vegetation& plant) {
    tarvo::test::MemoryOut out;
    plant.write(out.stream);
    return out.bytes();
}

// With exceptions turned off, a record that is too short comes back as false instead of ending the
// test with a throw.
bool read_into(Vegetation& plant, const std::string& bytes) {
    tarvo::test::MemoryIn in(bytes);
    in.stream.set_exceptions(0);
    plant.read(in.stream);
    return in.stream.good();
}

// A plant record of the version: kind "rose", 4 pours left, life 7 of 10,
// water 3 of 6, thirsty; version 1 ends with after_upgrade false.
std::string plant_record(int version) {
    tarvo::test::Bytes b;
    b.i32(version).i32(0).u8(0).str("rose").i32(1).i32(2).i32(4).str("tulip");
    b.i32(5).i32(25).i32(25).i32(70).f32(7.0f).f32(10.0f).i32(2).i32(5).i32(10).str("");
    b.i32(1).i32(0).i32(0).i32(0); // products: version, nothing hanging, no slots, no node states
    b.f32(3.0f).f32(3.0f).f32(6.0f).u8(1).u8(0).i32(0);
    if (version >= 1)
        b.u8(0);
    return b.data;
}

} // namespace

TEST_F(PlantKinds, ANewPlantAndItsKindParameters) {
    // A plant made without a kind shows the values that hold before any configuration is applied.
    // The -1 pours here become 0 below, once a kind is bound.
    const Vegetation fresh;
    EXPECT_EQ(fresh.pours_left(), -1);
    EXPECT_EQ(fresh.exp_for_pour(), 1);
    EXPECT_TRUE(fresh.after_upgrade());
    EXPECT_TRUE(fresh.can_attack());

    kind("image_offset", "-10; -20");
    kind("life", "12.5");
    kind("price_buy", "40");
    Vegetation& rose = plant_kind();
    EXPECT_EQ(rose.name(), "rose");
    EXPECT_EQ(rose.type_key(), "vegetation");
    EXPECT_EQ(rose.image_offset(), tarvo::math::Vector2<int>(-10, -20));
    EXPECT_EQ(rose.life(), 12.5f);
    EXPECT_EQ(rose.buy_price(), 40);
    EXPECT_EQ(rose.sell_price(), 5);
    EXPECT_EQ(rose.pours_left(), 0) << "no \"upgrade\": -1 x 1 + 0.5 cuts to 0";
    EXPECT_EQ(managers.common().find_properties("root/vegetations/rose")->own_property("hunger_max")->value(), "70");

    kind("price_buy", "55");
    EXPECT_EQ(rose.buy_price(), 55) << "bindings follow run-time edits";
}

TEST_F(PlantKinds, PourFactorScalesTheUpgradeCount) {
    tarvo::verdel::DifficultyTable table;
    tarvo::verdel::set_difficulty_table(&table);
    managers.set_common("root/difficult/dif_0_casual", "pour_count", "1.5");
    // Half is added and the rest cut off, which rounds 3 x 1.5 = 4.5 to 5. For -1 the outcome
    // depends on the factor: 1.5 keeps it at -1, while the factor 1 of the test above turns it
    // into 0.
    kind("upgrade", "3");
    EXPECT_EQ(plant_kind().pours_left(), 5) << "4.5 + 0.5";
    kind("upgrade", "-1", "weed");
    EXPECT_EQ(plant_kind("weed").pours_left(), -1) << "-1.5 + 0.5";
    // The table is a local object and its address was handed over, so it is withdrawn before the
    // table goes out of scope.
    tarvo::verdel::set_difficulty_table(nullptr);
}

TEST_F(PlantKinds, StreamsOfBothVersionsAndTheConfigurationWinsAfterReading) {
    // These values differ from the ones in the record, which shows who wins: the number of pours
    // comes from the configuration, while life and water stay as they were saved.
    kind("upgrade", "2");
    kind("hunger_max", "90");
    for (int version : {0, 1}) {
        Vegetation read;
        ASSERT_TRUE(read_into(read, plant_record(version))) << version;
        EXPECT_EQ(read.kind(), "rose");
        EXPECT_EQ(read.pours_left(), 2) << "4 saved, \"upgrade\" now 2";
        EXPECT_EQ(read.life(), 7.0f) << "the life is the saved one";
        EXPECT_EQ(read.water_time(), 3.0f);
        EXPECT_TRUE(read.is_thirsty());
        EXPECT_EQ(read.image_offset(), tarvo::math::Vector2<int>(0, 0)) << "the configuration's offset";
        EXPECT_EQ(read.after_upgrade(), version == 0) << "version 0 keeps a new plant's true";
    }

    Vegetation read;
    ASSERT_TRUE(read_into(read, plant_record(1)));
    Vegetation again;
    ASSERT_TRUE(read_into(again, saved(read)));
    // The comparison starts from the first plant's own bytes and not from plant_record, because
    // reading has already replaced some saved values with the configured ones.
    EXPECT_EQ(saved(again), saved(read)) << "a round trip keeps every byte";

    Vegetation cut;
    EXPECT_FALSE(read_into(cut, plant_record(1).substr(0, 30)));
}

TEST_F(PlantKinds, ACloneIsAFreshPlantOfTheKindWithFullLife) {
    kind("life", "10");
    Vegetation& rose = plant_kind();
    // The original is left with 6 of 10 life and marked as spent, so a clone that copied its state
    // would fail the checks below. Life is taken from the kind, and no ridge is passed on.
    rose.hit(4.0f);
    rose.mark_spent();
    const auto clone = std::dynamic_pointer_cast<Vegetation>(rose.clone());
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->kind(), "rose");
    EXPECT_EQ(clone->life(), 10.0f);
    EXPECT_FALSE(clone->is_spent());
    EXPECT_EQ(clone->ridge(), nullptr);
}

TEST_F(PlantKinds, TheDrynessTintGrowsFromAQuarterOfTheWaterLeft) {
    // Draws the plant into an image that records its calls. Calls ending in opaque white are
    // ordinary pictures; the others are kept as tints. The total is returned too, so that an extra
    // ordinary picture would be noticed.
    const auto tint_calls = [&](Vegetation& p) {
        KavoTest::RecordingImage screen(800, 600);
        Kavo::Graphics g(&screen);
        p.draw(g);
        std::vector<std::string> tints;
        for (const std::string& call : screen.mCalls)
            if (!call.ends_with("#ffffffff"))
                tints.push_back(call);
        return std::make_pair(screen.mCalls.size(), tints);
    };
    kind("image_offset", "-10; -16");
    // This plant has no full water time, so there is no share of water left to work out, and
    // drawing must leave the tint away.
    Vegetation& fresh = plant_kind();
    EXPECT_EQ(fresh.full_water_time(), 0.0f);
    const auto [fresh_calls, fresh_tints] = tint_calls(fresh);
    EXPECT_EQ(fresh_calls, 1u) << "the picture only: no tint without a water time";

    Vegetation& rose = watered_plant();
    EXPECT_TRUE(tint_calls(rose).second.empty()) << "full water";
    // A step of 10 uses up the whole watering. The tint's alpha is then three quarters of 255,
    // 191.25 cut to 191, or bf in hex. The centre (225, 325) plus the offset gives (215, 309).
    rose.step(10.0f);
    const auto [calls, tints] = tint_calls(rose);
    ASSERT_EQ(tints.size(), 1u);
    EXPECT_EQ(calls, 2u);
    EXPECT_EQ(tints[0], "Blt 215,309 (0,0,20,16) #bfffffff") << "alpha 191 at the centre + offset (-10, -16)";
}

TEST_F(PlantLife, ThirstyBelowHalfItsWater) {
    Vegetation& rose = watered_plant();
    // The plant starts with 10, so 5.1 is left after this step, just above half. The next 0.2
    // takes it to 4.9 and makes it thirsty.
    rose.step(4.9f);
    EXPECT_FALSE(rose.is_thirsty());
    rose.step(0.2f);
    EXPECT_TRUE(rose.is_thirsty());
    EXPECT_EQ(log.events, Events{"hungry"});
    EXPECT_EQ(sounds->loaded, Sounds{"data\\sounds\\vegetation_hunger"});

    KavoTest::RecordingImage screen(800, 600);
    Kavo::Graphics g(&screen);
    rose.draw(g);
    // The plant's picture comes first and the pot on top of it. The pot's corner is the centre
    // (225, 325) less half of 8 x 6, which is (221, 322). With 4.9 of 10 left there is no tint
    // yet.
    ASSERT_EQ(screen.mCalls.size(), 2u);
    EXPECT_EQ(screen.mCalls[1], "Blt 221,322 (0,0,8,6) #ffffffff") << "the 8 x 6 water pot centred on the ridge";
}

// The day's weather stretches how long one watering lasts by its "hungry" factor: here the sun
// halves it and rain makes it half as long again. Weather comes from day five on.
TEST_F(PlantLife, TheDaysWeatherStretchesHowLongAWateringLasts) {
    managers.set_common("root/common/whether/sun", "hungry", "0.5");
    managers.set_common("root/common/whether/rain", "hungry", "1.5");
    // Gets past the days without weather first; without this the forced number below could not
    // decide the weather.
    while (game.day() <= 4)
        game.end_day();
    const struct {
        int weather;
        float water;
    } days[] = {{1, 5.0f}, {0, 10.0f}, {2, 15.0f}};
    for (const auto& day : days) {
        game.end_day();
        {
            // Eight equal numbers cover several draws, so the weather gets the wanted one even if
            // it is not the first to draw. The inner block ends the forcing right after
            // start_day().
            const platform::ForcedCrtRand forced(std::vector<int>(8, day.weather));
            farm.start_day();
        }
        ASSERT_EQ(farm.weather_kind(), day.weather);
        const Vegetation& rose = watered_plant();
        // The usual 10 is multiplied by the day's factor: 10 x 0.5 = 5 for weather 1 and 10 x 1.5
        // = 15 for weather 2. Weather 0 is given no factor here and keeps 10.
        EXPECT_EQ(rose.full_water_time(), day.water) << "weather " << day.weather;
        EXPECT_EQ(rose.water_time(), day.water) << "weather " << day.weather;
    }
}

TEST_F(PlantLife, AClickWatersWithin24PixelsAndThePouredEventComesWithTheNextStep) {
    Vegetation& rose = watered_plant();
    rose.step(6.0f);
    ASSERT_TRUE(rose.is_thirsty());
    game.add_item(std::make_shared<tarvo::verdel::Water>());
    // Getting thirsty has already logged an event, which would hide whether the click logs one.
    log.events.clear();

    EXPECT_FALSE(rose.click({centre_x + 25, centre_y}, *ridge, game));
    EXPECT_TRUE(rose.is_thirsty()) << "25 pixels is too far";
    EXPECT_TRUE(rose.click({centre_x + 17, centre_y + 17}, *ridge, game)) << "24.04 cuts to 24";
    EXPECT_FALSE(rose.is_thirsty());
    // The click uses up the water item and ends the thirst, but the refill waits for the next
    // step. Until then the water reads 0, so code that runs in between must not take 0 for a dry
    // plant.
    EXPECT_EQ(rose.water_time(), 0.0f);
    EXPECT_EQ(tarvo::verdel::find_water_item(game.inventory_for(tarvo::verdel::Water())), nullptr);
    EXPECT_TRUE(log.events.empty()) << "no event with the click";
    // This step carries out the refill to 10 and then takes off its own 0.1, which leaves about
    // 9.9.
    rose.step(0.1f);
    EXPECT_EQ(log.events, Events{"poured by player"});
    EXPECT_GT(rose.water_time(), 9.0f);

    rose.step(6.0f);
    log.events.clear();
    // The one water item is gone, so the click does not water. It still returns true, because it
    // did hit the plant, and reports the lack of water at once instead of with the next step.
    EXPECT_TRUE(rose.click({centre_x, centre_y}, *ridge, game))
        << "thirsty without water" << rose.is_thirsty() << rose.water_time();
    EXPECT_EQ(log.events, Events{"no_water"});
}

TEST_F(PlantLife, RunningDryWithoutADegradeKindDies) {
    Vegetation& rose = watered_plant();
    rose.step(10.0f);
    EXPECT_TRUE(rose.is_dead());
    EXPECT_EQ(log.events, Events{"died"});
    EXPECT_EQ(sounds->loaded, Sounds{"data\\sounds\\vegetation_die"});
    rose.step(1.0f);
    EXPECT_EQ(log.events.size(), 1u) << "a dead plant does nothing more";
}

TEST_F(PlantLife, RunningDryWithADegradeKindLeavesItPending) {
    Vegetation& rose = watered_plant("weed");
    rose.step(10.0f);
    EXPECT_FALSE(rose.is_dead());
    // Dried out and dead are separate states: a plant with a kind to degrade to stays alive and
    // waits for someone to fetch that kind. Fetching it clears it, so the change cannot be made
    // twice.
    EXPECT_TRUE(rose.dried_out());
    std::string next;
    EXPECT_TRUE(rose.take_degrade_kind(next));
    EXPECT_EQ(next, "weed");
    EXPECT_FALSE(rose.take_degrade_kind(next)) << "taken once";
}

TEST_F(PlantLife, FastUpgradeHoldsTheWaterAndOnePourUpgrades) {
    kind("upgrade", "3");
    kind("upgrade_to_vegetation", "tulip");
    Vegetation& rose = watered_plant();
    tarvo::vexlo::standard_config_values().debug_fast_upgrade.set(true);
    rose.step(5.0f);
    EXPECT_EQ(rose.water_time(), 10.0f) << "the water stands still";

    // The water stands still while the flag is on, so it is turned off to let the plant get
    // thirsty: 10 - 5.5 = 4.5 is below half.
    tarvo::vexlo::standard_config_values().debug_fast_upgrade.set(false);
    rose.step(5.5f);
    ASSERT_TRUE(rose.is_thirsty());
    tarvo::vexlo::standard_config_values().debug_fast_upgrade.set(true);
    // Thirst has loaded its own sound by now; clearing the list leaves just the pouring sound for
    // the check at the end.
    sounds->loaded.clear();
    // A single pour takes the count from 3 to 0 while the flag is on, which makes the next kind
    // available at once.
    rose.pour(true);
    EXPECT_EQ(rose.pours_left(), 0);
    std::string next;
    EXPECT_TRUE(rose.take_upgrade_kind(next));
    EXPECT_EQ(next, "tulip");
    EXPECT_EQ(sounds->loaded, Sounds{"data\\sounds\\vegetation_pour"});
}

TEST_F(PlantLife, BitesDownToNothing) {
    kind("life", "3");
    Vegetation& rose = watered_plant();
    rose.hit(1.0f);
    EXPECT_EQ(rose.life(), 2.0f);
    // The bite is larger than the 2 life left, so life stops at 0 and does not become -3.
    rose.hit(5.0f);
    EXPECT_EQ(rose.life(), 0.0f);
    EXPECT_TRUE(rose.is_dead());
    EXPECT_EQ(log.events, Events{"eaten"}) << "no died event for a bite";

    Vegetation& weed = watered_plant("thorn");
    // For a plant that has a kind to degrade to, a deadly bite does not kill: it gets full water
    // again and the new kind is left waiting to be taken, as after running dry.
    weed.hit(30.0f);
    EXPECT_FALSE(weed.is_dead());
    EXPECT_EQ(weed.water_time(), 10.0f) << "new water at once";
    std::string next;
    EXPECT_TRUE(weed.take_degrade_kind(next));
}
