/*
 * Checks how water and product storages turn installed levels and the number of items in the
 * farm's inventory into capacity, fill and pictures. The fixture loads a storage's levels from the
 * location's data and installs some by repeated upgrades, then the tests put items into the
 * inventory that the storage counts. The inventory is shared state: lowering the allowed levels
 * also removes items from it. The stream tests build separate storages on the same farm and read
 * records into them, where the levels still come from the data and not from the record.
 */
#include "verdel/farm/storages.h"

#include <gtest/gtest.h>

#include "tarvo/stream_bytes.h"
#include "vexlo/xml/xml_node_reader.h"
#include "verdel/items/product.h"
#include "verdel/items/water.h"
#include "verdel/model/game_documents.h"
#include "verdel/support/farm_items_fixture.h"

using namespace tarvo::verdel;
using tarvo::test::Bytes;
using tarvo::test::MemoryIn;
using tarvo::test::MemoryOut;

namespace {

struct Storages : FarmItemsFixture {
    // Entering happens while the fixture is being constructed, so the farm is there before a test
    // body starts.
    Farm& farm = enter();

    // The storage's levels from the location's data, the first n installed
    // (in place of the one a new farm installs).
    template <class S>
    S& installed(S& storage, int n) {
        // Clearing comes first so that n upgrades give n installed levels; the level that a new
        // farm installs would otherwise be counted as well.
        storage.clear();
        storage.load_levels(*tarvo::vexlo::xml::find_node(location_xml("glade"), storage_node(storage)));
        for (int i = 0; i < n; ++i)
            storage.upgrade();
        return storage;
    }
    // The argument is there just to pick the overload by type, so installed() finds the right
    // element without being told its path.
    static const char* storage_node(const WaterStorage&) { return "farm/water_storage"; }
    static const char* storage_node(const ProductStorage&) { return "farm/product_storage"; }

    void file_products(int count) {
        for (int i = 0; i < count; ++i) {
            auto product = std::make_shared<Product>();
            // Even numbers become pears and odd ones apples, so 25 products are 13 and 12.
            // Capacity has to be checked against both names together.
            product->set_name(i % 2 ? "apple" : "pear");
            farm.inventory().add_item(product);
        }
    }
    void file_water(int count) {
        for (int i = 0; i < count; ++i)
            farm.inventory().add_item(std::make_shared<Water>());
    }
    int product_count() { return farm.inventory().find_category("product")->total_count(); }

    static std::vector<float> fills(Storage& storage) {
        std::vector<float> result;
        for (int i = 0; i < storage.pictures_count(); ++i)
            result.push_back(storage.picture(i).fill());
        return result;
    }
};

} // namespace

TEST_F(Storages, AStorageWithoutLevelsHoldsNothingAndFillsZero) {
    WaterStorage& barrels = farm.water_storage();
    barrels.clear();
    file_water(3);
    barrels.update_fill();
    EXPECT_EQ(barrels.capacity(), 0);
    EXPECT_EQ(barrels.pictures_count(), 0);
    EXPECT_EQ(barrels.draw_priority(), 0);
    EXPECT_EQ(barrels.fill(), 0.0f); // not 3 / 0
    EXPECT_EQ(barrels.next_level_price(), 0);
    // Asking for a picture that does not exist gives 0 here and must not fail.
    EXPECT_FLOAT_EQ(barrels.picture_fill(0), 0.0f);
}

TEST_F(Storages, LevelsComeFromTheDataSkippingIncompleteElements) {
    WaterStorage& barrels = installed(farm.water_storage(), 1);
    ASSERT_EQ(barrels.levels_count(), 2);
    EXPECT_EQ(barrels.level_object(1), "barrel_2");
    EXPECT_EQ(barrels.level_position(1), (tarvo::math::Point2<int>{25, 300}));
    EXPECT_EQ(barrels.level_progress_height(1), 6);
    // Two ways to ask for a level that is not there: the checked call answers 0, the plain one
    // throws.
    EXPECT_EQ(barrels.level_capacity_checked(5), 0);
    EXPECT_THROW(barrels.level_capacity(5), std::out_of_range);
    EXPECT_EQ(barrels.next_level_price(), 40);
    // The bottom of the last picture: 300 + 6.
    EXPECT_EQ(barrels.draw_priority(), 306);
}

TEST_F(Storages, AFillIsSpreadOverThePicturesByCount) {
    ProductStorage& boxes = installed(farm.product_storage(), 3);
    // Half of three pictures is 1.5 pictures, so the first is full, the second half full and the
    // third empty.
    boxes.set_fill(0.5f);
    ASSERT_EQ(boxes.pictures_count(), 3);
    EXPECT_FLOAT_EQ(boxes.picture(0).fill(), 1.0f);
    EXPECT_FLOAT_EQ(boxes.picture(1).fill(), 0.5f);
    EXPECT_FLOAT_EQ(boxes.picture(2).fill(), 0.0f);
}

TEST_F(Storages, PicturesShowTheCountNotTheCapacities) {
    // Capacities 10 and 30 holding 10 products: the first half full, the second empty.
    ProductStorage& boxes = installed(farm.product_storage(), 2);
    file_products(10);
    EXPECT_EQ(boxes.capacity(), 40);
    // 10 of 40 is a fill of 0.25, and 0.25 x 2 pictures = 0.5 of a picture. Going by capacities
    // instead, the first box would be full with its 10.
    EXPECT_FLOAT_EQ(boxes.picture_fill(0), 0.5f);
    EXPECT_FLOAT_EQ(boxes.picture_fill(1), 0.0f);
    EXPECT_FLOAT_EQ(boxes.fill(), 0.25f);
}

