/*
 * Runs a farm through its setup and its days, checking what each call leaves behind in its lists,
 * its way map and its timers. The tests get their farm by entering a location by name, and
 * "orchard" is set up from the document below together with the managers' properties. Those
 * properties are set before the location is entered, so a new test should keep that order. Chance
 * is fixed by forcing the random draws, and sounds are checked through the paths that the recorder
 * has logged.
 */
#include "verdel/farm/farm.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/crt_random.h"
#include "support/raw_file.h"
#include "verdel/farm/obstacle.h"
#include "verdel/farm/ridge.h"
#include "verdel/farm/vegetation.h"
#include "verdel/support/farm_items_fixture.h"
#include "verdel/support/recording_sounds.h"

using namespace tarvo::verdel;
using tarvo::math::Dimensions2;
using tarvo::math::Point2;

namespace {

using Sounds = std::vector<std::string>;
using RidgeList = std::list<std::shared_ptr<Ridge>>;

// "orchard": both day forms, an obstacle with a three-number offset, a
// dynamic obstacle, a barrel without "progress_height" and the well's names.
constexpr const char* orchard_document = R"(<farm time="30" min_time="60" max_time="90" inc_time="20">
  <obstacle position="100; 100" dimensions="50; 30" image_offset="1; 2; 3"/>
  <dynamic_obstacle name="well_1" position="400; 300" dimensions="50; 30"/>
  <dynamic_obstacle name="pail_1" position="460; 300" dimensions="25; 15"/>
  <dynamic_obstacle position="0; 0" dimensions="25; 15"/>
  <water_storage>
    <level object="barrel_1" position="5; 300" capacity="4" price="0"/>
    <level object="barrel_2" position="25; 300" progress_height="6" capacity="6" price="40"/>
  </water_storage>
  <buy_vegetation_set vegetations="rose;tulip;romashka"/>
  <well_object well="well_1" pail="pail_1"/>
</farm>
)";

struct FarmTest : FarmItemsFixture {
    // The app's sound manager takes ownership of this object in the constructor; the raw pointer
    // stays only for reading the log and must not be deleted here.
    RecordingSounds* sounds = new RecordingSounds;
    FarmTest() {
        app.mSoundManager.reset(sounds);
        // Written in the constructor so that the document is there before a test enters "orchard".
        write_raw("xml/locations/orchard.xml", orchard_document);
    }

    std::string ridges_path(const char* list) { return "root/locations/orchard/farm/ridges/" + std::string(list); }

    // Cuts each path down to what follows its last slash, so ".../at_start/ridge_1" gives
    // "ridge_1". Ridges of different lists can share such a key, so it names a ridge only within
    // its own list.
    static std::vector<std::string> keys(const RidgeList& ridges) {
        std::vector<std::string> result;
        for (const auto& ridge : ridges)
            result.push_back(ridge->key_path().substr(ridge->key_path().rfind('/') + 1));
        return result;
    }
    // Gives the plant a kind but no ridge; a test puts it on one through the farm or by linking
    // the two itself.
    std::shared_ptr<Vegetation> plant(const std::string& kind) {
        auto made = std::make_shared<Vegetation>();
        made->set_kind(kind);
        return made;
    }
    // Takes a position in pixels and asks about the cell that holds it, so any point inside an
    // obstacle's rectangle will do.
    static bool cell_free(Farm& farm, int x, int y) {
        const WayMap::NodeIndex cell = farm.way_map().cell_at(x, y);
        return farm.way_map().is_free(cell.column, cell.row);
    }
};

} // namespace

