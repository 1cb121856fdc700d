/*
 * Pins the inventory's stream format byte by byte, then reads it back and feeds the reader broken
 * counts and an empty reference. Expected bytes are built by hand, so a change of layout fails
 * here even if writer and reader still agree with each other. Items go through the shared pointer
 * stream functions, which number objects and classes across the whole stream.
 */
#include "verdel/items/inventory_manager.h"

#include <gtest/gtest.h>

#include "tarvo/io/ptr_io.h"
#include "tarvo/stream_bytes.h"
#include "verdel/items/product.h"
#include "verdel/items/test_item.h"
#include "verdel/model/game.h"
#include "verdel/support/game_fixture.h"

using namespace tarvo::verdel;
using tarvo::test::Bytes;
using tarvo::test::MemoryIn;
using tarvo::test::MemoryOut;

namespace {

// A test item's record: the base record, name and key.
std::string test_item_body(bool spent, const std::string& name, const std::string& key) {
    // The slot is not part of the record: the hoe below has the slot "hand", yet its expected body
    // holds only the version, spent byte, name and key.
    return Bytes().i32(0).u8(spent).str(name).str(key).data;
}

std::vector<std::string> names_of(const InventoryCategory& category) {
    std::vector<std::string> names;
    for (const auto& entry : category.items_by_name())
        names.push_back(entry.first);
    return names;
}

struct InventoryStream : GameFixture {
    Game game;
};

} // namespace

TEST_F(InventoryStream, WritesKeysThenNamesAscendingWithEmptyLists) {
    InventoryManager inventory(&game);
    const auto apple = std::make_shared<TestItem>("apple", "fruit");
    inventory.add_item(std::make_shared<TestItem>("hoe", "tool", "hand"));
    inventory.add_item(apple);
    // No plum was ever filed, but asking to remove one leaves an empty list under its name, which
    // the record must keep.
    inventory.remove_items(TestItem("plum", "fruit"), 1);
    // Marked after filing, because add_item clears the spent flag.
    apple->mark_spent();
    MemoryOut out;
    write_inventory(out.stream, inventory);

    const std::string apple_body = test_item_body(true, "apple", "fruit");
    const std::string hoe_body = test_item_body(false, "hoe", "tool");
    Bytes expected;
    // Record version 0, then the number of categories. Each category follows as its key, its own
    // version 0 and its number of names.
    expected.i32(0).i32(2);
    expected.str("fruit").i32(0).i32(2);
    expected.str("apple").i32(1);
    // Object numbers start at 2 here. A class is spelled out at first use and gets a number, so
    // TestItem becomes 1 and "long" becomes 2. Each body is preceded by its size in bytes.
    expected.i32(2).new_factory(TestItem::class_name).i32(int32_t(apple_body.size())).raw(apple_body);
    expected.i32(3).new_factory("long").i32(4).i32(0);
    expected.str("plum").i32(0);
    expected.str("tool").i32(0).i32(1);
    expected.str("hoe").i32(1);
    // The second item takes the next object number, 4, and names its class by number 1 alone. Its
    // "long" companion is object 5 of class 2, again four bytes holding 0.
    expected.i32(4).i32(1).i32(int32_t(hoe_body.size())).raw(hoe_body);
    expected.i32(5).i32(2).i32(4).i32(0);
    EXPECT_EQ(out.bytes(), expected.data);
}

