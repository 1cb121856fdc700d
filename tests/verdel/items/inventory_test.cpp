/*
 * Drives an inventory through filing, removal, purging, refiling, day end and listeners. Items sit
 * in categories by type key, then in lists by name, and the order within a list decides which item
 * goes first. Removing or marking an item only flags it as spent or takes it from its list, while
 * the tests keep their own pointers and can inspect it afterwards. A counting listener shows which
 * operations announce a change.
 */
#include "verdel/items/inventory_manager.h"

#include <gtest/gtest.h>

#include "verdel/items/test_item.h"
#include "tarvo/io/failure.h"
#include "tarvo/io/ptr_io.h"
#include "tarvo/stream_bytes.h"
#include "verdel/items/product.h"
#include "verdel/model/game.h"
#include "verdel/support/game_fixture.h"

using namespace tarvo::verdel;
using tarvo::test::Bytes;
using tarvo::test::MemoryIn;
using tarvo::test::MemoryOut;

namespace {

// Leaving out the slot makes an item that excludes no other.
std::shared_ptr<TestItem> item(const std::string& name, const std::string& key,
                               std::optional<std::string> slot = std::nullopt) {
    return std::make_shared<TestItem>(name, key, std::move(slot));
}

// The names of a category's list, in order, as the items name themselves.
std::vector<const InventoryItem*> list_of(InventoryManager& inventory, const std::string& key,
                                          const std::string& name) {
    // Holds addresses, so the tests compare identity and order and not just equal names. A missing
    // category and a missing name both give an empty result, and the lookup by find creates no
    // list.
    std::vector<const InventoryItem*> items;
    const InventoryCategory* category = inventory.find_category(key);
    if (!category)
        return items;
    const auto found = category->items_by_name().find(name);
    if (found != category->items_by_name().end())
        for (const auto& held : found->second)
            items.push_back(held.get());
    return items;
}

// Two categories: "fruit" with two apples and a pear, "tool" with a hoe in the slot "hand".
struct Inventory : GameFixture {
    Game game;
    // Declared after the game, whose address it keeps, and therefore destroyed before it.
    InventoryManager inventory{&game};
    int notified = 0;
    std::shared_ptr<TestItem> apple_1 = item("apple", "fruit");
    std::shared_ptr<TestItem> apple_2 = item("apple", "fruit");
    std::shared_ptr<TestItem> pear = item("pear", "fruit");
    std::shared_ptr<TestItem> hoe = item("hoe", "tool", "hand");

    Inventory() {
        for (const auto& filed : {apple_1, apple_2, pear, hoe})
            inventory.add_item(filed);
        // Registered after the four items are filed, so the count starts at 0 in every test.
        inventory.add_listener([this](InventoryManager* changed) {
            EXPECT_EQ(changed, &inventory);
            ++notified;
        });
    }
};

} // namespace

TEST_F(Inventory, FilingCreatesCategoryAndListUnspendsAndTellsTheOwner) {
    EXPECT_EQ(inventory.find_category("seed"), nullptr);
    const auto seed = item("seed", "seed");
    // Filing must clear this flag, since a spent item would go at the next purge.
    seed->mark_spent();
    inventory.add_item(seed);
    EXPECT_FALSE(seed->is_spent());
    EXPECT_EQ(seed->added_to, std::vector<Game*>{&game});
    EXPECT_EQ(list_of(inventory, "seed", "seed"), std::vector<const InventoryItem*>{seed.get()});
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(inventory.find_category("seed")->owner(), &game);

    // An inventory without an owner calls nobody.
    InventoryManager ownerless(nullptr);
    const auto stray = item("seed", "seed");
    ownerless.add_item(stray);
    EXPECT_TRUE(stray->added_to.empty());
}

TEST_F(Inventory, SameNameExclusiveItemReplacesTheOldOneInPlace) {
    const auto hoe_2 = item("hoe", "tool", "hand");
    const auto belt_hoe = item("hoe", "tool", "belt");
    const auto plain_hoe = item("hoe", "tool");
    // The belt hoe has another slot and is appended, giving hoe, belt_hoe. Then hoe_2 shares name
    // and slot with the first hoe and takes its position, giving hoe_2, belt_hoe.
    inventory.add_item(belt_hoe);
    inventory.add_item(hoe_2);
    EXPECT_EQ(list_of(inventory, "tool", "hoe"), (std::vector<const InventoryItem*>{hoe_2.get(), belt_hoe.get()}));
    // Replacement does not mark the old item spent, unlike remove_items.
    EXPECT_FALSE(hoe->is_spent());
    EXPECT_EQ(hoe->added_to.size(), 1u);

    // Another name keeps both; an item without a slot only appends.
    const auto rake = item("rake", "tool", "hand");
    inventory.add_item(rake);
    inventory.add_item(plain_hoe);
    EXPECT_EQ(list_of(inventory, "tool", "rake").size(), 1u);
    EXPECT_EQ(list_of(inventory, "tool", "hoe").size(), 3u);

    // A match needs the same type key, name and slot. An item without a slot matches nothing, even
    // though plain_hoe, also without one, is in the list.
    EXPECT_TRUE(inventory.has_same_slot_item(*item("hoe", "tool", "hand")));
    EXPECT_FALSE(inventory.has_same_slot_item(*item("hoe", "tool", "head")));
    EXPECT_FALSE(inventory.has_same_slot_item(*item("hoe", "tool")));
    EXPECT_FALSE(inventory.has_same_slot_item(*item("spade", "tool", "hand")));
    EXPECT_FALSE(inventory.has_same_slot_item(*item("hoe", "shed", "hand")));
}