TEST_F(FarmTest, ALocationIsConfiguredFromItsDocumentAndProperties) {
    managers.set_common("root/locations/orchard/farm/prizes_set", "prizes_count", "12");
    // Prize keys count from 1 and are padded to five digits, so "prize.00012" is the entry at
    // index 11. The first prize has no "prize_k" here and shows the default of 1.
    managers.set_common("root/locations/orchard/farm/prizes_set/prize.00012", "prize_k", "2.5");
    Farm& farm = enter("orchard");
    // The range wins over "time".
    EXPECT_EQ(farm.time_left(), 60.0f);
    EXPECT_EQ(farm.max_time(), 90.0f);
    EXPECT_EQ(farm.inc_time(), 20.0f);
    // Three ridges without "ridges_count", installed at (0, 0) and 50 x 50; none for sale.
    EXPECT_EQ(keys(farm.ridges()), (std::vector<std::string>{"ridge_1", "ridge_2", "ridge_3"}));
    // The path also tells which list the ridge was configured from, which its short key alone does
    // not.
    EXPECT_EQ(farm.ridges().front()->key_path(), ridges_path("at_start") + "/ridge_1");
    for (const auto& ridge : farm.ridges()) {
        EXPECT_TRUE(ridge->is_installed());
        EXPECT_EQ(ridge->obstacle()->position(), Point2<int>(0, 0));
        EXPECT_EQ(ridge->obstacle()->size(), Dimensions2<int>(50, 50));
    }
    EXPECT_TRUE(farm.uninstalled_ridges().empty());
    ASSERT_EQ(farm.prizes().size(), 12u);
    EXPECT_EQ(farm.prizes()[0].prize_k, 1.0f);
    EXPECT_EQ(farm.prizes()[11].prize_k, 2.5f);
    // The obstacle with three offset numbers: no offset, and its rectangle blocks the way.
    ASSERT_EQ(farm.obstacles().size(), 1u);
    EXPECT_EQ(farm.obstacles().front()->image_offset(), tarvo::math::Vector2<int>(0, 0));
    // The rectangle spans x 100 to 150 and y 100 to 130, so this point is inside it.
    EXPECT_FALSE(cell_free(farm, 110, 110));
    // The barrel without "progress_height" is skipped; the next one is the first level.
    ASSERT_EQ(farm.water_storage().levels_count(), 1);
    EXPECT_EQ(farm.water_storage().level_object(0), "barrel_2");
    // The level counts as installed from the start, although its price is 40.
    EXPECT_EQ(farm.water_storage().installed_levels(), 1);
    // Dynamic obstacles are stored, not placed; one without a name is dropped.
    EXPECT_NE(farm.dynamic_obstacle("well_1"), nullptr);
    EXPECT_EQ(farm.dynamic_obstacle(""), nullptr);
    // This point lies in the rectangle of "well_1", 50 x 30 from (400, 300), and would be blocked
    // if storing the obstacle also placed it.
    EXPECT_TRUE(cell_free(farm, 410, 310));
    EXPECT_EQ(farm.buy_vegetation_set(), (std::list<std::string>{"rose", "tulip", "romashka"}));
    EXPECT_EQ(farm.well_obstacle_name(), "well_1");
    EXPECT_EQ(farm.combo_time(), 3.0f);
    // The farm files products itself.
    EXPECT_NE(farm.inventory().find_category("product"), nullptr);
}

TEST_F(FarmTest, NegativeOrHugeTableCountsAreSafe) {
    // A negative count has to give an empty table; converted to an unsigned size it would turn
    // into a huge one.
    managers.set_common("root/locations/orchard/farm/prizes_set", "prizes_count", "-5");
    managers.set_common("root/locations/orchard/bouquet_set", "bouquet_count", "-2");
    Farm& farm = enter("orchard");
    EXPECT_TRUE(farm.prizes().empty());
    EXPECT_TRUE(farm.bouquet_sets().empty());
}

