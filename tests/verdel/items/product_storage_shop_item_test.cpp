/*
 * Checks the shop entry that sells product storage boxes one level at a time and also opens the
 * selling screen. The entry keeps pictures of the installed boxes and of the next one for sale,
 * and the last pointer position decides which of them is hovered and what a click does. Most tests
 * set the shop mark, load the panel, move the pointer and call update(), since purchases, money
 * and new products reach the pictures and balloons at an update. The last fixture runs the game's
 * real screens to see the selling screen arrive on top.
 */
#include "verdel/items/product_storage_shop_item.h"

#include <gtest/gtest.h>

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "verdel/controls/controls_holder.h"
#include "verdel/controls/text_spot_prop.h"
#include "verdel/farm/change_capacity_object.h"
#include "verdel/items/product.h"
#include "verdel/items/shop_entry_fixture.h"
#include "verdel/screens/bouquets_screen.h"
#include "verdel/screens/screen_fixture.h"

namespace tarvo::verdel {
namespace {

using Opened = ScriptedShopPanel::Opened;

// "glade" of the fixture: box_1 (4 x 8 at 10; 20) is installed, box_2 (at
// 30; 20) costs 50 and box_3 (at 50; 20) 90.
struct ProductStorageShopItemTest : ShopEntryFixture {
    static constexpr const char* box_looks = "product_storage/buy_box";
    static constexpr const char* sell_looks = "product_storage/sell_prod";