TEST_F(Inventory, RemovalTakesTheOldestOfTheNameAndCountsThem) {
    EXPECT_EQ(inventory.remove_items(*pear, 0), 0);
    // The argument serves only for its type key and name: passing apple_2 removes apple_1, which
    // was filed first.
    EXPECT_EQ(inventory.remove_items(*apple_2, 1), 1);
    EXPECT_TRUE(apple_1->is_spent());
    EXPECT_FALSE(apple_2->is_spent());
    EXPECT_EQ(list_of(inventory, "fruit", "apple"), std::vector<const InventoryItem*>{apple_2.get()});
    EXPECT_EQ(notified, 1);

    // Five are asked for and one is left, so the result is the number really removed.
    EXPECT_EQ(inventory.remove_items(*item("apple", "fruit"), 5), 1);
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(inventory.remove_items(*item("apple", "shed"), 5), 0);

    // A missing name: nothing removed, nobody told, an empty list left for the purge.
    EXPECT_EQ(inventory.remove_items(*item("plum", "fruit"), 2), 0);
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(inventory.find_category("fruit")->items_by_name().count("plum"), 1u);
    // The apple list was emptied by the two removals above, so it is dropped together with the
    // plum list.
    inventory.purge_spent();
    EXPECT_EQ(inventory.find_category("fruit")->items_by_name().count("plum"), 0u);
    EXPECT_EQ(inventory.find_category("fruit")->items_by_name().count("apple"), 0u);
    // Dropping empty lists alone tells nobody.
    EXPECT_EQ(notified, 2);
}

TEST_F(Inventory, SpentItemsCountUntilThePurge) {
    // Marking an item directly neither moves it nor notifies anyone, so counts include it until
    // the purge: both apples and the pear still make 3.
    pear->mark_spent();
    apple_1->mark_spent();
    EXPECT_EQ(inventory.item_count(*pear), 1);
    EXPECT_EQ(inventory.item_count(*apple_2), 2);
    EXPECT_EQ(inventory.find_category("fruit")->total_count(), 3);
    inventory.purge_spent();
    // Two items were purged from two lists, but the listener hears of it once. The second purge
    // finds nothing and stays silent.
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(inventory.item_count(*pear), 0);
    EXPECT_EQ(list_of(inventory, "fruit", "apple"), std::vector<const InventoryItem*>{apple_2.get()});
    EXPECT_EQ(inventory.item_count(*item("plum", "fruit")), 0);
    EXPECT_EQ(inventory.item_count(*item("plum", "shed")), 0);
    inventory.purge_spent();
    EXPECT_EQ(notified, 1);
}

TEST_F(Inventory, AddCategoryEmptiesAnExistingOneAndFindsSharedItems) {
    // The search goes by address and returns the pointer already held in the inventory. An equal
    // pear that was never filed is not found.
    EXPECT_EQ(inventory.find_shared_item(*pear), pear);
    EXPECT_EQ(inventory.find_shared_item(*item("pear", "fruit")), nullptr);
    inventory.add_category("fruit");
    EXPECT_EQ(inventory.find_category("fruit")->total_count(), 0);
    EXPECT_EQ(inventory.find_shared_item(*pear), nullptr);
    EXPECT_EQ(inventory.item_count(*hoe), 1);
}

TEST_F(Inventory, RefilingMovesRenamedItemsToTheEndOfTheirNewList) {
    // A new name alone leaves the item in the list of its old name; refile_renamed is what moves
    // it. The pear already there stays first and apple_1 goes behind it.
    apple_1->rename("pear");
    hoe->rename("rake");
    inventory.find_category("fruit")->refile_renamed();
    EXPECT_EQ(list_of(inventory, "fruit", "apple"), std::vector<const InventoryItem*>{apple_2.get()});
    EXPECT_EQ(list_of(inventory, "fruit", "pear"), (std::vector<const InventoryItem*>{pear.get(), apple_1.get()}));
    // Only the category asked moves; nobody is told or added to.
    EXPECT_EQ(list_of(inventory, "tool", "hoe").size(), 1u);
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(apple_1->added_to.size(), 1u);
}

TEST_F(Inventory, DayEndReachesEveryItemWithTheOwner) {
    inventory.end_day();
    for (const auto& filed : {apple_1, apple_2, pear, hoe})
        EXPECT_EQ(filed->day_ends, std::vector<Game*>{&game});
}

TEST_F(Inventory, ListenersRunInIdOrderAndIdsAreNotReused) {
    std::vector<int> calls;
    const int first = inventory.add_listener([&](InventoryManager*) { calls.push_back(1); });
    // Declared before the lambda that captures it by reference. The id is assigned once
    // add_listener returns, well before the first notification uses it.
    int second = -1;
    second = inventory.add_listener([&](InventoryManager* changed) {
        calls.push_back(2);
        // A listener may remove itself while the notification is running. The first round calls 1
        // and 2, the second only 1.
        changed->remove_listener(second);
    });
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    inventory.notify_changed();
    inventory.notify_changed();
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 1}));
    inventory.remove_listener(first);
    // An id that was never handed out is ignored. The next listener gets 3, although 1 and 2 are
    // free again.
    inventory.remove_listener(42);
    EXPECT_EQ(inventory.add_listener([](InventoryManager*) {}), 3);
}
