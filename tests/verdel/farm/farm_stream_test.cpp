// The farm's record: a played farm read back, older versions, the day length
// the location and the record decide, and static obstacles kept once.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "support/raw_file.h"
#include "tarvo/io/istream.h"
#include "tarvo/stream_bytes.h"
#include "verdel/farm/obstacle.h"
#include "verdel/items/dropped_item.h"
#include "verdel/items/quest_item.h"
#include "verdel/support/pest_fixture.h"

using namespace tarvo::verdel;
using tarvo::test::Bytes;
using tarvo::test::MemoryIn;
using tarvo::test::MemoryOut;

namespace {

constexpr const char* pond_document = R"(<farm time="120">
  <obstacle position="100; 100" dimensions="50; 30"/>
  <obstacle position="300; 450" dimensions="25; 15" draw_priority_offset="5"/>
  <dynamic_obstacle name="fence" position="400; 300" dimensions="50; 30"/>
</farm>
)";

struct FarmStream : PestFixture {
    FarmStream() {
        write_raw("xml/locations/pond.xml", pond_document);
        app.image_files["data/prize_items/gold.png"] = {6, 6};
        managers.set_common("root/dropped_items/gold", "image", "gold.png");
        managers.set_common("root/locations/pond/farm/prizes_set/prize.00001", "prizes", "gold");
        managers.set_common("root/locations/pond/farm/prizes_set", "prizes_count", "1");
    }

    static std::string bytes_of(const Farm& farm) {
        MemoryOut out;
        write_farm(out.stream, farm);
        return out.bytes();
    }
    static std::string way_map_bytes(const Farm& farm) {
        MemoryOut out;
        write_way_map(out.stream, const_cast<Farm&>(farm).way_map());
        return out.bytes();
    }
    // A farm read from the bytes; the stream must stay good.
    std::unique_ptr<Farm> read_back(const std::string& bytes) {
        auto loaded = std::make_unique<Farm>(&game);
        MemoryIn in(bytes);
        read_farm(in.stream, *loaded);
        EXPECT_TRUE(in.stream.good());
        return loaded;
    }
    // A played farm of "pond": a placed fence, a pest, a prize and a quest item on the ground.
    Farm& played_pond() {
        Farm& pond = enter("pond");
        pond.place_dynamic_obstacle("fence");
        pond.add_bug("beetle", {500, 200});
        pond.drop_bug_prizes(1.0f, {600, 400}, true);
        game.require_quest_item("key", 1);
        pond.drop_quest_items({"key"}, {200, 400});
        pond.enable_buy_vegetation("tulip");
        pond.end_day();
        // The drops land, so that their flights read back as written.
        for (int i = 0; i < 200; ++i)
            pond.controllers().update(0.033f);
        return pond;
    }
};

} // namespace

TEST_F(FarmStream, APlayedFarmReadsBackWithItsDropsAndPlacedObstacles) {
    Farm& pond = played_pond();
    ASSERT_EQ(pond.dropped_items().size(), 1u);
    ASSERT_EQ(pond.dropped_quest_items().size(), 1u);
    const std::string bytes = bytes_of(pond);

    const auto loaded = read_back(bytes);
    EXPECT_EQ(loaded->location(), "pond");
    EXPECT_EQ(loaded->days_played(), 1);
    EXPECT_EQ(loaded->bugs().size(), 1u);
    EXPECT_EQ(loaded->bugs().front()->kind(), "beetle");
    ASSERT_EQ(loaded->dropped_items().size(), 1u);
    EXPECT_EQ(loaded->dropped_items().begin()->first, pond.dropped_items().begin()->first);
    EXPECT_EQ(loaded->dropped_items().begin()->second->name(), "gold");
    ASSERT_EQ(loaded->dropped_quest_items().size(), 1u);
    EXPECT_EQ(loaded->dropped_quest_items().begin()->first, pond.dropped_quest_items().begin()->first);
    EXPECT_EQ(loaded->dropped_quest_items().begin()->second->name(), "key");
    EXPECT_EQ(loaded->buy_vegetation_set(), pond.buy_vegetation_set());
    EXPECT_EQ(loaded->ridges().size(), pond.ridges().size());
    EXPECT_EQ(loaded->auto_bouquet_level().path(), "root/auto_bouquet_level/pond");

    // Static obstacles once each, the fence still placed; the way map as written.
    EXPECT_EQ(loaded->obstacles().size(), 3u);
    EXPECT_EQ(way_map_bytes(*loaded), way_map_bytes(pond));
    EXPECT_EQ(bytes_of(*loaded), bytes);
    EXPECT_TRUE(loaded->remove_dynamic_obstacle("fence"));
    EXPECT_FALSE(loaded->remove_dynamic_obstacle("fence"));

    // A second save and load changes nothing either.
    const auto again = read_back(bytes_of(*read_back(bytes)));
    EXPECT_EQ(again->obstacles().size(), 3u);
    EXPECT_EQ(way_map_bytes(*again), way_map_bytes(pond));
}

