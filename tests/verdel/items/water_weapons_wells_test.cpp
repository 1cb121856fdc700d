/*
 * Checks water, products, weapons and wells as the game uses them: their values from the items
 * document, their limits against the farm's storages, their filing in an inventory and their
 * binary records. Some state outlives a test, as the parsed document, the current water price and
 * the weapon data already read belong to the process. A test that edits the document therefore
 * puts it back, and the one about the first water price runs in a process of its own.
 */
#include <gtest/gtest.h>

#include "tarvo/exception.h"
#include "tarvo/stream_bytes.h"
#include "verdel/items/bonus.h"
#include "verdel/items/product.h"
#include "verdel/items/water.h"
#include "verdel/items/weapon.h"
#include "verdel/items/well_item.h"
#include "verdel/model/game_documents.h"
#include "verdel/support/farm_items_fixture.h"

using namespace tarvo::verdel;
using tarvo::test::Bytes;
using tarvo::test::MemoryIn;
using tarvo::test::MemoryOut;

namespace {

using WaterWeaponsWells = FarmItemsFixture;

// The items document as the process keeps it, for a test that edits it and puts it back.
tarvo::vexlo::xml::Node& cached_items_node(const std::string& path) {
    // The path must name an existing node. The reference leads into the shared document, so an
    // edit stays for later lookups until it is undone.
    return *tarvo::vexlo::xml::find_node(items_xml(), path);
}

// Installs barrels of the given capacity on the farm.
// In place of the glade's barrels.
void give_barrels(Farm& farm, int capacity) {
    // Cleared first, so the farm's whole capacity is the given number; add_level() only lists the
    // barrel, and upgrade() installs it.
    farm.water_storage().clear();
    farm.water_storage().add_level("barrel_1", {0, 0}, 6, capacity, 0);
    farm.water_storage().upgrade();
}

} // namespace

// Asked in a fresh process, where no location was set yet (a new game sets some: no fixture).
TEST(WaterPrice, WaterCostsFourBeforeAnyLocation) {
    // The threadsafe style starts the test program anew for the child instead of only forking this
    // process, where earlier tests may have set a price. The exit code carries the comparison
    // back: 0 for a price of 4.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(Water().buy_price() == 4 ? 0 : 1), testing::ExitedWithCode(0), "");
}

TEST_F(WaterWeaponsWells, WaterPriceByLocation) {
    const struct {
        const char* location;
        int price;
    } cases[] = {{"glade", 7}, {"field", 5}, {"forest", 5}};
    for (const auto& c : cases) {
        EXPECT_EQ(read_water_price(c.location), c.price) << c.location;
        // Setting the location makes its price the one a plain Water() answers with.
        game.set_location(c.location);
        EXPECT_EQ(Water().buy_price(), c.price) << c.location;
    }
    // Goes by the location it is given: 7, although the loop left the forest's 5 as the current
    // price.
    EXPECT_EQ(Water::construct_from_config("glade")->buy_price(), 7);
    EXPECT_EQ(Water().sell_price(), 0);

    // Without the node every location's water costs 0.
    auto& items = cached_items_node("items");
    const auto water = std::find_if(items.children.begin(), items.children.end(),
                                    [](const auto& node) { return node->name == "water"; });
    ASSERT_NE(water, items.children.end());
    // Copied before erase() destroys the node. The checks in between are EXPECTs, which go on
    // after a failure, so the copy is still put back.
    const auto kept = *water;
    items.children.erase(water);
    EXPECT_EQ(read_water_price("glade"), 0);
    EXPECT_EQ(read_water_price("field"), 0);
    items.children.push_back(kept);
}

TEST_F(WaterWeaponsWells, WaterIsAtLimitAtTheBarrelsCapacity) {
    EXPECT_TRUE(Water().is_at_limit(game)); // no farm
    Farm& farm = enter();
    give_barrels(farm, 2);
    EXPECT_FALSE(Water().is_at_limit(game));
    game.add_item(std::make_shared<Water>());
    auto spent = std::make_shared<Water>();
    game.add_item(spent);
    spent->mark_spent(); // counted until the purge
    // One live and one spent unit make 2 of 2.
    EXPECT_TRUE(Water().is_at_limit(game));
    EXPECT_EQ(find_water_item(farm.inventory()), farm.inventory().find_category("water")->items_by_name().at("water").front());
}