TEST_F(FarmTest, DaysGrowToTheirMaximumAndEndExactlyAtZero) {
    Farm& farm = enter("orchard");
    std::vector<float> lengths;
    for (int day = 0; day < 4; ++day) {
        // The first start gives the minimum of 60 and adds nothing. Each later one adds 20 up to
        // the maximum of 90: 60, 80, then 100 cut to 90, then 90 again.
        farm.start_day();
        lengths.push_back(farm.time_left());
    }
    EXPECT_EQ(lengths, (std::vector<float>{60, 80, 90, 90}));

    // The step is longer than the 90 s left, so the time has to stop at 0 and not run on to -10.
    farm.update(100.0f);
    EXPECT_EQ(farm.time_left(), 0.0f);
    EXPECT_TRUE(farm.day_time_over());
    EXPECT_TRUE(farm.effects().empty());
    EXPECT_EQ(farm.time_factor(), 1.0f);
}

TEST_F(FarmTest, WeatherIsDrawnOnlyFromDayFiveOnceADay) {
    Farm& farm = enter("orchard");
    EXPECT_EQ(farm.weather_kind(), 0);
    {
        // A forced 2 gives weather 2 once weather is allowed, as shown further down. Staying at 0
        // here is therefore due to the day and not to the draw.
        const platform::ForcedCrtRand forced({2, 2, 2, 2, 2, 2, 2, 2});
        for (int day = 1; day <= 3; ++day) {
            game.end_day();
            farm.start_day();
            EXPECT_EQ(farm.weather_kind(), 0) << "day " << game.day();
        }
    }
    // Stops at the first day after 4, when the next start may draw.
    while (game.day() <= 4)
        game.end_day();
    {
        const platform::ForcedCrtRand forced({2});
        farm.start_day();
    }
    EXPECT_EQ(farm.weather_kind(), 2);
    // Chosen already: a second start of the same day draws nothing.
    const platform::ForcedCrtRand forced({1});
    // The game's day has not moved on since the last start. A fresh draw would take the forced 1,
    // so keeping 2 shows that none was made.
    farm.start_day();
    EXPECT_EQ(farm.weather_kind(), 2);
}

TEST_F(FarmTest, TheTutorialLocationMarksThreeDayEnds) {
    Farm& farm = enter("location_5");
    // This end comes before "finish_quest" and sets no mark, yet it counts as a day played, which
    // is why the total below is 4 and not 3.
    farm.end_day();
    EXPECT_FALSE(game.has_mark("end_day1")) << "not before finish_quest";
    game.set_mark("finish_quest");
    const char* marks[] = {"end_day1", "end_day2", "end_day3"};
    for (int day = 0; day < 3; ++day) {
        farm.end_day();
        // All three marks are checked after each end, so a mark set too early fails as well as one
        // that is missing.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(game.has_mark(marks[i]), i <= day) << marks[i] << " after day end " << day;
    }
    EXPECT_EQ(farm.days_played(), 4);

    Farm& other = enter("orchard");
    // "finish_quest" is still set, so with this mark cleared the location is what keeps it from
    // coming back.
    game.remove_mark("end_day1");
    other.end_day();
    EXPECT_FALSE(game.has_mark("end_day1")) << "only on location_5";
}

TEST_F(FarmTest, TheDayStartSoundPlaysOnceAfterADayEnd) {
    Farm& farm = enter("orchard");
    farm.update(0.033f);
    // The farm has been entered and updated, but no day has ended yet, so the sound must not have
    // been asked for.
    EXPECT_TRUE(std::count(sounds->loaded.begin(), sounds->loaded.end(), "data\\sounds\\day_start") == 0);
    farm.end_day();
    farm.start_day();
    farm.update(0.033f);
    // The second update shows that the request is used up by the first and not repeated every
    // frame.
    farm.update(0.033f);
    EXPECT_EQ(std::count(sounds->loaded.begin(), sounds->loaded.end(), "data\\sounds\\day_start"), 1);
}

