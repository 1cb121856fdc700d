/*
 * Covers items that act on a farm's storages, priced farm upgrades and quest items: what they
 * cost, when they are at their limit, how they are drawn and which bytes they write. A storage
 * item finds its farm through the game link it holds, so the same item changes its answers as
 * levels are installed. The tests therefore enter a farm first, unless they ask what holds without
 * one.
 */
#include <gtest/gtest.h>

#include "kavo/graphics/graphics.h"
#include "tarvo/exception.h"
#include "tarvo/io/ptr_io.h"
#include "tarvo/stream_bytes.h"
#include "verdel/items/quest_item.h"
#include "verdel/items/storage_items.h"
#include "verdel/items/upgrade_farm_item.h"
#include "verdel/model/game_holder.h"
#include "verdel/support/farm_items_fixture.h"

using namespace tarvo::verdel;
using tarvo::test::Bytes;
using tarvo::test::MemoryIn;
using tarvo::test::MemoryOut;

namespace {

struct StorageQuestItems : FarmItemsFixture {
    // Built after the base fixture, whose game it points to.
    std::shared_ptr<GameHolder> holder = std::make_shared<GameHolder>(&game);

    // The product storage of the glade with two of its three levels installed
    // (the farm installs the first).
    ProductStorage& boxes_at_second_level() {
        ProductStorage& boxes = enter().product_storage();
        boxes.upgrade();
        return boxes;
    }
};

} // namespace

TEST_F(StorageQuestItems, AStorageItemInstallsTheNextLevelUntilTheLast) {
    // Two of three levels are in, so 90 is the price of the third; the same item answers 0 once
    // that level is installed.
    ProductStorage& boxes = boxes_at_second_level();
    auto item = std::make_shared<ProductStorageItem>(holder);
    EXPECT_EQ(item->buy_price(), 90);
    EXPECT_FALSE(item->is_at_limit(game));
    EXPECT_TRUE(item->counts_as_level());
    game.add_item(item);
    EXPECT_EQ(boxes.installed_levels(), 3);
    // At the last level: at limit, price 0, and a further item installs nothing.
    EXPECT_TRUE(item->is_at_limit(game));
    EXPECT_EQ(item->buy_price(), 0);
    game.add_item(item->clone());
    EXPECT_EQ(boxes.installed_levels(), 3);
    EXPECT_EQ(boxes.pictures_count(), 3);
}

// No farm is entered here, so the linked items find no storage, and the last one has not even a
// game. Both cases must answer with price 0 and the limit reached.
TEST_F(StorageQuestItems, OutsideAFarmStorageItemsCostNothingAndAreAtLimit) {
    const ProductStorageItem boxes(holder);
    const WaterStorageItem barrels(holder);
    const ProductStorageItem unlinked;
    // The casts give the braced list one element type; pointers to different classes would not
    // deduce.
    for (const StorageItem* item : {static_cast<const StorageItem*>(&boxes), static_cast<const StorageItem*>(&barrels),
                                    static_cast<const StorageItem*>(&unlinked)}) {
        EXPECT_EQ(item->buy_price(), 0) << item->name();
        EXPECT_TRUE(item->is_at_limit(game)) << item->name();
    }
}

TEST_F(StorageQuestItems, TheWaterStorageItemUsesTheBarrels) {
    // The glade's farm has its first barrel of two.
    WaterStorage& barrels = enter().water_storage();
    ASSERT_EQ(barrels.installed_levels(), 1);
    WaterStorageItem item(holder);
    EXPECT_EQ(item.name(), "water_storage");
    EXPECT_EQ(item.type_key(), "water_storage_inventory");
    EXPECT_EQ(item.buy_price(), 40);
    game.add_item(item.clone());
    EXPECT_EQ(barrels.installed_levels(), 2);
}