    ProductStorageShopItemTest() {
        set_backgrounds("glade", box_looks);
        set_backgrounds("glade", sell_looks);
        // The box balloon is placed relative to the box for sale, so it moves along with each
        // purchase, while the sell balloon has a fixed place on the screen.
        InMemoryPropertyManagers::set(managers.language(), balloon("glade", box_looks), "offset", "0; -25");
        InMemoryPropertyManagers::set(managers.language(), balloon("glade", sell_looks), "position", "700; 500");
        enter();
        game.end_day(); // installed boxes take the pointer from the first day on
    }
    Farm& farm() { return *game.current_farm(); }
    std::shared_ptr<ProductStorageShopItem> listed() {
        panel().load(game, game.shop_items(), {"product_storage"});
        // If the list is empty, at(0) below throws, so a missing entry ends the test with an error
        // and not with undefined behaviour.
        EXPECT_EQ(panel().entries.size(), 1u) << "always offered";
        return std::dynamic_pointer_cast<ProductStorageShopItem>(panel().entries.at(0));
    }
    // The alpha drawn at a point of the next box.
    int alpha_at(ProductStorageShopItem& item, int x, int y) {
        // The canvas is cleared first, so the alpha found is what the entry itself drew. The
        // highest eight bits of a pixel hold it. Points must stay within 60 x 30, as the index
        // isn't checked.
        Kavo::MemoryImage canvas;
        canvas.Create(60, 30);
        canvas.Clear();
        Kavo::Graphics g(&canvas);
        item.draw(g);
        return int(canvas.GetBits()[y * 60 + x] >> 24);
    }
};

TEST_F(ProductStorageShopItemTest, WithNoBoxForSaleOnlyInstalledBoxesAreHit) {
    // Two different reasons for having nothing to sell: the mark is missing, or the last box is
    // already installed. The entry must act the same way in both.
    for (const bool last_level : {false, true}) {
        if (last_level) {
            game.set_mark("shop_box");
            // One box is installed from the start, so two upgrades reach the third and last level.
            farm().product_storage().upgrade();
            farm().product_storage().upgrade();
        }
        auto item = listed();
        EXPECT_EQ(item->next_picture(), nullptr) << last_level;
        EXPECT_EQ(item->picture(), nullptr);
        EXPECT_FALSE(item->next_balloon()) << "no box holder";
        EXPECT_EQ(item->hit_test({31, 21}), last_level) << "box_2 is there only when installed";
        EXPECT_TRUE(item->hit_test({10, 20}));
        // box_1 is 4 wide from x = 10, so it covers 10 to 13, and 14 is the first column outside.
        EXPECT_FALSE(item->hit_test({14, 20})) << "right edge excluded";

        item->on_pointer_move({60, 25});
        // True means that the entry has dealt with the click, so the panel has no buy dialog to
        // open.
        EXPECT_TRUE(item->click(panel())) << "nothing to buy away from the boxes";
        item->on_pointer_move({11, 21});
        EXPECT_EQ(item->cursor_kind(), 7);
        EXPECT_TRUE(item->click(panel())) << "over a box: the selling screen";
    }
    EXPECT_FALSE(hint_queued("shop_glade", "box")) << "nothing was offered";
}

TEST_F(ProductStorageShopItemTest, OnDayZeroTheInstalledBoxesAreNotHit) {
    // A game of its own is needed, because the fixture's constructor has already ended a day in
    // the shared one.
    Game fresh("adventure");
    fresh.attach(&session);
    fresh.set_location("glade");
    ProductStorageShopItem item(fresh);
    item.refresh();
    // The picture is there on day zero, so the misses below come from the box not taking the
    // pointer yet, not from an empty list.
    ASSERT_EQ(item.installed_pictures().size(), 1u);
    EXPECT_FALSE(item.hit_test({11, 21}));
    item.on_pointer_move({11, 21});
    EXPECT_EQ(item.hovered_picture(), nullptr);
    EXPECT_EQ(item.cursor_kind(), 1);
}

TEST_F(ProductStorageShopItemTest, TheNextBoxFillsQuicklyUnderThePointerAndEmptiesSlowly) {
    game.set_mark("shop_box");
    auto item = listed();
    EXPECT_TRUE(hint_queued("shop_glade", "box"));
    ASSERT_TRUE(item->next_picture());
    // The resting highlight is 0.75, and 0.75 * 255 = 191.25 is cut to 191.
    EXPECT_EQ(alpha_at(*item, 31, 21), 191) << "at rest";
    EXPECT_FLOAT_EQ(item->next_picture()->fill(), 0.0f);

    item->on_pointer_move({31, 21});
    EXPECT_EQ(item->cursor_kind(), 7);
    EXPECT_TRUE(item->update(0.05f));
    // Half of the 0.1 s rise brings the highlight from 0.75 to 0.875. The fill stretches that
    // upper quarter over 0 to 1: (0.875 - 0.75) / 0.25 = 0.5.
    EXPECT_FLOAT_EQ(item->next_picture()->fill(), 0.5f);
    item->update(0.05f);
    EXPECT_FLOAT_EQ(item->highlight(), 1.0f) << "0.1 s from rest";
    EXPECT_FLOAT_EQ(item->next_picture()->fill(), 1.0f);
    EXPECT_EQ(alpha_at(*item, 31, 21), 255);

    item->on_pointer_move({0, 0});
    item->update(0.25f);
    // The way back covers 0.25 in 0.5 s, so 0.25 s takes off 0.125: 1.0 - 0.125 = 0.875.
    EXPECT_FLOAT_EQ(item->highlight(), 0.875f);
    item->update(0.25f);
    EXPECT_FLOAT_EQ(item->highlight(), 0.75f) << "0.5 s back";
    // The result tells whether the highlight is still moving, so it turns false once the rest
    // value is reached.
    EXPECT_FALSE(item->update(0.1f)) << "at rest";
    EXPECT_EQ(alpha_at(*item, 31, 21), 191);

    // Leaving half lit takes half the time.
    item->on_pointer_move({31, 21});
    item->update(0.05f);
    // deselect() starts the way back without a pointer move. From 0.875 there is 0.125 to go, at
    // 0.5 per second, which takes 0.25 s.
    item->deselect();
    item->update(0.25f);
    EXPECT_FLOAT_EQ(item->highlight(), 0.75f);
}

TEST_F(ProductStorageShopItemTest, BoxesAreBoughtLevelByLevelWithTheBalloonFollowing) {
    game.set_mark("shop_box");
    game.set_money(50);
    auto item = listed();
    ASSERT_TRUE(item->next_balloon());
    // box_2 stands at (30, 20) and the offset is (0, -25), so the balloon lands at (30, -5),
    // partly above the screen.
    EXPECT_EQ(item->next_balloon()->position(), math::Point2<int>(30, -5));
    EXPECT_EQ(item->next_balloon()->background(), ResourceManager::instance()->image("shop", "yes.png"))
        << "money equal to the price affords the box";
    EXPECT_EQ(item->next_button()->label(), L"Crate");
    item->on_pointer_move({31, 21});
    panel().show_item_popup(*item, {31, 21});
    EXPECT_EQ(panel().opened.back(), Opened::buy_dialog);

    item->perform();
    EXPECT_EQ(game.money(), 0);
    EXPECT_EQ(played("data/sounds/box_buy"), 1);
    EXPECT_EQ(farm().product_storage().installed_levels(), 2);
    // The purchase has already raised the storage to level 2, but the entry turns to box_3 at its
    // next update. The length of the step doesn't matter for that.
    item->update(0.01f);
    ASSERT_TRUE(item->next_picture());
    EXPECT_EQ(item->next_picture()->position(), math::Point2<int>(50, 20));
    EXPECT_EQ(item->installed_pictures().size(), 2u);
    EXPECT_EQ(item->price(), 90);
    EXPECT_EQ(item->next_balloon()->position(), math::Point2<int>(50, -5));
    EXPECT_EQ(item->next_price_text()->spot().text(), L"90 coins");
    // The money is 0 after the first purchase, below the 90 for box_3, so the balloon shows the
    // unaffordable picture as soon as it moves on.
    EXPECT_EQ(item->next_balloon()->background(), ResourceManager::instance()->image("shop", "no.png"));

    game.set_money(1000);
    item->update(0.01f);
    EXPECT_EQ(item->next_balloon()->background(), ResourceManager::instance()->image("shop", "yes.png"));
    item->perform();
    item->update(0.01f);
    EXPECT_EQ(item->next_picture(), nullptr);
    EXPECT_FALSE(item->next_balloon()->is_visible());
    // With no box left, a further purchase must charge nothing: 1000 - 90 = 910 stays.
    item->perform();
    EXPECT_EQ(game.money(), 910) << "nothing beyond the last box";
}

TEST_F(ProductStorageShopItemTest, TheButtonsOpenTheBuyDialogOrTheSellingScreen) {
    game.set_mark("shop_box");
    auto item = listed();
    item->on_pointer_move({11, 21}); // over the installed box
    // The pointer is over an installed box, where a plain click would open the selling screen. The
    // button must not be overruled by that.
    press(*item->next_button());
    EXPECT_EQ(panel().opened.back(), Opened::buy_dialog) << "the box button wins over the hovered box";

    // Held by reference, so the visibility checks below read the current balloon of the entry and
    // not an early copy.
    const PlacedShopBalloon& sell = item->sell_balloon();
    ASSERT_TRUE(sell.holder);
    EXPECT_EQ(sell.holder->position(), math::Point2<int>(700, 500));
    EXPECT_EQ(sell.button->label(), L"Sell");
    EXPECT_FALSE(sell.holder->is_visible()) << "no products";
    auto product = std::make_shared<Product>();
    product->set_name("apple");
    game.add_item(product);
    // Filing the product doesn't touch the balloon; the entry looks at the stock when it updates.
    EXPECT_FALSE(sell.holder->is_visible());
    item->update(0.01f);
    EXPECT_TRUE(sell.holder->is_visible()) << "at the next step";
    item->on_pointer_move({31, 21}); // over the next box
    press(*sell.button);
    // The recording panel notes that it opened no popup of its own, even though the pointer is
    // over the box for sale.
    EXPECT_EQ(panel().opened.back(), Opened::nothing) << "the entry opened the selling screen itself";
}

TEST_F(ProductStorageShopItemTest, OfOverlappingBoxesTheLaterTakesThePointer) {
    // box_2 is moved to x = 12, so it overlaps box_1, which covers 10 to 13. At x = 13 both are
    // hit, at x = 11 just box_1.
    write_raw("xml/locations/attic.xml", R"(<farm><product_storage>
  <level object="box_1" position="10; 20" progress_height="8" capacity="10" price="0"/>
  <level object="box_2" position="12; 20" progress_height="8" capacity="10" price="50"/>
</product_storage></farm>)");
    enter("attic");
    farm().product_storage().upgrade();
    auto item = entry<ProductStorageShopItem>("product_storage");
    ASSERT_EQ(item->installed_pictures().size(), 2u);
    item->on_pointer_move({13, 21});
    // Raw pointers are compared with the list's elements, so the test shows which picture was
    // chosen, not merely that one was hit.
    EXPECT_EQ(item->hovered_picture(), item->installed_pictures()[1].get());
    item->on_pointer_move({11, 21});
    EXPECT_EQ(item->hovered_picture(), item->installed_pictures()[0].get());
}

} // namespace
} // namespace tarvo::verdel