TEST_F(WaterWeaponsWells, FindWaterGivesTheFirstEvenWhenSpent) {
    Farm& farm = enter();
    EXPECT_EQ(find_water_item(farm.inventory()), nullptr);
    farm.inventory().add_category("water");
    // A category without items must give null just as a missing category does.
    EXPECT_EQ(find_water_item(farm.inventory()), nullptr);
    auto water = std::make_shared<Water>();
    farm.inventory().add_item(water);
    water->mark_spent();
    EXPECT_EQ(find_water_item(farm.inventory()), water);
}

TEST_F(WaterWeaponsWells, AddWaterBonusFillsWhileThereIsRoom) {
    Farm& farm = enter();
    give_barrels(farm, 3);
    game.bonus_table() = make_bonus_table();
    game.add_item(std::make_shared<Water>());
    // Starting from 1 of 3, each bonus adds one unit until the third, which finds the barrel full
    // and adds nothing.
    for (int expected : {2, 3, 3}) {
        apply_bonuses(game, {"add_water"});
        EXPECT_EQ(farm.inventory().item_count(Water()), expected);
    }
    EXPECT_FLOAT_EQ(farm.water_storage().fill(), 1.0f);
}

TEST_F(WaterWeaponsWells, ProductsAreAtLimitAtTheBoxesCapacity) {
    // The farm files products and has the glade's first box of 10.
    Farm& farm = enter();
    ASSERT_EQ(farm.product_capacity(), 10);
    auto product = std::make_shared<Product>();
    product->set_name("apple");
    // 9 of 10 leaves room; the tenth apple, added after the check, reaches the limit.
    for (int i = 0; i < 9; ++i)
        game.add_item(product->clone());
    EXPECT_FALSE(product->is_at_limit(game));
    game.add_item(product->clone());
    EXPECT_TRUE(product->is_at_limit(game));
}

TEST_F(WaterWeaponsWells, WeaponsTakeTheirValuesOrTheDefaults) {
    const struct {
        const char* name;
        const char* cursor;
        float attack;
        int price;
    } cases[] = {{"rake", "rake_cursor", 2.5f, 30}, {"stick", "attack", 1.0f, 5}, {"hoe", "attack", 3.0f, 0}};
    for (const auto& c : cases) {
        Weapon weapon;
        weapon.load_config(c.name);
        EXPECT_EQ(weapon.name(), c.name);
        EXPECT_EQ(weapon.cursor_name(), c.cursor) << c.name;
        EXPECT_FLOAT_EQ(weapon.attack(), c.attack) << c.name;
        EXPECT_EQ(weapon.buy_price(), c.price) << c.name;
        EXPECT_EQ(weapon.sell_price(), c.price) << c.name;
    }
    EXPECT_EQ(Weapon().cursor_name(), "attack");
    EXPECT_FLOAT_EQ(Weapon().attack(), 1.0f);
}

TEST_F(WaterWeaponsWells, AWeaponIsReadOncePerProcess) {
    Weapon first;
    first.load_config("stick");
    auto& stick = cached_items_node("weapons/stick");
    const auto kept = stick.attributes;
    // Erased first, because insert() would leave an existing element as it is. The new price of 99
    // must not show up: the stick's values were kept when it was loaded before the edit.
    stick.attributes.erase(tarvo::vexlo::xml::Attribute("price"));
    stick.attributes.insert({"price", L"99"});
    Weapon second;
    second.load_config("stick");
    stick.attributes = kept;
    EXPECT_EQ(second.buy_price(), 5);
}

TEST_F(WaterWeaponsWells, MissingNodesThrowTheLibraryException) {
    const auto message_of = [](auto&& load) -> std::string {
        try {
            load();
        } catch (const tarvo::Exception& e) {
            // Returned as a string, since the text behind what() goes away with the exception.
            return e.what();
        }
        return "no exception";
    };
    EXPECT_EQ(message_of([] { Weapon().load_config("sword"); }), "Can't find product: sword");
    EXPECT_EQ(message_of([] { WellItem().load_config("well_9"); }), "Can't find WellItem: well_9");
}