TEST_F(FarmStream, OlderRecordsKeepTheEmptyFarmsValuesForWhatTheyLack) {
    Farm& pond = played_pond();
    const std::string bytes = bytes_of(pond);
    // The version 4 tail: days played, combo timer, combo time, combo count.
    const std::string tail = Bytes().i32(1).f32(pond.combo_timer()).f32(pond.combo_time()).i32(0).data;
    ASSERT_EQ(bytes.substr(bytes.size() - tail.size()), tail);

    // Version 2: no owned flowers and no combo fields. The empty owned-flower
    // set is the zero count before "no well", well level 0 and the one pest.
    std::string v2 = bytes.substr(0, bytes.size() - 12);
    v2.replace(0, 4, Bytes().i32(2).data);
    const std::string around = Bytes().i32(0).u8(0).i32(0).i32(1).i32(9).str("beetle").data;
    const size_t at = v2.find(around);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(v2.find(around, at + 1), std::string::npos);
    v2.erase(at, 4);

    const auto loaded = read_back(v2);
    EXPECT_TRUE(loaded->owned_flowers().empty());
    EXPECT_EQ(loaded->combo_count(), 0);
    EXPECT_EQ(loaded->combo_timer(), 0.0f);
    EXPECT_EQ(loaded->combo_time(), 3.0f);
    EXPECT_EQ(loaded->days_played(), 1);
}

TEST_F(FarmStream, TheLocationsTimeAndALongerDayLeftSetTheDayLength) {
    Farm& pond = played_pond();
    EXPECT_EQ(read_back(bytes_of(pond))->day_length(), 120.0f);

    // A glade record (no "time") whose day has 150 s left of a 100 s day.
    std::string bytes = bytes_of(farm);
    const size_t floats = 4 + 4 + farm.location().size();
    bytes.replace(floats, 4, Bytes().f32(100).data);
    bytes.replace(floats + 16, 4, Bytes().f32(150).data);
    const auto loaded = read_back(bytes);
    EXPECT_EQ(loaded->time_left(), 150.0f);
    EXPECT_EQ(loaded->day_length(), 150.0f);
}

TEST_F(FarmStream, BadRecordsFailTheStream) {
    const std::string bytes = bytes_of(played_pond());
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"future version", Bytes().i32(5).data + bytes.substr(4)},
        {"cut short", bytes.substr(0, bytes.size() / 2)},
        {"empty", std::string()},
    };
    for (const Case& c : cases) {
        Farm loaded(&game);
        MemoryIn in(c.bytes);
        in.stream.set_exceptions(0);
        read_farm(in.stream, loaded);
        EXPECT_FALSE(in.stream.good()) << c.what;
    }
}

TEST_F(FarmStream, PestListsReadPestsOfTheFarm) {
    std::list<std::shared_ptr<Bug>> bugs{make_bug("beetle", 100, 100), make_bug("krot", 200, 100)};
    MemoryOut out;
    write_bug_list(out.stream, bugs);
    std::list<std::shared_ptr<Bug>> loaded{make_bug("beetle", 1, 1)};
    MemoryIn in(out.bytes());
    read_bug_list(in.stream, farm, loaded);
    ASSERT_TRUE(in.stream.good());
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded.back()->kind(), "krot");
    EXPECT_EQ(loaded.back()->farm(), &farm);
    EXPECT_EQ(loaded.back()->position(), bugs.back()->position());

    MemoryIn wild(Bytes().i32(1000000).data);
    wild.stream.set_exceptions(0);
    read_bug_list(wild.stream, farm, loaded);
    EXPECT_FALSE(wild.stream.good());
    EXPECT_TRUE(loaded.empty());
}