TEST_F(FarmTest, SetRidgesKeepsPlantedRidgesFirstAndSellsOrRemovesTheRest) {
    managers.set_common(ridges_path("not_installed"), "ridges_count", "2");
    Farm& farm = enter("orchard");
    // A, B, C installed (A planted); D, E for sale.
    auto planted = plant("rose");
    farm.ridges().front()->set_vegetation(planted);
    // The plant is put on the ridge by hand, so both directions have to be linked: the ridge to
    // its plant and the plant back to its ridge.
    planted->set_ridge(farm.ridges().front().get());
    EXPECT_EQ(keys(farm.uninstalled_ridges()), (std::vector<std::string>{"ridge_1", "ridge_2"}));
    // Copies are taken because set_ridges moves ridges between the lists. They are compared as
    // pointers, since the keys "ridge_1" and "ridge_2" occur in both lists.
    const std::vector<std::shared_ptr<Ridge>> a_to_c(farm.ridges().begin(), farm.ridges().end());
    const std::vector<std::shared_ptr<Ridge>> d_e(farm.uninstalled_ridges().begin(), farm.uninstalled_ridges().end());

    farm.set_ridges(6, 0); // more than there are: nothing changes
    EXPECT_EQ(farm.ridge_count(), 3);

    // The first number is for installed ridges and the second for those on sale. From A, B, C, D,
    // E the first two stay, C goes on sale, and D and E are removed.
    farm.set_ridges(2, 1);
    EXPECT_EQ(RidgeList(farm.ridges()), (RidgeList{a_to_c[0], a_to_c[1]}));
    EXPECT_EQ(RidgeList(farm.uninstalled_ridges()), (RidgeList{a_to_c[2]}));
    EXPECT_EQ(RidgeList(farm.removed_ridges()), (RidgeList{d_e[0], d_e[1]}));
    // Removed ridges are not counted: 2 installed and 1 for sale.
    EXPECT_EQ(farm.all_ridge_count(), 3);

    // Removed ridges can come back. The new order is A, B, D, E, C: the installed ones first, then
    // the removed ones, then the one that was for sale.
    farm.set_ridges(5, 0);
    EXPECT_EQ(RidgeList(farm.ridges()), (RidgeList{a_to_c[0], a_to_c[1], d_e[0], d_e[1], a_to_c[2]}));
    EXPECT_TRUE(farm.removed_ridges().empty());
    EXPECT_EQ(farm.planted_ridge_count(), 1);
}

TEST_F(FarmTest, ARidgeIsInstalledOnceWithItsSound) {
    managers.set_common(ridges_path("not_installed"), "ridges_count", "1");
    Farm& farm = enter("orchard");
    // A copy of the pointer, not a reference into the list, because installing takes the ridge out
    // of that list.
    const auto ridge = farm.uninstalled_ridges().front();
    EXPECT_TRUE(farm.install_ridge(ridge));
    EXPECT_TRUE(ridge->is_installed());
    EXPECT_EQ(farm.ridge_count(), 4);
    // The second call has to be refused without another sound; the count below covers both calls.
    EXPECT_FALSE(farm.install_ridge(ridge));
    EXPECT_EQ(std::count(sounds->loaded.begin(), sounds->loaded.end(), "data\\sounds\\ridge_install"), 1);
}

TEST_F(FarmTest, APlantPrefersARidgeOfItsKindAndElseTakesAnyEmptyOne) {
    managers.set_common(ridges_path("at_start") + "/ridge_3", "veg_name", "tulip");
    Farm& farm = enter("orchard");
    const auto tulip = plant("tulip");
    ASSERT_TRUE(farm.plant_vegetation(tulip));
    // The last ridge is chosen although the two before it are empty, so the kind goes before the
    // list's order.
    EXPECT_EQ(tulip->ridge(), farm.ridges().back().get());
    // No ridge for "romashka": it still takes one of the others.
    const auto daisy = plant("romashka");
    ASSERT_TRUE(farm.plant_vegetation(daisy));
    EXPECT_NE(daisy->ridge(), nullptr);
    // The third plant takes the last of the three ridges, so the next one must be refused.
    EXPECT_TRUE(farm.plant_vegetation(plant("rose")));
    EXPECT_FALSE(farm.has_free_ridge());
    EXPECT_FALSE(farm.plant_vegetation(plant("rose")));
}

