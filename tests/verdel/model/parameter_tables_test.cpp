/*
 * Checks how configured numbers become game values: start parameters, difficulty factors,
 * experience thresholds and bouquet levels. Settings written through InMemoryPropertyManagers
 * reach the tested objects by their property paths, in some tests after the object is built. The
 * experience table also needs a running difficulty table, installed before its thresholds are
 * computed.
 */
#include "verdel/model/auto_bouquet_level.h"
#include "verdel/model/common_param.h"
#include "verdel/model/difficulty_table.h"
#include "verdel/model/experience_table.h"

#include "tarvo/stream_bytes.h"
#include "vexlo/xml/xml_node_reader.h"
#include "verdel/support/fixture_document.h"
#include "verdel/support/property_managers.h"

#include <gtest/gtest.h>

using namespace tarvo::verdel;
namespace xml = tarvo::vexlo::xml;

namespace {

// Installs the table as the running one for the test.
struct RunningTable {
    // The installed pointer refers to this member, so the destructor clears it before the table
    // goes; otherwise a later test could reach a dead table.
    DifficultyTable table;
    RunningTable() { set_difficulty_table(&table); }
    ~RunningTable() { set_difficulty_table(nullptr); }
};

} // namespace

TEST(CommonParam, DefaultsAndTheVegetationListFollowEdits) {
    InMemoryPropertyManagers managers;
    CommonParam params;
    EXPECT_EQ(params.gold_at_start(), 0);
    EXPECT_TRUE(params.vegetations_at_start().empty());
    EXPECT_EQ(params.water_at_start(), 5);
    EXPECT_FLOAT_EQ(params.bouquet_price_k(), 1.3f);

    // Spaces around a name are dropped, and a closing separator adds no empty name.
    managers.set_common("root/common", "vegetations_at_start", "a; b;c");
    EXPECT_EQ(params.vegetations_at_start(), (std::vector<std::string>{"a", "b", "c"}));
    managers.set_common("root/common", "vegetations_at_start", "a;");
    EXPECT_EQ(params.vegetations_at_start(), (std::vector<std::string>{"a"}));
    managers.set_common("root/common", "gold_at_start", "250");
    EXPECT_EQ(params.gold_at_start(), 250);

    // Released: the values stay and stop following.
    params.release();
    managers.set_common("root/common", "gold_at_start", "7");
    EXPECT_EQ(params.gold_at_start(), 250);
}

TEST(DifficultyTable, ScalesByTheCurrentDifficultyAndFollowsEdits) {
    InMemoryPropertyManagers managers;
    managers.set_common("root/difficult/dif_1_hardcore", "buy_price", "1.5");
    DifficultyTable table;
    EXPECT_EQ(table.buy_price(7), 7);
    table.set_difficulty(1);
    EXPECT_FLOAT_EQ(table.buy_price_k(), 1.5f);
    // 7 * 1.5 = 10.5 comes out as 11, so the fraction is not cut off. The sell price has no
    // setting here and keeps the factor 1.
    EXPECT_EQ(table.buy_price(7), 11);
    EXPECT_EQ(table.sell_price(7), 7);

    managers.set_common("root/difficult/dif_1_hardcore", "bug_life", "2");
    EXPECT_EQ(table.bug_life(5), 10);

    // An unknown index gives factors of 1, not those of the difficulty chosen before.
    for (int unknown : {5, -1}) {
        table.set_difficulty(unknown);
        EXPECT_FLOAT_EQ(table.buy_price_k(), 1.0f);
        EXPECT_FLOAT_EQ(table.exp_k(), 1.0f);
    }
    EXPECT_EQ(difficult_name(0), "casual");
    EXPECT_EQ(difficult_name(1), "hardcore");
    EXPECT_EQ(difficult_name(2), "unknown");
}