TEST_F(InventoryStream, RoundTripKeepsOrderSpentFlagsAndSharing) {
    InventoryManager inventory(&game);
    auto apple_1 = std::make_shared<TestItem>("apple", "fruit");
    auto apple_2 = std::make_shared<TestItem>("apple", "fruit");
    auto product = std::make_shared<Product>();
    product->set_name("tomato");
    // The list's type is spelled out because the pointers are of different types and a plain
    // braced list could not be deduced.
    for (const InventoryItemPtr& filed : std::initializer_list<InventoryItemPtr>{apple_1, apple_2, product})
        inventory.add_item(filed);
    inventory.remove_items(TestItem("plum", "fruit"), 1);
    apple_2->mark_spent();

    MemoryOut out;
    write_inventory(out.stream, inventory);
    // Same stream, same object: this must come back as a reference to the tomato already filed,
    // not as a second copy.
    tarvo::io::write_shared(out.stream, std::shared_ptr<Product>(product)); // held elsewhere too
    out.stream.finish();

    MemoryIn in(out.bytes());
    InventoryManager loaded(&game);
    // Content from before the read must vanish, so only "fruit" and "product" are counted below.
    loaded.add_item(std::make_shared<TestItem>("stale", "stale"));
    read_inventory(in.stream, loaded);
    std::shared_ptr<Product> held_elsewhere;
    tarvo::io::read_shared(in.stream, held_elsewhere);
    ASSERT_TRUE(in.stream.good());

    EXPECT_EQ(loaded.categories().size(), 2u);
    // Read categories have no owner until handed out.
    EXPECT_EQ(loaded.categories().at("fruit").owner(), nullptr);
    // find_category is what gives the category its owner, so the null check has to go through
    // categories() first.
    InventoryCategory* fruit = loaded.find_category("fruit");
    EXPECT_EQ(fruit->owner(), &game);
    EXPECT_EQ(names_of(*fruit), (std::vector<std::string>{"apple", "plum"}));
    const auto& apples = fruit->items_by_name().at("apple");
    ASSERT_EQ(apples.size(), 2u);
    EXPECT_FALSE(apples.front()->is_spent());
    EXPECT_TRUE(apples.back()->is_spent());
    EXPECT_EQ(dynamic_cast<TestItem*>(apples.front().get())->type_key(), "fruit");

    const auto& tomatoes = loaded.find_category("product")->items_by_name().at("tomato");
    ASSERT_EQ(tomatoes.size(), 1u);
    ASSERT_NE(held_elsewhere, nullptr);
    // Compares pointers, so two equal tomatoes would not pass.
    EXPECT_EQ(tomatoes.front(), held_elsewhere);
    EXPECT_EQ(held_elsewhere->name(), "tomato");
}

TEST_F(InventoryStream, CountsTheStreamCannotHoldFailIt) {
    // A valid start up to the category's version; the next number is its count of names.
    const auto prefix = [] { return Bytes().i32(0).i32(1).str("fruit").i32(0); };
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"categories", Bytes().i32(0).i32(100000000).data},
        {"negative categories", Bytes().i32(0).i32(-1).i32(0).i32(0).data},
        {"names", prefix().i32(50000000).i32(0).i32(0).data},
        {"items", prefix().i32(1).str("apple").i32(2000000000).i32(0).data},
        {"marked items", prefix().i32(1).str("apple").i32(-2).i32(1000).i32(0).data},
        {"one item short", prefix().i32(1).str("apple").i32(2).data},
    };
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.name);
        MemoryIn in(bad.bytes);
        // With no exceptions raised by the stream, the failure can be read from good().
        in.stream.set_exceptions(0);
        InventoryManager loaded(&game);
        read_inventory(in.stream, loaded);
        EXPECT_FALSE(in.stream.good());
        // A failed read leaves no half-filled categories behind.
        EXPECT_TRUE(loaded.categories().empty());
    }
}

TEST_F(InventoryStream, AnEmptyItemReferenceFilesNothing) {
    MemoryOut out;
    out.stream.write_int32(0);
    out.stream.write_int32(1);
    out.stream.write_string("fruit");
    out.stream.write_int32(0);
    out.stream.write_int32(1);
    out.stream.write_string("apple");
    out.stream.write_int32(1);
    // The list announces one item but its pointer is null. The stream stays good and the category
    // exists, with a total of 0.
    tarvo::io::write_shared(out.stream, InventoryItemPtr());
    MemoryIn in(out.bytes());
    InventoryManager loaded(&game);
    read_inventory(in.stream, loaded);
    ASSERT_TRUE(in.stream.good());
    EXPECT_EQ(loaded.find_category("fruit")->total_count(), 0);
}
