/*
 * Checks the shop entry that sells wells, from its listing in the panel through the purchase and
 * the hover animation to locations that cannot offer one. The fixture writes a skin and a farm
 * with two well levels, enters that farm and clears the marks of the later wells. A test then sets
 * marks and money, and listed() reloads the panel to give the entry for that state. perform()
 * buys, while update() carries out what is left for the next step: the change to the next level,
 * the fading and the filling of the pail.
 */
#include "verdel/items/well_shop_item.h"

#include <gtest/gtest.h>

#include "kavo/graphics/memory_image.h"
#include "verdel/controls/controls_holder.h"
#include "verdel/farm/change_capacity_object.h"
#include "verdel/items/shop_entry_fixture.h"
#include "verdel/items/well_item.h"

namespace tarvo::verdel {
namespace {

using Opened = ScriptedShopPanel::Opened;

// The well of level 1 stands at (100, 100) - (5, 20) and that of level 2 at
// (100, 100) - (5, 30); their pails are drawn at the skin's places.
constexpr const char* well_farm = R"(<farm>
  <dynamic_obstacle name="well_1" position="100; 100" dimensions="20; 10" image_offset="-5; -20"/>
  <dynamic_obstacle name="well_2" position="100; 100" dimensions="20; 10" image_offset="-5; -30"/>
  <well_object well="well_1" pail="pail_1" well_2="well_2" pail_2="pail_2"/>
</farm>)";

// With the sizes in well_pictures(), pail 1 covers x 110 to 117 and so overlaps well 1, whose last
// column is 114. Pail 2 starts at 130, clear of well 2, which ends at 118. The hit and picture
// size checks depend on that overlap.
constexpr const char* well_skin = R"(<root><game_screen><well_ctrl>
  <pail_1 position="110, 105"/>
  <pail_2 position="130, 105"/>
</well_ctrl></game_screen></root>)";

std::map<std::string, std::pair<int, int>> well_pictures() {
    return {{"root/obstacles/well_1", {20, 30}}, {"root/obstacles/well_2", {24, 40}},
            {"root/pail_1/pail", {8, 6}},        {"root/pail_1/water", {8, 6}},
            {"root/pail_1/mask", {8, 6}},        {"root/pail_2/pail", {10, 8}},
            {"root/pail_2/water", {10, 8}},      {"root/pail_2/mask", {10, 8}}};
}

struct WellShopItemTest : ShopEntryFixture {
    WellShopItemTest() : ShopEntryFixture(well_pictures()) {
        // Order matters here: the skin file has to be there before create_skin(), and the location
        // file before enter() makes it the current farm that farm() dereferences.
        write_raw("skin.xml", well_skin);
        tarvo::vexlo::create_skin();
        write_raw("xml/locations/well_farm.xml", well_farm);
        set_backgrounds("well_farm", "well");
        enter("well_farm");
        // A new game holds the marks of the later wells: each test sets its own.
        for (const char* mark : {"shop_well_1", "shop_well_2", "shop_well_3"})
            game.remove_mark(mark);
    }
    Farm& farm() { return *game.current_farm(); }
    // The entries the panel lists for "well": none or one.
    std::shared_ptr<WellShopItem> listed() {
        // Each call reloads the panel, so a changed mark or farm setting shows only in a new
        // listed() call. An entry from an earlier call stays usable through its shared pointer.
        // Null means an empty list or an entry of another type.
        panel().load(game, game.shop_items(), {"well"});
        return panel().entries.empty() ? nullptr : std::dynamic_pointer_cast<WellShopItem>(panel().entries[0]);
    }
    int wells_filed() {
        // A probe item configured as "well_1" serves twice: it selects the inventory that wells go
        // to, and it is the key whose count is read there.
        WellItem well;
        well.load_config("well_1");
        return game.inventory_for(well).item_count(well);
    }
};