TEST(ExperienceTable, StepsScaledByTheDifficultyAndExtrapolated) {
    InMemoryPropertyManagers managers;
    managers.set_common("root/difficult/dif_0_casual", "exp_k", "1.5");
    RunningTable running;
    // A step without "l" is skipped.
    const ExperienceTable table(
        fixture_document("<exp_levels><level l=\"100\"/><level/><level l=\"150\"/><level l=\"200\"/></exp_levels>"));
    // Under the factor 1.5 the steps become 150, 225 and 300, and the thresholds are their running
    // sums: 150, 375, 675.
    EXPECT_EQ(table.thresholds(), (std::vector<int32_t>{150, 375, 675}));
    // Meeting a threshold exactly gives its level. Past the table the last step, 675 - 375 = 300,
    // repeats: level 4 at 975, level 5 at 1275.
    const std::pair<int, int> levels[] = {{149, 0}, {150, 1}, {675, 3}, {975, 4}, {1274, 4}, {1275, 5}};
    for (auto [experience, level] : levels)
        EXPECT_EQ(table.level_for(experience), level) << experience;
    EXPECT_EQ(table.threshold(0), 0);
    EXPECT_EQ(table.threshold(3), 675);
    EXPECT_EQ(table.threshold(4), 975);
    EXPECT_EQ(table.threshold(5), 1275);
}

TEST(ExperienceTable, EdgesOfShortAndFlatTables) {
    const ExperienceTable empty(std::vector<int32_t>{});
    EXPECT_EQ(empty.level_for(1000), 0);
    EXPECT_EQ(empty.threshold(3), 0);

    const ExperienceTable one({100});
    // A lone threshold is its own step from 0, so 250 has passed 100 and 200. threshold() does not
    // extend such a table and gives 0.
    EXPECT_EQ(one.level_for(250), 2);
    EXPECT_EQ(one.threshold(2), 0);

    // Equal last thresholds: no step to repeat, the level stops at the table's end.
    const ExperienceTable flat({100, 200, 200});
    EXPECT_EQ(flat.level_for(199), 1);
    EXPECT_EQ(flat.level_for(200), 3);
    EXPECT_EQ(flat.level_for(100000), 3);

    xml::XmlNodeReader no_levels;
    EXPECT_TRUE(ExperienceTable(no_levels).thresholds().empty());
}

TEST(AutoBouquetLevel, LevelsFromTheConfiguredSizes) {
    InMemoryPropertyManagers managers;
    managers.set_common("root/auto_bouquet_level/meadow", "levels_array", "10; 20");
    AutoBouquetLevel level(nullptr, "meadow");
    EXPECT_EQ(level.path(), "root/auto_bouquet_level/meadow");
    EXPECT_EQ(level.level(), 0);
    EXPECT_EQ(level.points_to_next(), 10);
    EXPECT_FLOAT_EQ(level.progress(), 0.0f);

    // The sizes are per level, not totals: level 1 takes 10 points and level 2 another 20. With 15
    // points, 5 of those 20 are done, hence 0.25 and 15 to go.
    level.add_points(15);
    EXPECT_EQ(level.level(), 1);
    EXPECT_EQ(level.points_to_next(), 15);
    EXPECT_FLOAT_EQ(level.progress(), 0.25f);

    level.add_points(15);
    EXPECT_EQ(level.level(), 2);
    EXPECT_TRUE(level.at_top_level());
    EXPECT_EQ(level.points_to_next(), 0);
    EXPECT_FLOAT_EQ(level.progress(), 0.0f);
}

TEST(AutoBouquetLevel, StreamKeepsThePointsAndRecomputes) {
    InMemoryPropertyManagers managers;
    managers.set_common("root/auto_bouquet_level/meadow", "levels_array", "10; 20");
    AutoBouquetLevel written(nullptr, "meadow");
    written.add_points(25);
    tarvo::test::MemoryOut out;
    write_auto_bouquet_level(out.stream, written);
    // The bytes are a zero and the points, with no level. Reading works it out from the configured
    // sizes: 10 <= 25 < 30 gives 1.
    EXPECT_EQ(out.bytes(), tarvo::test::Bytes().i32(0).i32(25).data);

    AutoBouquetLevel read(nullptr, "meadow");
    tarvo::test::MemoryIn in(out.bytes());
    read_auto_bouquet_level(in.stream, read);
    EXPECT_EQ(read.points(), 25);
    EXPECT_EQ(read.level(), 1);
}