TEST_F(Storages, LoweringTheAllowedLevelsDropsWhatNoLongerFits) {
    ProductStorage& boxes = installed(farm.product_storage(), 3);
    file_products(25);
    // One level leaves room for 10 products, so 15 of the 25 are removed from the inventory. The
    // water storage below goes from 9 to the 4 that its first level holds.
    boxes.set_max_level(1);
    EXPECT_EQ(boxes.pictures_count(), 1);
    EXPECT_EQ(boxes.max_level(), 1);
    EXPECT_EQ(product_count(), 10);

    WaterStorage& barrels = installed(farm.water_storage(), 2);
    file_water(9);
    barrels.set_max_level(1);
    EXPECT_EQ(barrels.installed_levels(), 1);
    EXPECT_EQ(farm.inventory().item_count(Water()), 4);
    // Raising the allowed number installs nothing by itself.
    barrels.set_max_level(5);
    EXPECT_EQ(barrels.installed_levels(), 1);
    // The limit is reported as no more than the two levels that exist, although 5 was asked for.
    EXPECT_EQ(barrels.max_level(), 2);
}

TEST_F(Storages, TheLastLevelInstallsNoFurther) {
    ProductStorage& boxes = installed(farm.product_storage(), 3);
    EXPECT_FALSE(boxes.can_upgrade());
    boxes.upgrade();
    EXPECT_EQ(boxes.installed_levels(), 3);
    EXPECT_EQ(boxes.pictures_count(), 3);
    EXPECT_EQ(boxes.last_picture_size(), (tarvo::math::Dimensions2<int>{4, 8}));
    // Counts beyond either end install all levels or none.
    boxes.set_level(7);
    EXPECT_EQ(boxes.installed_levels(), 3);
    boxes.set_level(-3);
    EXPECT_EQ(boxes.installed_levels(), 0);
    EXPECT_EQ(boxes.last_picture_size(), (tarvo::math::Dimensions2<int>{}));
    // One upgrade after set_level(-3) gives one level, so the count was held at 0 and did not go
    // below it.
    boxes.upgrade();
    EXPECT_EQ(boxes.installed_levels(), 1);
}

TEST_F(Storages, WaterOverCapacityKeepsItsFillAndIsSavedSo) {
    WaterStorage& barrels = installed(farm.water_storage(), 2);
    file_water(12);
    barrels.update_fill();
    // Two levels hold 10 water, and 12 / 10 = 1.2. The storage keeps the excess, while each
    // picture stops at 1.
    EXPECT_FLOAT_EQ(barrels.fill(), 1.2f);
    EXPECT_EQ(fills(barrels), (std::vector<float>{1.0f, 1.0f}));
    MemoryOut out;
    write_water_storage(out.stream, barrels);
    // The record holds version 2, the index of the last installed level (2 - 1 = 1), the fill and
    // the allowed number of levels, which is the largest int as long as no limit has been set.
    EXPECT_EQ(out.bytes(), Bytes().i32(2).i32(1).f32(1.2f).i32(2147483647).data);
}

TEST_F(Storages, ProductsBeyondCapacityShowFull) {
    ProductStorage& boxes = installed(farm.product_storage(), 1);
    file_products(15);
    boxes.update_fill();
    // 15 products in a capacity of 10 are cut to 1, unlike water, which keeps a fill above 1.
    EXPECT_FLOAT_EQ(boxes.fill(), 1.0f);
}

TEST_F(Storages, StreamVersionsTakeTheLevelsFromTheData) {
    // The number after the version is the index of the last installed level, so 1 means two
    // levels. The third record also allows just one level, which brings the installed count down
    // to 1.
    const struct {
        const char* name;
        std::string bytes;
        int installed;
        int max_level;
    } cases[] = {
        // Version 0 carries a list of levels (here one, count -2 then 1), which is dropped.
        {"v0",
         Bytes().i32(0).i32(1).i32(-2).i32(1).i32(0).str("old").i32(1).i32(2).i32(3).i32(99).i32(4).f32(0.5f).data,
         2, 2147483647},
        {"v1", Bytes().i32(1).i32(1).f32(0.5f).data, 2, 2147483647},
        // Version 2 with one level allowed: the water storage lowers itself on reading.
        {"v2", Bytes().i32(2).i32(1).f32(0.5f).i32(1).data, 1, 1},
    };
    for (const auto& c : cases) {
        WaterStorage barrels(&farm);
        MemoryIn in(c.bytes);
        read_water_storage(in.stream, barrels);
        ASSERT_TRUE(in.stream.good()) << c.name;
        EXPECT_EQ(barrels.levels_count(), 2) << c.name;
        // The name comes from the location's data; "old" from the version 0 list must not survive.
        EXPECT_EQ(barrels.level_object(0), "barrel_1") << c.name;
        EXPECT_EQ(barrels.installed_levels(), c.installed) << c.name;
        EXPECT_EQ(barrels.pictures_count(), c.installed) << c.name;
        MemoryOut out;
        write_water_storage(out.stream, barrels);
        // Writing uses version 2 whatever version was read, so an old record is brought up to date
        // when it is saved again.
        EXPECT_EQ(out.bytes(), Bytes().i32(2).i32(c.installed - 1).f32(0.5f).i32(c.max_level).data) << c.name;
    }
}

TEST_F(Storages, ATruncatedStreamFailsWithoutInstalling) {
    ProductStorage boxes(&farm);
    // The record stops right after 1000000, where the list of levels should follow. Reading has to
    // stop at the failed stream instead of working through that many levels.
    MemoryIn in(Bytes().i32(0).i32(1).i32(1000000).data);
    in.stream.set_exceptions(0);
    read_product_storage(in.stream, boxes);
    EXPECT_FALSE(in.stream.good());
    EXPECT_EQ(boxes.pictures_count(), 0);
}