TEST_F(WellShopItemTest, TheFirstWellIsOfferedWithTheMarkWhereTheFarmTakesOne) {
    EXPECT_FALSE(listed()) << "without \"shop_well\"";
    game.set_mark("shop_well");
    auto item = listed();
    ASSERT_TRUE(item);
    EXPECT_TRUE(hint_queued("shop_well_farm", "well"));
    EXPECT_EQ(item->well_name(), "well_1");
    EXPECT_EQ(item->pail_name(), "pail_1");
    EXPECT_EQ(item->price(), 100);
    EXPECT_EQ(item->title(), L"Well");
    EXPECT_EQ(item->description(), L"A well.");
    EXPECT_EQ(item->well_position(), math::Point2<int>(95, 80));
    EXPECT_EQ(item->pail_position(), math::Point2<int>(110, 105));
    EXPECT_EQ(item->cursor_kind(), 7);
    EXPECT_FLOAT_EQ(item->highlight(), 0.5f);
    ASSERT_TRUE(item->balloon());
    EXPECT_EQ(item->button()->label(), L"First well");
    ASSERT_TRUE(item->picture());
    // The well spans x 95 to 114 and y 80 to 109, the pail x 110 to 117 and y 105 to 110. The
    // rectangle around both runs from (95, 80) to (117, 110), which gives 23 x 31.
    EXPECT_EQ(item->picture()->GetWidth(), 23) << "the well and the pail reaching past it";
    EXPECT_EQ(item->picture()->GetHeight(), 31);

    farm().set_buy_well_enabled(false);
    EXPECT_FALSE(listed()) << "the farm takes no well";
}

TEST_F(WellShopItemTest, AWellIsBoughtOnlyWithItsPrice) {
    game.set_mark("shop_well");
    // One coin short of the price of 100: the refused purchase must leave money, sound and
    // inventory untouched. The same entry then succeeds with exactly 100, so the price is an
    // inclusive limit and a refusal does not spoil the entry.
    game.set_money(99);
    auto item = listed();
    ASSERT_TRUE(item);
    item->perform();
    EXPECT_EQ(game.money(), 99);
    EXPECT_EQ(played("data/sounds/well_buy"), 0);
    EXPECT_EQ(wells_filed(), 0);

    game.set_money(100);
    item->perform();
    EXPECT_EQ(game.money(), 0);
    EXPECT_EQ(played("data/sounds/well_buy"), 1);
    EXPECT_EQ(wells_filed(), 1);
    EXPECT_EQ(farm().well_level(), 1);
    EXPECT_TRUE(item->is_sold_out()) << "no mark for the second well";
    EXPECT_FALSE(item->balloon()->is_visible());
    EXPECT_EQ(item->cursor_kind(), 1);
    EXPECT_FLOAT_EQ(item->highlight(), 1.0f) << "the bought well stands opaque";
    panel().show_item_popup(*item, {100, 90});
    EXPECT_EQ(panel().opened.back(), Opened::nothing);
    item->perform();
    EXPECT_EQ(played("data/sounds/well_buy"), 1);

    // Next visit: level 1 has no "well_1" attribute, the first well stands in, sold.
    item = listed();
    ASSERT_TRUE(item) << "listed as sold out";
    EXPECT_EQ(item->well_name(), "well_1");
    EXPECT_TRUE(item->is_sold_out());
    EXPECT_FALSE(item->balloon());
}

TEST_F(WellShopItemTest, AfterAPurchaseTheNextLevelIsOfferedAtTheNextStep) {
    game.set_mark("shop_well");
    game.set_mark("shop_well_2");
    game.set_money(1000);
    auto item = listed();
    ASSERT_TRUE(item);
    // Well 1 begins at y 80, so y 75 misses it. Well 2 is 40 high and begins at y 70, with columns
    // 95 to 118, so the same point lies inside it once the entry has changed level.
    EXPECT_FALSE(item->hit_test({117, 75})) << "above the first well";
    item->perform();
    // With the mark for the second well set, the entry stays on sale, but it keeps the first
    // well's name and data until update() runs. Code that reads the entry right after perform()
    // still sees the old level.
    EXPECT_FALSE(item->is_sold_out());
    EXPECT_EQ(item->well_name(), "well_1") << "until the next step";
    item->update(0.01f);
    EXPECT_EQ(item->well_name(), "well_2");
    EXPECT_EQ(item->pail_name(), "pail_2");
    EXPECT_EQ(item->price(), 150);
    EXPECT_EQ(item->title(), L"Big well");
    EXPECT_EQ(item->well_position(), math::Point2<int>(95, 70));
    EXPECT_FLOAT_EQ(item->highlight(), 0.5f);
    EXPECT_TRUE(item->hit_test({117, 75})) << "the bigger well's own shape";
    ASSERT_TRUE(item->balloon());
    EXPECT_TRUE(item->balloon()->is_visible());
    EXPECT_EQ(item->button()->label(), L"Second well") << "\"root/button/buy_well_2/@label\"";
}