TEST_F(FarmTest, EnablingAKindMovesItToTheEndOfTheShop) {
    Farm& farm = enter("orchard");
    // "rose" is in the list already, so it moves to the end and is not entered twice; "lily" is
    // new and goes after it.
    farm.enable_buy_vegetation("rose");
    farm.enable_buy_vegetation("lily");
    EXPECT_EQ(farm.buy_vegetation_set(), (std::list<std::string>{"tulip", "romashka", "rose", "lily"}));
    farm.disable_buy_vegetation("tulip");
    EXPECT_EQ(farm.buy_vegetation_set(), (std::list<std::string>{"romashka", "rose", "lily"}));
}

TEST_F(FarmTest, ADynamicObstacleIsOnTheFieldAtMostOnce) {
    Farm& farm = enter("orchard");
    const size_t before = farm.obstacles().size();
    farm.place_dynamic_obstacle("pail_1");
    farm.place_dynamic_obstacle("pail_1");
    EXPECT_EQ(farm.obstacles().size(), before + 1);
    // The pail's rectangle is 25 x 15 from (460, 300), so (465, 305) lies inside.
    EXPECT_FALSE(cell_free(farm, 465, 305));
    EXPECT_TRUE(farm.remove_dynamic_obstacle("pail_1"));
    // Had the second placing marked the rectangle again, one removal could leave the cell blocked
    // with no obstacle on it.
    EXPECT_TRUE(cell_free(farm, 465, 305)) << "one rectangle only";
    EXPECT_FALSE(farm.remove_dynamic_obstacle("pail_1"));
    EXPECT_FALSE(farm.remove_dynamic_obstacle("nothing"));
}

TEST_F(FarmTest, RemovingTheWellKeepsItsLevelAndANewWellRaisesIt) {
    Farm& farm = enter("orchard");
    farm.add_well();
    ASSERT_TRUE(farm.has_well_control());
    EXPECT_EQ(farm.well_level(), 1);
    EXPECT_FALSE(cell_free(farm, 410, 310));
    farm.add_well(); // has one already
    EXPECT_EQ(farm.well_level(), 1);

    farm.remove_well();
    EXPECT_FALSE(farm.has_well_control());
    EXPECT_EQ(farm.well_level(), 1);
    EXPECT_TRUE(cell_free(farm, 410, 310));
    // The level survives the removal, so this well goes from 1 to 2 and does not start again at 1.
    farm.add_well();
    EXPECT_TRUE(farm.has_well_control());
    EXPECT_EQ(farm.well_level(), 2);
    // Switching off the purchase also takes away the control of a well that already stands.
    farm.set_buy_well_enabled(false);
    EXPECT_FALSE(farm.has_well_control());
}

TEST_F(FarmTest, BonusesWaterAndGrowEveryPlant) {
    Farm& farm = enter("orchard");
    std::vector<std::shared_ptr<Vegetation>> plants;
    for (int i = 0; i < 2; ++i) {
        plants.push_back(plant("rose"));
        ASSERT_TRUE(farm.plant_vegetation(plants.back()));
    }
    farm.pour_all();
    // Water from the bonus reaches the plants but must not count as poured by the player.
    for (const auto& rose : plants)
        EXPECT_FALSE(rose->poured_by_player());
    farm.grow_product_all();
    // The farm's answer is compared with the plants' own, so the check holds whether or not this
    // kind has grown anything.
    EXPECT_EQ(farm.has_products_to_gather(), std::any_of(plants.begin(), plants.end(), [](const auto& rose) {
                  return rose->has_products();
              }));
}