TEST_F(WaterWeaponsWells, AFiledWeaponBecomesTheCurrentOne) {
    auto rake = std::make_shared<Weapon>();
    rake->load_config("rake");
    game.add_item(rake);
    // The game files this very object and not a copy, so the raw pointers can be compared.
    EXPECT_EQ(game.weapon(), rake.get());
    auto stick = std::static_pointer_cast<Weapon>(rake->clone());
    // The clone is a rake until this load gives it another name, and with it another place in the
    // inventory.
    stick->load_config("stick");
    game.add_item(stick);
    EXPECT_EQ(game.weapon(), stick.get());
    // The slot is kept within a name: a second rake replaces the first.
    game.add_item(rake->clone());
    const auto& weapons = game.inventory().find_category("weapon")->items_by_name();
    EXPECT_EQ(weapons.at("rake").size(), 1u);
    EXPECT_EQ(weapons.at("stick").size(), 1u);
}

TEST_F(WaterWeaponsWells, WellsLoadAndReplaceOneOfTheirName) {
    WellItem well;
    well.load_config("well_1");
    EXPECT_EQ(well.pail(), "pail_1");
    EXPECT_EQ(well.pail_height(), 40);
    EXPECT_EQ(well.delay(), 5);
    EXPECT_EQ(well.fill_time(), 20);
    EXPECT_EQ(well.water_capacity(), 8);
    EXPECT_EQ(well.buy_price(), 100);
    EXPECT_EQ(well.sell_price(), 0);
    WellItem plain;
    plain.load_config("well_2");
    EXPECT_EQ(plain.pail(), "");
    EXPECT_EQ(plain.delay(), 10);
    EXPECT_EQ(plain.fill_time(), 10);

    Farm& farm = enter();
    game.add_item(well.clone());
    game.add_item(well.clone());
    game.add_item(plain.clone());
    const auto& wells = farm.inventory().find_category("add_water_per_day")->items_by_name();
    EXPECT_EQ(wells.at("well_1").size(), 1u);
    EXPECT_EQ(wells.at("well_2").size(), 1u);
}

TEST_F(WaterWeaponsWells, ItemRecordsRoundTrip) {
    Weapon rake;
    rake.load_config("rake");
    MemoryOut out;
    rake.write(out.stream);
    // The leading version 1 tells a reader that a cursor closes the record.
    EXPECT_EQ(out.bytes(), Bytes().i32(1).i32(0).u8(0).str("rake").f32(2.5f).i32(30).str("rake_cursor").data);
    // Version 0 has no cursor: "attack" stays.
    MemoryIn old_record(Bytes().i32(0).i32(0).u8(1).str("rake").f32(2.0f).i32(3).data);
    Weapon old_rake;
    old_rake.read(old_record.stream);
    EXPECT_EQ(old_rake.cursor_name(), "attack");
    EXPECT_FLOAT_EQ(old_rake.attack(), 2.0f);
    EXPECT_TRUE(old_rake.is_spent());

    WellItem well;
    well.load_config("well_1");
    MemoryOut well_out;
    well.write(well_out.stream);
    // After the two names come pail height, price, delay, fill time and capacity. All five are
    // plain integers, so the same swap in write() and read() would go unseen without this
    // comparison of bytes.
    EXPECT_EQ(well_out.bytes(),
              Bytes().i32(0).i32(0).u8(0).str("well_1").str("pail_1").i32(40).i32(100).i32(5).i32(20).i32(8).data);
    MemoryIn well_in(well_out.bytes());
    WellItem read;
    read.read(well_in.stream);
    EXPECT_EQ(read.pail(), "pail_1");
    EXPECT_EQ(read.water_capacity(), 8);
}

TEST_F(WaterWeaponsWells, RedSilhouetteKeepsTheAlpha) {
    Kavo::MemoryImage image;
    const uint32_t bits[] = {0x00000000u, 0xFF0000FFu, 0x80123456u};
    image.SetBits(bits, 3, 1);
    const auto red = make_red_silhouette(image);
    ASSERT_EQ(red->GetWidth(), 3);
    const uint32_t* out = red->GetBits();
    // Only the alpha of the clear pixel is checked, as its colour does not show.
    EXPECT_EQ(out[0] >> 24, 0u);
    EXPECT_EQ(out[1], 0xFFFF0000u);
    // 0x80123456 keeps its alpha of 0x80, and the colour 123456 becomes full red, FF0000.
    EXPECT_EQ(out[2], 0x80FF0000u);
}