TEST_F(WellShopItemTest, OnlyOpaquePixelsOfTheWellOrElseOfThePailAreHit) {
    game.set_mark("shop_well");
    // A clear column at x 15 of the well (field x 110), which the pail covers from y 105 on.
    Kavo::MemoryImage& well = picture("root/obstacles/well_1");
    // The loop makes one column half transparent over the full height of 30; the factor 20 is the
    // picture's width. Alpha 0x80 is still visible, so this separates a test for full opacity from
    // one for mere visibility.
    for (int y = 0; y < 30; ++y)
        well.GetBits()[y * 20 + 15] = 0x80FFFFFFu;
    well.BitsChanged();
    auto item = listed();
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->hit_test({104, 90}));
    EXPECT_FALSE(item->hit_test({110, 90})) << "a pixel that is not fully opaque";
    EXPECT_TRUE(item->hit_test({110, 106})) << "the pail behind it";
    // The pail's last pixel is (110 + 7, 105 + 5) = (117, 110). The next check, one further in
    // both directions, is outside both pictures.
    EXPECT_TRUE(item->hit_test({117, 110})) << "the pail past the well";
    EXPECT_FALSE(item->hit_test({118, 111}));
}

TEST_F(WellShopItemTest, SelectingLightsTheWellAndFillsThePail) {
    game.set_mark("shop_well");
    auto item = listed();
    ASSERT_TRUE(item);
    // In 0.05 s the highlight climbs from 0.5 to 0.75 and the fill from 0 to 0.5, so both are full
    // after 0.1 s. Going back is slower: 0.25 s undoes half of each, and 0.5 s brings the entry to
    // rest, where update() returns false.
    item->select();
    EXPECT_TRUE(item->update(0.05f));
    EXPECT_FLOAT_EQ(item->highlight(), 0.75f);
    EXPECT_FLOAT_EQ(item->pail_fill(), 0.5f);
    item->update(0.05f);
    EXPECT_FLOAT_EQ(item->highlight(), 1.0f);
    item->update(0.01f);
    EXPECT_FLOAT_EQ(item->pail_picture()->fill(), 1.0f) << "the pail takes the fill at the next step";
    item->deselect();
    item->update(0.25f);
    EXPECT_FLOAT_EQ(item->highlight(), 0.75f);
    EXPECT_FLOAT_EQ(item->pail_fill(), 0.5f);
    item->update(0.25f);
    EXPECT_FLOAT_EQ(item->pail_fill(), 0.0f);
    EXPECT_FALSE(item->update(0.1f)) << "at rest";
}

// A location that lacks what the well needs offers none, whatever the marks.
TEST_F(WellShopItemTest, ALocationMissingTheWellsDataOffersNone) {
    game.set_mark("shop_well");
    // In turn: no well object at all, a well object that names no well, one that names "well_9",
    // and one whose "well_1" has no obstacle to give it a place.
    const char* broken[] = {
        R"(<farm><dynamic_obstacle name="well_1" position="1; 1" dimensions="2; 2"/></farm>)",
        R"(<farm><dynamic_obstacle name="well_1" position="1; 1" dimensions="2; 2"/><well_object pail="pail_1"/></farm>)",
        R"(<farm><dynamic_obstacle name="well_9" position="1; 1" dimensions="2; 2"/><well_object well="well_9" pail="pail_1"/></farm>)",
        R"(<farm><well_object well="well_1" pail="pail_1"/></farm>)",
    };
    int n = 0;
    for (const char* document : broken) {
        const std::string location = "dry_" + std::to_string(n++);
        write_raw("xml/locations/" + location + ".xml", document);
        enter(location);
        // The entry is fetched directly because listed() would give null for an empty list,
        // leaving nothing to question. Even an unavailable entry has to bear build_buttons() and
        // hit_test().
        auto item = entry<WellShopItem>("well");
        EXPECT_FALSE(item->is_available()) << location;
        EXPECT_FALSE(item->can_buy(game)) << location;
        EXPECT_TRUE(item->nothing_to_buy()) << location;
        item->build_buttons(panel());
        EXPECT_FALSE(item->balloon()) << location;
        EXPECT_FALSE(item->hit_test({1, 1})) << location;
    }
}

} // namespace
} // namespace tarvo::verdel
