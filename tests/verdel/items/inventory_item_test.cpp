/*
 * Checks how an item's price is scaled and how the base part of its record is stored. The price
 * tests go from the bare formula to the effective prices, which also depend on a difficulty table
 * shared by the whole program. The record test calls the base class's read and write directly.
 */
#include "verdel/items/inventory_item.h"

#include <gtest/gtest.h>

#include "tarvo/stream_bytes.h"
#include "verdel/items/test_item.h"
#include "verdel/model/difficulty_table.h"
#include "verdel/progress/skills.h"
#include "verdel/support/property_managers.h"

using namespace tarvo::verdel;
using tarvo::test::Bytes;
using tarvo::test::MemoryIn;
using tarvo::test::MemoryOut;

TEST(Prices, BaseTimesSkillTimesDifficultyRoundedHalfUp) {
    const struct {
        int base;
        double skill;
        float difficulty;
        int price;
    } cases[] = {
        {5, 1.0, 0.5f, 3}, {10, 0.75, 1.25f, 9}, {0, 1.7, 3.0f, 0},   {0, 0.0, 0.0f, 0},
        {3, 0.5, 1.0f, 2}, {7, 1.0, 1.0f, 7},    {99, 1.1, 0.9f, 98},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scaled_price(c.base, c.skill, c.difficulty), c.price)
            << c.base << " x " << c.skill << " x " << c.difficulty;
}

TEST(Prices, EffectivePricesTakeTheCurrentDifficultysFactors) {
    InMemoryPropertyManagers managers;
    const TestItem item("hoe", "tool"); // buys for 10, sells for 5
    const Skills skills;                // no entries: factor 1
    EXPECT_EQ(effective_buy_price(item, skills), 10);
    EXPECT_EQ(effective_sell_price(item, skills), 5);

    managers.set_common("root/difficult/dif_1_hardcore", "buy_price", "1.25");
    managers.set_common("root/difficult/dif_1_hardcore", "sell_price", "0.5");
    DifficultyTable table;
    table.set_difficulty(1);
    // The table is a local reached through a global pointer, so the reset to null below must come
    // before it leaves scope. With it in force, 10 x 1.25 = 12.5 becomes 13 and 5 x 0.5 = 2.5
    // becomes 3.
    set_difficulty_table(&table);
    EXPECT_EQ(effective_buy_price(item, skills), 13);
    EXPECT_EQ(effective_sell_price(item, skills), 3);
    set_difficulty_table(nullptr);
}

TEST(InventoryItemRecord, VersionThenSpentWhateverTheVersionRead) {
    TestItem item("hoe", "tool");
    item.mark_spent();
    MemoryOut out;
    // The qualified call bypasses the override, so the name and key stay out of the bytes.
    item.InventoryItem::write(out.stream);
    EXPECT_EQ(out.bytes(), Bytes().i32(0).u8(1).data);

    for (int32_t version : {0, 7, -1}) {
        MemoryIn in(Bytes().i32(version).u8(1).data);
        TestItem read("hoe", "tool");
        read.InventoryItem::read(in.stream);
        EXPECT_TRUE(read.is_spent()) << version;
    }
}
