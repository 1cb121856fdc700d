/*
 * Drives the water storage's shop entry through the panel's order of calls: it is listed, stepped
 * with update(), pointed at and clicked. The entry sells two things, the next barrel through the
 * buy dialog and water through a control of its own. The pointer, the balloon buttons, the farm,
 * the player and the water level decide which one opens. After a change of money, water or barrels
 * the tests step the entry; after a change in who may buy water they list it anew.
 */
#include "verdel/items/water_storage_shop_item.h"

#include <gtest/gtest.h>

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "verdel/controls/buy_water_control.h"
#include "verdel/controls/controls_holder.h"
#include "verdel/controls/text_spot_prop.h"
#include "verdel/farm/change_capacity_object.h"
#include "verdel/items/shop_entry_fixture.h"
#include "verdel/items/water.h"
#include "verdel/model/difficulty_table.h"
#include "verdel/progress/skills.h"
#include "verdel/support/fixture_document.h"

namespace tarvo::verdel {
namespace {

using Opened = ScriptedShopPanel::Opened;

// "glade" of the fixture: barrel_1 (3 x 6 at 5; 300, holds 4) is installed,
// barrel_2 (3 x 6 at 25; 300, holds 6) costs 40.
struct WaterStorageShopItemTest : ShopEntryFixture {
    static constexpr const char* barrel_looks = "water_storage/buy_barrel";
    static constexpr const char* water_looks = "water_storage/buy_water";