namespace tarvo::verdel {
namespace {

// The game's screens, with the pictures a shop panel needs.
struct SellingScreenTest : ScreenFixture {
    SellingScreenTest() {
        for (const std::string& id : shop_panel_pictures()) {
            image_ids.emplace_back(id, id);
            add_picture(id, 4, 4, 0xFFFFFFFFu);
        }
        for (const std::string& id : status_panel_fonts())
            font_ids.push_back(id);
        // Loading on demand is a global switch of the gui library, so the destructor turns it off
        // again for the tests that follow.
        tarvo::vexlo::set_resources_on_demand(true);
    }
    ~SellingScreenTest() override { tarvo::vexlo::set_resources_on_demand(false); }
};

TEST_F(SellingScreenTest, TheSellButtonPushesTheFlowerShopAsAModalScreen) {
    Game& game = start_game();
    game.set_location("location_1");
    game.tutorials().set_enabled(false); // the flower shop's tutorial hints would cover it
    ProductStorageShopItem item(game);
    // There is no panel load here to prepare the entry, so refresh() is called by hand before the
    // buttons are built.
    item.refresh();
    ScriptedShopPanel panel(*game.current_farm());
    item.build_buttons(panel);
    ASSERT_TRUE(item.sell_balloon().button);
    ShopEntryFixture::press(*item.sell_balloon().button);
    ASSERT_TRUE(item.selling_screen());
    // The pushed screen isn't expected on top right after the press; the game runs a few steps
    // first.
    steps(9);
    // The screen on top must be the very object the entry holds, not just another one of the same
    // class.
    EXPECT_EQ(top<BouquetsScreen>(), item.selling_screen().get());
    EXPECT_EQ(panel.opened.back(), ScriptedShopPanel::Opened::nothing);
}

} // namespace
} // namespace tarvo::verdel