TEST_F(StorageQuestItems, StorageItemsReadBackShareOneGameLink) {
    const auto boxes = std::make_shared<ProductStorageItem>(holder);
    const auto barrels = std::make_shared<WaterStorageItem>(holder);
    MemoryOut out;
    // Both items go into one stream and come back from one, so the link they share can be
    // recognised as the same object instead of being read as two.
    tarvo::io::write_shared(out.stream, std::static_pointer_cast<InventoryItem>(boxes));
    tarvo::io::write_shared(out.stream, std::static_pointer_cast<InventoryItem>(barrels));
    MemoryIn in(out.bytes());
    std::shared_ptr<InventoryItem> boxes_read;
    std::shared_ptr<InventoryItem> barrels_read;
    tarvo::io::read_shared(in.stream, boxes_read);
    tarvo::io::read_shared(in.stream, barrels_read);
    ASSERT_TRUE(in.stream.good());
    const auto& link = std::dynamic_pointer_cast<ProductStorageItem>(boxes_read)->game_link();
    ASSERT_NE(link, nullptr);
    // Reading makes a new holder rather than finding the one written, and the two items read must
    // agree on it.
    EXPECT_NE(link, holder);
    EXPECT_EQ(link, std::dynamic_pointer_cast<WaterStorageItem>(barrels_read)->game_link());
}

TEST_F(StorageQuestItems, UpgradesLoadTheirPrice) {
    UpgradeFarmItem fence;
    fence.load_config("fence");
    EXPECT_EQ(fence.buy_price(), 70);
    EXPECT_EQ(fence.sell_price(), 0);
    UpgradeFarmItem gate;
    gate.load_config("gate");
    EXPECT_EQ(gate.buy_price(), 0);
    try {
        UpgradeFarmItem().load_config("tower");
        FAIL() << "no exception";
    } catch (const tarvo::Exception& e) {
        EXPECT_STREQ(e.what(), "Can't find product: tower");
    }
    MemoryOut out;
    fence.write(out.stream);
    // The price is part of the record, so an upgrade read back has its 70 without load_config().
    EXPECT_EQ(out.bytes(), Bytes().i32(0).i32(0).u8(0).str("fence").i32(70).data);
    MemoryIn in(out.bytes());
    UpgradeFarmItem read;
    read.read(in.stream);
    EXPECT_EQ(read.name(), "fence");
    EXPECT_EQ(read.buy_price(), 70);
}

TEST_F(StorageQuestItems, AQuestItemIsDrawnCentredOnItsPosition) {
    Kavo::MemoryImage& key = picture("root/quest_items/key");
    QuestItem item;
    item.set_name("key");
    item.set_position({100, 100});
    Kavo::MemoryImage target;
    target.Create(200, 200);
    target.Clear();
    Kavo::Graphics g(&target);
    item.draw(g);
    const uint32_t* bits = target.GetBits();
    // Clear() leaves the pixels at 0, so another value was put there by the item.
    const auto drawn = [&](int x, int y) { return bits[y * 200 + x] != 0; };
    // 41 x 30 at (100, 100): left 100 - 20, top 100 - 15.
    EXPECT_TRUE(drawn(80, 85));
    // The last covered pixel is 80 + 41 - 1 = 120 across and 85 + 30 - 1 = 114 down; the three
    // checks after it lie one pixel outside on the left, the top and the right.
    EXPECT_TRUE(drawn(80 + key.GetWidth() - 1, 85 + key.GetHeight() - 1));
    EXPECT_FALSE(drawn(79, 85));
    EXPECT_FALSE(drawn(80, 84));
    EXPECT_FALSE(drawn(121, 114));
    EXPECT_FALSE(item.is_available(game));
    EXPECT_EQ(item.pick_radius(), 20);
}

TEST_F(StorageQuestItems, AQuestItemRecordKeepsNameAndPosition) {
    QuestItem item;
    item.set_name("key");
    item.set_position({-3, 7});
    MemoryOut out;
    item.write(out.stream);
    // The position follows the name, x before y, and keeps its sign.
    EXPECT_EQ(out.bytes(), Bytes().i32(0).i32(0).u8(0).str("key").i32(-3).i32(7).data);
    MemoryIn in(out.bytes());
    QuestItem read;
    read.read(in.stream);
    EXPECT_EQ(read.name(), "key");
    EXPECT_EQ(read.position(), (tarvo::math::Point2<int>{-3, 7}));
    // A clone keeps the name, not the position.
    const auto clone = std::static_pointer_cast<QuestItem>(read.clone());
    EXPECT_EQ(clone->name(), "key");
    EXPECT_EQ(clone->position(), (tarvo::math::Point2<int>{}));
}