    WaterStorageShopItemTest() {
        set_backgrounds("glade", barrel_looks);
        set_backgrounds("glade", water_looks);
        // The barrel's balloon is placed relative to its barrel, the water's at a fixed position.
        InMemoryPropertyManagers::set(managers.language(), balloon("glade", barrel_looks), "offset", "2; -30");
        InMemoryPropertyManagers::set(managers.language(), balloon("glade", water_looks), "position", "600; 10");
        enter();
    }
    Farm& farm() { return *game.current_farm(); }
    void set_water(int count) {
        InventoryManager& inventory = game.inventory_for(Water());
        inventory.remove_items(Water(), inventory.item_count(Water()));
        // Purged before filling, since a spent unit counts until then and would make the total too
        // high.
        game.remove_spent_items();
        for (int i = 0; i < count; ++i)
            game.add_item(std::make_shared<Water>());
    }
    // A player who has been told about buying water.
    void allow_water() { player->add_shown_hint("can_buy_water"); }
    std::shared_ptr<WaterStorageShopItem> listed() {
        // load() drops the earlier entries and takes a new clone, so a second call sees changed
        // settings. The panel stays on the farm of its first use; a test that enters another
        // location goes through entry() instead.
        panel().load(game, game.shop_items(), {"water_storage"});
        EXPECT_EQ(panel().entries.size(), 1u) << "always offered";
        return std::dynamic_pointer_cast<WaterStorageShopItem>(panel().entries.at(0));
    }
};

TEST_F(WaterStorageShopItemTest, TheNextBarrelIsPricedBySkillAndDifficulty) {
    // Second case: 251 x (1 - 0.5) x 1.5 = 188.25, which gives 188.
    struct Case {
        const char* location;
        int level_price;
        float skill_down;
        const char* difficulty_factor;
        int price;
    } cases[] = {{"barn_250", 250, 0, "1.0", 250}, {"barn_251", 251, 0.5f, "1.5", 188}};
    for (const Case& c : cases) {
        write_raw(std::string("xml/locations/") + c.location + ".xml",
                  std::string(R"(<farm><water_storage>
  <level object="barrel_1" position="5; 300" progress_height="6" capacity="4" price="0"/>
  <level object="barrel_2" position="25; 300" progress_height="6" capacity="6" price=")") +
                      std::to_string(c.level_price) + R"("/>
</water_storage></farm>)");
        enter(c.location);
        game.skills() = Skills(fixture_document(
            R"(<character><skills/><skill_limits buy_goods="0.6"/></character>)"));
        game.skills().raise("buy_goods", c.skill_down);
        managers.set_common("root/difficult/dif_1_hardcore", "buy_price", c.difficulty_factor);
        DifficultyTable table;
        table.set_difficulty(1);
        // The table lives for one pass only, while the pointer set here outlasts it, so it is
        // taken back before the pass ends. A failed EXPECT does not return early and skip that.
        set_difficulty_table(&table);
        EXPECT_EQ(entry<WaterStorageShopItem>("water_storage")->price(), c.price) << c.location;
        set_difficulty_table(nullptr);
    }
}

TEST_F(WaterStorageShopItemTest, WithoutTheMarkNothingIsForSaleButTheBarrelsStillSellWater) {
    allow_water();
    // One unit in a barrel of 4 leaves room for three more, so the barrel still answers to the
    // pointer.
    set_water(1);
    auto item = listed();
    EXPECT_EQ(item->next_picture(), nullptr);
    EXPECT_EQ(item->picture(), nullptr);
    EXPECT_FALSE(item->next_balloon());
    EXPECT_FALSE(hint_queued("shop_glade", "barrel"));
    ASSERT_EQ(item->installed_pictures().size(), 1u);

    item->on_pointer_move({6, 301});
    EXPECT_TRUE(item->hit_test({6, 301}));
    EXPECT_EQ(item->cursor_kind(), 7);
    // nothing_to_buy() has to be false here although there is no next barrel: the panel asks it
    // before click_control() and would otherwise open nothing.
    panel().show_item_popup(*item, {6, 301});
    EXPECT_EQ(panel().opened.back(), Opened::own_control);
    EXPECT_TRUE(std::dynamic_pointer_cast<BuyWaterControl>(item->click_control())) << "the water seller";
}

TEST_F(WaterStorageShopItemTest, TheNextBarrelIsOfferedFadedBesideItsBalloon) {
    game.set_mark("shop_barrel");
    game.set_money(40);
    auto item = listed();
    EXPECT_TRUE(hint_queued("shop_glade", "barrel"));
    ASSERT_TRUE(item->next_picture());
    EXPECT_EQ(item->next_picture()->position(), math::Point2<int>(25, 300));
    EXPECT_EQ(item->price(), 40);
    EXPECT_EQ(item->title(), L"Barrel");
    EXPECT_EQ(item->description(), L"A bigger barrel.");
    ASSERT_TRUE(item->picture());
    EXPECT_EQ(item->picture()->GetWidth(), 3);

    ASSERT_TRUE(item->next_balloon() && item->next_price_text());
    EXPECT_TRUE(item->next_balloon()->is_visible());
    EXPECT_EQ(item->next_balloon()->position(), math::Point2<int>(27, 270)) << "the barrel's corner + offset";
    EXPECT_EQ(item->next_price_text()->spot().text(), L"40 coins");
    EXPECT_EQ(item->next_balloon()->background(), ResourceManager::instance()->image("shop", "yes.png"))
        << "money equal to the price affords it";
    // One coin short of the price; the step makes the balloon change its background.
    game.set_money(39);
    item->update(0.01f);
    EXPECT_EQ(item->next_balloon()->background(), ResourceManager::instance()->image("shop", "no.png"));

    // At rest the empty barrel is drawn at half alpha; lit it is whole and full.
    Kavo::MemoryImage canvas;
    canvas.Create(40, 310);
    // Alpha is the top byte of a pixel. Each sample starts on a cleared canvas, so earlier
    // drawings do not add to it.
    const auto alpha_at = [&](int x, int y) {
        canvas.Clear();
        Kavo::Graphics g(&canvas);
        item->draw(g);
        return int(canvas.GetBits()[y * 40 + x] >> 24);
    };
    EXPECT_EQ(alpha_at(26, 301), 128);
    item->on_pointer_move({26, 301});
    EXPECT_TRUE(item->is_over_next());
    // Lighting up takes 0.1 s: after 0.05 s the highlight is half way from 0.5 to 1, and the fill
    // half way from 0 to 1.
    EXPECT_TRUE(item->update(0.05f));
    EXPECT_FLOAT_EQ(item->highlight(), 0.75f);
    EXPECT_FLOAT_EQ(item->next_picture()->fill(), 0.5f);
    item->update(0.05f);
    EXPECT_FLOAT_EQ(item->next_picture()->fill(), 1.0f);
    EXPECT_EQ(alpha_at(26, 301), 255);
    item->deselect();
    EXPECT_FALSE(item->is_over_next());
    // Fading takes 0.5 s, so 0.25 s brings the highlight from 1 back to 0.75, while is_over_next()
    // changes at once.
    item->update(0.25f);
    EXPECT_FLOAT_EQ(item->highlight(), 0.75f) << "half way back in half the time";
}

// Buying the last barrel leaves nothing for sale: no balloon, no picture of a
// barrel beyond the last, and no second purchase.
TEST_F(WaterStorageShopItemTest, AfterTheLastBarrelNothingMoreIsSold) {
    game.set_mark("shop_barrel");
    game.set_money(100);
    auto item = listed();
    // Kept now, since the price turns to 0 once the last barrel is bought.
    const int price = item->price();
    panel().show_item_popup(*item, {26, 301});
    EXPECT_EQ(panel().opened.back(), Opened::buy_dialog);
    item->perform();
    EXPECT_EQ(game.money(), 100 - price);
    EXPECT_EQ(played("data/sounds/bochka_buy"), 1);
    EXPECT_EQ(farm().water_storage().installed_levels(), 2);
    EXPECT_TRUE(item->next_picture()) << "the entry refreshes at the next step";

    item->update(0.01f);
    EXPECT_EQ(item->next_picture(), nullptr);
    EXPECT_EQ(item->installed_pictures().size(), 2u);
    EXPECT_FALSE(item->next_balloon()->is_visible());
    EXPECT_EQ(item->picture(), nullptr);
    EXPECT_EQ(item->price(), 0);

    // 60 coins are left, so it is the lack of a barrel and not of money that stops this purchase;
    // neither payment nor sound may happen again.
    item->perform();
    EXPECT_EQ(game.money(), 100 - price);
    EXPECT_EQ(played("data/sounds/bochka_buy"), 1);
    // With both barrels empty, only the missing permission keeps the seller shut, and without a
    // next barrel there is no picture for a buy dialog either.
    set_water(0);
    item->on_pointer_move({26, 301}); // the bought barrel, empty, while water is not allowed
    panel().show_item_popup(*item, {26, 301});
    EXPECT_EQ(panel().opened.back(), Opened::nothing) << "no buy dialog for a barrel beyond the last";
}

TEST_F(WaterStorageShopItemTest, OnlyABarrelThatCanTakeWaterIsUnderThePointer) {
    allow_water();
    farm().water_storage().upgrade(); // both barrels: 4 + 6
    auto item = listed();
    struct Case {
        int water;
        bool first, second;
    } cases[] = {{0, true, true}, {5, false, true}, {10, false, false}}; // the lower barrel fills first
    // With 5 units, 4 fill the first barrel and 1 goes into the second, which has room for 5 more.
    // At 10 both are full and the pointer finds neither.
    for (const Case& c : cases) {
        set_water(c.water);
        item->update(0.01f);
        EXPECT_EQ(item->hit_test({6, 301}), c.first) << c.water;
        EXPECT_EQ(item->hit_test({26, 301}), c.second) << c.water;
        item->on_pointer_move({6, 301});
        EXPECT_EQ(item->cursor_kind(), c.first ? 7 : 1) << c.water;
    }
}

TEST_F(WaterStorageShopItemTest, WaterIsSoldOnlyWhereTheFarmAndThePlayerAllowIt) {
    game.set_mark("shop_barrel");
    farm().set_buy_water_enabled(false);
    allow_water();
    auto item = listed();
    EXPECT_FALSE(item->water_balloon().holder) << "the farm sells no water";
    item->on_pointer_move({6, 301});
    EXPECT_EQ(item->cursor_kind(), 1);
    // The spot that opens the seller when water is sold now falls through to the picture of the
    // next barrel, as the entry offers no control of its own.
    panel().show_item_popup(*item, {6, 301});
    EXPECT_EQ(panel().opened.back(), Opened::buy_dialog) << "the next barrel instead";

    farm().set_buy_water_enabled(true);
    player->forget_hint("can_buy_water");
    // Listed anew, so the entry and its balloons are built under the changed conditions.
    item = listed();
    EXPECT_FALSE(item->water_allowed()) << "the player has not been told yet";
    EXPECT_FALSE(item->water_balloon().holder);

    game.tutorials().set_enabled(false);
    game.set_money(7); // one pail
    // With tutorials off, listing itself marks the hint as shown for the player, and so allows the
    // water.
    item = listed();
    EXPECT_TRUE(player->has_shown_hint("can_buy_water")) << "without tutorials nobody will tell";
    ASSERT_TRUE(item->water_balloon().holder);
    EXPECT_EQ(item->water_balloon().holder->position(), math::Point2<int>(600, 10));
    EXPECT_EQ(item->water_balloon().holder->dimensions(), math::Dimensions2<int>(30, 20));
    EXPECT_EQ(item->water_balloon().button->label(), L"Water");
    game.set_money(6);
    item->update(0.01f);
    EXPECT_EQ(item->water_balloon().holder->background(), ResourceManager::instance()->image("shop", "no.png"));
}

// The sign looks dear exactly when the seller would refuse a unit: glade's water costs 7, while the
// price of water items was last set by another farm's seller at 5.
TEST_F(WaterStorageShopItemTest, TheWaterSignLooksDearOnlyWhenTheSellerRefuses) {
    allow_water();
    for (const auto& [money, look] : {std::pair{6, "no.png"}, std::pair{7, "yes.png"}}) {
        // Each pass starts from the field's price of 5. With 6 coins that price could be paid but
        // the glade's 7 could not, so the sign must not go by the item's price.
        set_water_price("field");
        game.set_money(money);
        auto item = listed();
        ASSERT_TRUE(item->water_balloon().holder);
        EXPECT_EQ(item->water_balloon().holder->background(), ResourceManager::instance()->image("shop", look))
            << money << " coins";
        EXPECT_EQ(water_unit_price(game), 7) << "what the seller charges here";
    }
}

TEST_F(WaterStorageShopItemTest, TheButtonsChooseBetweenTheSellerAndTheBuyDialog) {
    game.set_mark("shop_barrel");
    allow_water();
    auto item = listed();
    item->on_pointer_move({6, 301}); // over the installed barrel
    // The barrel's button wins over the pointer: a plain click at this spot leads to the seller.
    press(*item->next_button());
    EXPECT_EQ(panel().opened.back(), Opened::buy_dialog);
    // A press reaches the panel through the handlers that build_buttons() set up during load(),
    // and the result is the new last element.
    press(*item->water_balloon().button);
    EXPECT_EQ(panel().opened.back(), Opened::own_control);
    item->on_pointer_move({26, 301}); // over the next barrel
    panel().show_item_popup(*item, {26, 301});
    EXPECT_EQ(panel().opened.back(), Opened::buy_dialog);
    EXPECT_EQ(item->cursor_kind(), 7);
}

TEST_F(WaterStorageShopItemTest, TheWaterBalloonHidesWhileTheBarrelsAreFull) {
    allow_water();
    auto item = listed();
    ASSERT_TRUE(item->water_balloon().holder);
    EXPECT_TRUE(item->water_balloon().holder->is_visible());
    set_water(4);
    item->update(0.01f);
    EXPECT_FALSE(item->water_balloon().holder->is_visible());
    EXPECT_FLOAT_EQ(item->installed_pictures()[0]->fill(), 1.0f);
    set_water(3);
    item->update(0.01f);
    EXPECT_TRUE(item->water_balloon().holder->is_visible());

    set_water(4);
    // No update() comes in between: without this call the balloon would still show the state of 3
    // units.
    item->water_bought(); // the seller tells of each purchase at once
    EXPECT_FALSE(item->water_balloon().holder->is_visible());
}

} // namespace
} // namespace tarvo::verdel
