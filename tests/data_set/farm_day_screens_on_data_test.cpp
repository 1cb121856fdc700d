// The screens of a farm day on the built data set, as the running game
// shows them: the farm shop with its panel, buttons and water seller, the day
// on the game screen with its signs and first tips, and the flower shop with
// its orders, basket and sell panel. Each lays out at real places with real texts, and
// is written into the build's screenshot folder for a person to look at.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <utility>

#include "data_set/game_screens_fixture.h"
#include "data_set/screen_layout_check.h"
#include "e2e/near_and_clear_rules.h"
#include "kavo/graphics/memory_image.h"
#include "kavo/sound/music_interface.h"
#include "tarvo/code_page.h"
#include "vexlo/gui/static_text.h"
#include "vexlo/gui/string_button.h"
#include "vexlo/gui/string_spot.h"
#include "vexlo/gui/text_spot.h"
#include "vexlo/gui/tooltip.h"
#include "vexlo/resources/skin.h"
#include "verdel/controls/buy_water_control.h"
#include "verdel/controls/sell_products_control.h"
#include "verdel/controls/status_panel_area.h"
#include "verdel/controls/storage_full_sign_control.h"
#include "verdel/farm/aura.h"
#include "verdel/farm/bouquet_item.h"
#include "verdel/farm/bouquet_items.h"
#include "verdel/farm/bouquet_order.h"
#include "verdel/farm/bug.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/field_areas.h"
#include "verdel/farm/product_on_vegetation.h"
#include "verdel/farm/ridge.h"
#include "verdel/farm/vegetation.h"
#include "verdel/items/product.h"
#include "verdel/items/shop_item.h"
#include "verdel/items/water.h"
#include "verdel/model/difficulty_table.h"
#include "verdel/progress/quest_manager.h"
#include "verdel/progress/town.h"
#include "verdel/screens/bouquets_screen.h"
#include "verdel/screens/place_balloon.h"
#include "verdel/screens/game_screen.h"
#include "verdel/screens/continue_day_screen.h"
#include "verdel/screens/game_screens.h"
#include "verdel/screens/global_map_screen.h"
#include "verdel/screens/message_screen.h"
#include "verdel/screens/pause_screen.h"
#include "verdel/screens/quest_dialog_screen.h"
#include "verdel/screens/quest_holder_control.h"
#include "verdel/screens/shop_screen_farm.h"
#include "verdel/screens/text_with_button.h"
#include "verdel/screens/town_screen.h"
#include "verdel/screens/tutorial_screen.h"
#include "verdel/support/power_up_steps.h"

namespace verdel = tarvo::verdel;
namespace vexlo = tarvo::vexlo;

namespace {

class FarmDayScreensOnData : public GameScreensFixture {
protected:
    FarmDayScreensOnData() : game(start_game()) {
        // The game screen starts its music; this one plays nothing.
        app->mMusicInterface = std::make_unique<Kavo::MusicInterface>();
        game.set_location("location_1");
        game.enter_town();
        push_backdrop();
    }

    void add_products(const std::string& name, int count) {
        for (int i = 0; i < count; ++i) {
            auto product = std::make_shared<verdel::Product>();
            product->set_name(name);
            game.add_item(product);
        }
    }
    int seconds(float value) const { return int(value * 1000.0f / float(app->update_step())) + 1; }
    // The location's farm with every bed bought and a daisy planted on each.
    verdel::Farm& farm_with_every_bed_planted(const char* location) {
        game.set_location(location);
        game.enter_town();
        game.enter_farm();
        verdel::Farm& farm = *game.current_farm();
        while (!farm.uninstalled_ridges().empty())
            if (!farm.install_ridge(farm.uninstalled_ridges().front())) {
                ADD_FAILURE() << "a bed of " << location << " could not be installed";
                break;
            }
        while (plant_on_farm(game, "romashka")) {
        }
        return farm;
    }
    // The world map on the stack, left for the first town, its comics seen.
    std::unique_ptr<verdel::GlobalMapScreen> enter_first_town() {
        game.set_first_comics_shown(true);
        game.set_mark("location_1_comix");
        game.leave_town();
        auto map = std::make_unique<verdel::GlobalMapScreen>(*session);
        screens().push_screen(map.get());
        steps(12);
        map->enter_town("location_1");
        return map;
    }
    // The tip on top once its fade is over; null when another screen is.
    verdel::TutorialScreen* shown_tip() {
        auto* shown = dynamic_cast<verdel::TutorialScreen*>(screens().top_screen());
        return shown && shown->control().is_visible() ? shown : nullptr;
    }
    // The first town's first tip, once it shows; null when none comes.
    verdel::TutorialScreen* first_town_tip() {
        verdel::TutorialScreen* tip = nullptr;
        for (int i = 0; i < 400 && !(tip = shown_tip()); ++i)
            step();
        return tip;
    }

    verdel::Game& game;
};

// Half a product's picture (40 x 40) on the field.
constexpr int flower_radius = 20;

} // namespace

TEST_F(FarmDayScreensOnData, TheFarmShopShowsItsPanelItsButtonsAndTheStartDayBalloon) {
    verdel::ShopScreenFarm shop(*session, [] {});
    screens().push_screen(&shop);
    shoot(shop, "farm_shop");
    expect_button(shop.to_town_button(), "to town");
    expect_button(shop.start_day_button(), "start day");

    game.set_mark("first_vegetation");
    steps(seconds(10.0f));
    vexlo::Tooltip* balloon = shop.start_balloon();
    ASSERT_NE(balloon, nullptr);
    expect_placed(*balloon, "start-day balloon");
    draw();
    ASSERT_TRUE(write_screenshot(frame, "screen_farm_shop_balloon.png"));

    // The water seller's dialog in the frame the shop opens it in, in the middle of the panel.
    vexlo::Tooltip popup("root/buy_shop_item_screen/rubber_back");
    auto seller = std::make_shared<verdel::BuyWaterControl>(game, [] {});
    popup.set_content(seller);
    vexlo::Control& panel = shop.shop_panel();
    popup.set_position({(panel.dimensions().width() - popup.dimensions().width()) / 2,
                        (panel.dimensions().height() - popup.dimensions().height()) / 2});
    panel.add_child(popup);
    steps(2);
    for (vexlo::StringButton* button : {&seller->buy_button(), &seller->buy_all_button(), &seller->exit_button()})
        expect_button(*button, "buy water");
    ScreenLayoutCheck check("buy water");
    check.add_controls(popup);
    check.add_text(seller->title(), *seller, "title");
    check.add_text(seller->description(), *seller, "description");
    check.add_text(seller->price_label().spot(), *seller, "price");
    for (const std::string& fault : check.faults())
        ADD_FAILURE() << fault;
    ASSERT_TRUE(write_screenshot(frame, "screen_farm_shop_buy_water.png"));
}

// Before a day the farm shop may warn and ask Yes or No: Yes starts the day, No stays in the shop
// for what the shop offers whenever that warning comes. Water low means water is for sale; a crate
// short of room or full holds flowers, which the shop buys on any day, while a bigger crate is not
// for sale before the fifth day.
TEST_F(FarmDayScreensOnData, EachFarmWarningSaysWhatYesAndNoDo) {
    const std::pair<const char*, const wchar_t*> warnings[] = {
        {"low_water", L"No stays in the shop to buy water."},
        {"low_storage_capacity", L"No stays in the shop to sell flowers."},
        {"full_storage", L"No stays in the shop to sell flowers."}};
    for (const auto& [warning, no_does] : warnings) {
        SCOPED_TRACE(warning);
        const std::wstring text = vexlo::skin()->text(std::string("root/farm_warning/@") + warning);
        EXPECT_NE(text.find(L"Start the day anyway?"), std::wstring::npos) << "what Yes does";
        EXPECT_TRUE(text.ends_with(no_does)) << "what No does";
        verdel::MessageScreen question(*app, 1, text, nullptr);
        show(question, std::string("farm_warning_") + warning);
        expect_button(question.yes_button(), "yes");
        expect_button(question.no_button(), "no");
        close();
    }
}

TEST_F(FarmDayScreensOnData, TheDayShowsItsSignsOverTheField) {
    game.enter_farm();
    verdel::Farm& farm = *game.current_farm();
    ASSERT_TRUE(plant_on_farm(game, "romashka"));
    game.remove_item(verdel::Water(), 1000);
    add_products("p_romashka_1", farm.product_capacity());

    game.tutorials().set_enabled(false);
    session->user()->add_shown_hint("first_flower");
    verdel::GameScreen day(*session);
    ASSERT_TRUE(start_day(day));
    shoot(day, "game_screen");
    for (verdel::StorageFullSignControl* sign : {day.no_water_sign(), day.storage_full_sign()}) {
        ASSERT_NE(sign, nullptr);
        expect_placed(*sign, "sign");
        expect_text(sign->text().spot(), "sign words");
    }
}

TEST_F(FarmDayScreensOnData, TheFlowerShopShowsItsOrdersBasketAndSellPanel) {
    game.tutorials().set_enabled(false);
    add_products("p_romashka_1", 5);
    add_products("p_bell_1", 2);
    verdel::BouquetsScreen flowers(*session);
    show(flowers, "bouquets");
    EXPECT_NE(flowers.background(), nullptr);
    expect_button(flowers.exit_button(), "back");
    expect_placed(flowers.sell_panel(), "sell panel");
    verdel::Farm& farm = *game.current_farm();
    ASSERT_GT(farm.bouquet_count(), 0);
    for (int i = 0; i < farm.bouquet_count(); ++i) {
        const verdel::BouquetOrder& order = farm.bouquet(i);
        vexlo::StringSpot* label = flowers.price_label(order);
        ASSERT_NE(label, nullptr) << i;
        EXPECT_EQ(label->text().find(L"root/"), std::wstring::npos) << i;
        for (int slot = 0; slot < order.flower_count(); ++slot) {
            const auto at = order.item_position(slot);
            EXPECT_TRUE(at.x() > 0 && at.x() < 800 && at.y() > 0 && at.y() < 600) << i << " " << slot;
        }
    }
    EXPECT_EQ(flowers.bouquet_items().flowers().size(), 7u);

    // Both columns of the sell panel (two kinds) lie on the shelf's paper, two pixels clear of its
    // wooden frame (the paper: 588, 102 to 794, 560 in the shop's picture).
    ScreenLayoutCheck shelf("flower shop shelf");
    shelf.add_controls_inside(flowers.sell_panel(), {590, 104}, {202, 454});
    for (const std::string& fault : shelf.faults())
        ADD_FAILURE() << fault;
    // So do each kind's count and price, whose letters end 10 pixels inside their picture.
    for (const auto& slot : flowers.sell_panel().slots())
        for (vexlo::StringSpot* words : {&slot->count_text(), &slot->price_text()})
            if (!slot->items().empty())
                EXPECT_LE(slot->absolute_position().x() + words->position().x() + words->text_dimensions().width() - 10,
                          590 + 202)
                    << std::string(words->text().begin(), words->text().end());
}

namespace {

// The basket's body in the shop's picture: below the rim's front edge, above its bottom, between
// its sides, which taper by 16 pixels over 140 (as measured off the picture).
bool inside_basket_body(int x, int y) {
    const int taper = (y - 320) * 16 / 140;
    return y >= 325 && y <= 468 && x >= 328 + taper && x <= 583 - taper;
}

// The drawn part of a flower's pictures about its middle, at scale 1.
Kavo::Rect drawn_box(verdel::BouquetItem& flower) {
    Kavo::Rect box;
    for (Kavo::Image* image : {flower.image(), flower.shadow_image()}) {
        auto* picture = dynamic_cast<Kavo::MemoryImage*>(image);
        if (!picture)
            continue;
        Kavo::Rect drawn = drawn_bounds(*picture);
        if (drawn.mWidth <= 0)
            continue;
        drawn.mX += flower.offset().x() - picture->GetWidth() / 2;
        drawn.mY += flower.offset().y() - picture->GetHeight() / 2;
        box = box.mWidth > 0 ? box.Union(drawn) : drawn;
    }
    return box;
}

} // namespace

// A full crate's flowers, laid into the basket, each lie whole inside the basket's body: none on its
// rim or past its sides.
TEST_F(FarmDayScreensOnData, EveryFlowerOfAFullCrateLiesInsideTheBasket) {
    game.tutorials().set_enabled(false);
    for (const char* kind : {"p_romashka_1", "p_bell_1", "p_rose_1", "p_cactus_1"})
        add_products(kind, 8);
    verdel::BouquetsScreen flowers(*session);
    show(flowers, "bouquets_full_basket");
    ASSERT_EQ(flowers.bouquet_items().flowers().size(), 32u);
    for (const auto& flower : flowers.bouquet_items().flowers()) {
        const Kavo::Rect box = drawn_box(*flower);
        ASSERT_GT(box.mWidth, 0);
        const int last_x = box.mX + box.mWidth - 1;
        const int last_y = box.mY + box.mHeight - 1;
        EXPECT_TRUE(inside_basket_body(box.mX, box.mY) && inside_basket_body(last_x, box.mY) &&
                    inside_basket_body(box.mX, last_y) && inside_basket_body(last_x, last_y))
            << "a flower at " << flower->offset().x() << ", " << flower->offset().y() << " drawn over "
            << box.mX << ", " << box.mY << " to " << last_x << ", " << last_y;
    }
}

// On a hard game the flower shop pays less for bouquets and flowers; an order's label and a kind's
// price in the sell panel tell what handing it in or selling one then pays.
TEST_F(FarmDayScreensOnData, OnAHardGameTheFlowerShopsLabelsShowWhatItPays) {
    struct HardTable {
        HardTable() { verdel::set_difficulty_table(&table); }
        ~HardTable() { verdel::set_difficulty_table(nullptr); }
        verdel::DifficultyTable table;
    } hard;
    game.set_difficulty(1);
    ASSERT_LT(hard.table.sell_price_k(), 1.0f);
    game.tutorials().set_enabled(false);
    add_products("p_romashka_1", 4);
    verdel::BouquetsScreen flowers(*session);
    show(flowers, "bouquets_hard");
    verdel::Farm& farm = *game.current_farm();
    ASSERT_GT(farm.bouquet_count(), 0);
    vexlo::StringSpot* label = flowers.price_label(farm.bouquet(0));
    ASSERT_NE(label, nullptr);
    const int promised = std::stoi(label->text());
    int money = game.money();
    farm.submit_bouquet(farm.bouquet(0));
    EXPECT_EQ(game.money() - money, promised)
        << "the order's label reads \"" << tarvo::to_narrow_string(label->text()) << "\"";

    verdel::SellProductsControl::Slot& daisies = *flowers.sell_panel().slots()[0];
    const int each = std::stoi(daisies.price_text().text());
    money = game.money();
    daisies.sell_one();
    EXPECT_EQ(game.money() - money, each)
        << "the daisies read \"" << tarvo::to_narrow_string(daisies.price_text().text()) << "\"";
    screens().pop_screen();
    screens().update();
}

// Each place of every order, for every size an order takes, lies on the order board's plain paper in
// both flower shops' rooms: nothing of the room (the basket's handle, the board's rim) runs under a
// requested flower.
TEST_F(FarmDayScreensOnData, EveryPlaceOfEveryOrderLiesOnTheBoardsPlainPaper) {
    game.tutorials().set_enabled(false);
    // The shop loads its rooms' pictures.
    const verdel::BouquetsScreen shop(*session);
    vexlo::Skin& skin = *vexlo::skin();
    // The middle of a requested flower's picture, where a line of the room would cross it.
    constexpr int half_box = 8;
    for (const char* room : {"root/bouquets_screen/background", "root/bouquets_screen_loc5/background"}) {
        SCOPED_TRACE(room);
        Kavo::MemoryImage* picture = skin.find_image(room);
        ASSERT_NE(picture, nullptr);
        const uint32_t* bits = picture->GetBits();
        ASSERT_NE(bits, nullptr);
        for (int order = 1; order <= 4; ++order) {
            const auto corner = skin.position("root/bouquets_screen/bouquet_points/bp" + std::to_string(order));
            for (int count = 1; count <= 5; ++count) {
                for (int place = 1; place <= count; ++place) {
                    const auto offset = skin.position("root/bouquets_screen/bouquet_points/c" + std::to_string(count) +
                                                      "/p" + std::to_string(place));
                    const int cx = corner.x() + offset.x();
                    const int cy = corner.y() + offset.y();
                    const uint32_t paper = bits[cy * picture->GetWidth() + cx];
                    int other = 0;
                    for (int y = cy - half_box; y <= cy + half_box; ++y)
                        for (int x = cx - half_box; x <= cx + half_box; ++x)
                            other += bits[y * picture->GetWidth() + x] != paper;
                    EXPECT_EQ(other, 0) << "order " << order << ", " << count << " flowers, place " << place << " at "
                                        << cx << ", " << cy;
                }
            }
        }
    }
}

// Selling one kind out leaves the other kind where it is: a second click at the same place, on the
// emptied slot, sells nothing; the other kind's Sell all, where it was, sells it. Written as
// bouquets_one_kind_sold.png.
TEST_F(FarmDayScreensOnData, SellingOneKindOutLeavesTheOtherKindInItsSlot) {
    game.tutorials().set_enabled(false);
    add_products("p_romashka_1", 3);
    add_products("p_bell_1", 2);
    verdel::BouquetsScreen flowers(*session);
    show(flowers, "bouquets_before_sale");
    verdel::SellProductsControl& panel = flowers.sell_panel();
    verdel::SellProductsControl::Slot& first = *panel.slots()[0];
    verdel::SellProductsControl::Slot& second = *panel.slots()[1];
    ASSERT_EQ(first.items().size(), 3u);
    ASSERT_EQ(second.items().size(), 2u);
    const auto centre = [](vexlo::Control& control) {
        const auto at = control.absolute_position();
        return tarvo::math::Point2<int>(at.x() + control.dimensions().width() / 2,
                                        at.y() + control.dimensions().height() / 2);
    };
    const auto first_sell_all = centre(first.sell_all_button());
    const auto second_sell_all = centre(second.sell_all_button());
    const auto press_at = [&](const tarvo::math::Point2<int>& at) {
        click(at.x(), at.y());
        steps(2);
    };
    const int money = game.money();
    press_at(first_sell_all);
    const int after_daisies = game.money();
    EXPECT_GT(after_daisies, money) << "the daisies are sold";
    EXPECT_TRUE(first.items().empty());
    EXPECT_FALSE(first.sell_all_button().is_visible());
    ASSERT_EQ(second.items().size(), 2u) << "the bells stay in the second slot";
    draw();
    ASSERT_TRUE(write_screenshot(frame, "bouquets_one_kind_sold.png"));
    expect_layout(flowers.control(), "one kind sold");
    expect_clickables_react(flowers.control(), "one kind sold");

    press_at(first_sell_all);
    EXPECT_EQ(game.money(), after_daisies) << "a second click at the same place sells nothing";
    EXPECT_EQ(second.items().size(), 2u);
    press_at(second_sell_all);
    EXPECT_GT(game.money(), after_daisies) << "the bells are sold";
    for (const auto& slot : panel.slots())
        EXPECT_TRUE(slot->items().empty());
    // Esc leaves the shop.
    key(27);
    steps(2);
    EXPECT_NE(screens().top_screen(), &flowers);
}

// Once a bouquet was complete, the flower shop's tip points at the sell panel from inside the window,
// and no kind on sale lies under it: not a second row, nor a kind that comes while it is shown; nor
// does it hide a flower of the basket, which reaches under the panel's left edge.
TEST_F(FarmDayScreensOnData, TheFlowerShopsSellTipStandsInsideTheWindowOffEveryKindOnSale) {
    for (const char* hint : {"bouquets", "bouquets_1", "bouquets_2", "bouquets_3", "bouquets_4", "auto_fill_bouquet",
                             "full_bouquet"})
        session->user()->add_shown_hint(hint);
    add_products("p_romashka_1", 5);
    add_products("p_bell_1", 2);
    // A daisy left on the basket's right rim, beside the panel's second row.
    auto on_the_rim = std::make_shared<verdel::Product>();
    on_the_rim->set_name("p_romashka_1");
    on_the_rim->set_offset({570, 320});
    game.add_item(on_the_rim);
    verdel::BouquetsScreen flowers(*session);
    show(flowers, "bouquets_sell_tip");
    const auto expect_off_the_kinds = [&](const std::string& what) {
        ASSERT_NE(flowers.sell_balloon(), nullptr) << what;
        expect_placed(*flowers.sell_balloon(), what);
        const Kavo::Rect tip = verdel::control_area(*flowers.sell_balloon());
        for (const auto& slot : flowers.sell_panel().slots())
            if (!slot->items().empty())
                EXPECT_FALSE(tip.Intersects(verdel::control_area(*slot))) << what << ": over a kind on sale";
        ScreenLayoutCheck check(what);
        check.add_controls(flowers.control());
        check.add_flower_shop(flowers);
        for (const std::string& fault : check.faults())
            ADD_FAILURE() << fault;
    };
    expect_off_the_kinds("one row of kinds");
    add_products("p_rose_1", 1); // a third kind, on the panel's second row
    steps(1);
    expect_off_the_kinds("a kind come while the tip is shown");
    draw();
    ASSERT_TRUE(write_screenshot(frame, "bouquets_sell_tip_two_rows.png"));
}

// The day as the program plays it on the first farm: from the world map into
// the town, its farm shop, the day on the game screen with its pests until its
// time is over, the day-end screen, and back into the town.
TEST_F(FarmDayScreensOnData, AFarmDayRunsFromTheWorldMapThroughTheFarmShopAndBack) {
    game.tutorials().set_enabled(false);
    game.set_first_comics_shown(true);
    game.set_mark("location_1_comix");
    game.leave_town(); // on the map, as after a new game
    const auto top_name = [&] {
        tarvo::screens::Screen* top = screens().top_screen();
        return top ? std::string(typeid(*top).name()) : std::string("none");
    };
    // Undrawn steps until the top screen is one of the kinds, then a drawn fade.
    const auto step_until = [&]<class... Screens>(int limit) {
        const auto arrived = [&] { return (dynamic_cast<Screens*>(screens().top_screen()) || ...); };
        for (int i = 0; i < limit && !arrived(); ++i) {
            screens().update();
            clock.advance_ms(app->update_step());
        }
        steps(12);
        return arrived();
    };
    verdel::GlobalMapScreen map(*session);
    screens().push_screen(&map);
    steps(12);
    // An open town's name, wherever the pointer rests on the town, leaves the town's picture in sight.
    for (const std::string& fault : e2e::near_and_clear_faults(screens(), map, nullptr, "world map"))
        ADD_FAILURE() << fault;
    map.enter_town("location_1");
    ASSERT_TRUE(step_until.operator()<verdel::TownScreen>(400)) << top_name();
    dynamic_cast<verdel::TownScreen&>(*screens().top_screen()).on_farm_shop_click();
    ASSERT_TRUE(step_until.operator()<verdel::ShopScreenFarm>(400)) << top_name();
    game.set_mark("first_vegetation");
    const int day = game.day();
    dynamic_cast<verdel::ShopScreenFarm&>(*screens().top_screen()).on_start_day_click();

    ASSERT_TRUE(step_until.operator()<verdel::GameScreen>(3000)) << top_name();
    verdel::GameScreen* farm_day = map.game_screen();
    ASSERT_EQ(screens().top_screen(), farm_day);
    EXPECT_EQ(game.day(), day + 1);
    ASSERT_TRUE(step_until.operator()<verdel::ContinueDayScreen>(20000)) << top_name();
    EXPECT_TRUE(farm_day->day_ended());
    dynamic_cast<verdel::ContinueDayScreen&>(*screens().top_screen()).request_leave();

    // The town with its quests anew, or its farm shop when they stayed as they were.
    ASSERT_TRUE((step_until.operator()<verdel::TownScreen, verdel::ShopScreenFarm>(400))) << top_name();
    EXPECT_EQ(map.game_screen(), nullptr);
    EXPECT_FALSE(game.current_place().on_farm);
}

// A new player's first steps with tips on: the town with its first tip, and the
// first farm day, where every balloon is closed by doing what it asks, where the
// player sees it, and the first flower is picked through its tip.
TEST_F(FarmDayScreensOnData, TheTownShowsItsFirstTipInsideTheWindowAndTheVillagersUnderIt) {
    const auto map = enter_first_town();
    verdel::TutorialScreen* tip = first_town_tip();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->hint(), "town_talker");
    shoot(*tip, "town_tip");
    ASSERT_NE(map->town_screen(), nullptr);
    expect_layout(map->town_screen()->control(), "town");
    tip->request_close();
    steps(12);
    ASSERT_TRUE(write_screenshot(frame, "screen_town.png"));
}

// A new player's first town: once the first tip is closed, the waving villager steps to the front
// by herself, and the tip that then points at her says to click her there; one click on her
// picture opens her talk. The tip said only that villagers wave, and the player waited for a talk.
TEST_F(FarmDayScreensOnData, TheVillagerInFrontIsTalkedToWithOneClickAsHerTipSays) {
    const auto map = enter_first_town();
    verdel::TutorialScreen* first_tip = first_town_tip();
    ASSERT_NE(first_tip, nullptr);
    first_tip->request_close();
    verdel::TownScreen& town = *map->town_screen();
    for (int i = 0; i < 200 && !town.talker_balloon(); ++i)
        step();
    ASSERT_NE(town.talker_balloon(), nullptr) << "no tip points at the villager in front";
    const auto* words = dynamic_cast<const vexlo::StaticText*>(town.talker_balloon()->content().get());
    ASSERT_NE(words, nullptr);
    const std::wstring text = words->text();
    EXPECT_NE(text.find(L"click"), std::wstring::npos) << "the tip does not say what to do";
    EXPECT_NE(text.find(L"front"), std::wstring::npos) << "the tip does not say whom to click";
    ASSERT_NE(town.large_holder(), nullptr);
    ASSERT_TRUE(town.large_holder()->fully_shown());
    const tarvo::math::Point2<int> at = town.large_holder()->absolute_position();
    const tarvo::math::Dimensions2<int> size = town.large_holder()->dimensions();
    click(at.x() + size.width() / 2, at.y() + size.height() / 2);
    steps(2);
    EXPECT_NE(dynamic_cast<verdel::QuestDialogScreen*>(screens().top_screen()), nullptr)
        << "one click on the villager in front opened no talk";
}

// The first quest taken, Granny's dialog closes and stays closed: her next step,
// which asks for the grown daisies, waits until the player comes back to her.
TEST_F(FarmDayScreensOnData, TakingTheFirstQuestLeavesThePlayerInTown) {
    game.tutorials().set_enabled(false);
    const auto map = enter_first_town();
    for (int i = 0; i < 400 && !dynamic_cast<verdel::TownScreen*>(screens().top_screen()); ++i)
        step();
    ASSERT_NE(map->town_screen(), nullptr);
    steps(40);
    map->town_screen()->talk_to("granny_ula");
    steps(12);
    auto* dialog = dynamic_cast<verdel::QuestDialogScreen*>(screens().top_screen());
    ASSERT_NE(dialog, nullptr);
    verdel::QuestDialogScreen::DialogPage& page = *dialog->root_page();
    while (size_t(page.index()) + 1 < page.dialog().size())
        page.next();
    steps(40);
    ASSERT_FALSE(page.buttons().empty());
    const vexlo::Control& agree = *page.buttons().front();
    const auto at = agree.absolute_position();
    click(at.x() + agree.dimensions().width() / 2, at.y() + agree.dimensions().height() / 2);

    int dialogs_after = 0;
    for (int i = 0; i < 200; ++i) {
        step();
        auto* top = dynamic_cast<verdel::QuestDialogScreen*>(screens().top_screen());
        dialogs_after += top != nullptr && top != dialog;
    }
    EXPECT_EQ(dialogs_after, 0) << "a dialog opened again by itself";
    EXPECT_EQ(screens().top_screen(), map->town_screen());
    verdel::QuestManager::SubQuestSet offered;
    ASSERT_TRUE(game.town("location_1")->quest_manager().sub_quests_of("granny_ula", offered));
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ((*offered.begin())->name(), "bring_daisies");
}

// The balloon over a freshly planted bed, which waits for its first flower, leaves the
// status panel in the corner readable: the first bed lies just beside the panel.
TEST_F(FarmDayScreensOnData, TheFirstFlowerBalloonLeavesTheStatusPanelReadable) {
    game.enter_farm();
    const std::shared_ptr<verdel::Ridge>& first_bed = game.current_farm()->ridges().front();
    auto seedling = std::make_shared<verdel::Vegetation>();
    seedling->set_kind("romashka");
    first_bed->set_vegetation(seedling);
    seedling->set_ridge(first_bed.get());
    verdel::GameScreen day(*session);
    screens().push_screen(&day);
    for (int i = 0; i < 400 && !day.first_flower_balloon(); ++i) // past the pests' loading screen
        step();
    ASSERT_NE(day.first_flower_balloon(), nullptr);
    steps(2);
    ASSERT_TRUE(write_screenshot(frame, "first_day_first_flower_balloon.png"));
    const vexlo::Tooltip& balloon = *day.first_flower_balloon();
    const Kavo::Rect panel = verdel::status_panel_area();
    EXPECT_FALSE(panel.Intersects({balloon.absolute_position().x(), balloon.absolute_position().y(),
                                   balloon.dimensions().width(), balloon.dimensions().height()}))
        << "the balloon at " << balloon.absolute_position().x() << ", " << balloon.absolute_position().y()
        << " covers the status panel";
    expect_layout(day.control(), "first flower balloon");
}

// The first farm's mid-day tips with a place of their own (the crate is full, the water ran out)
// stand clear of the warning sign they tell of, not touching its rim, and of a raised skill's
// notice, which may be shown at the same moment.
TEST_F(FarmDayScreensOnData, TheMidDayTipsStandClearOfTheirSignsAndTheSkillNotice) {
    game.enter_farm();
    session->user()->add_shown_hint("first_flower");
    verdel::GameScreen day(*session);
    ASSERT_TRUE(start_day(day));
    verdel::GameScreen::SkillUpControl notice(game.skills(), "new_product_specific_romashka", 0.1f);
    day.control().add_child(notice);
    notice.update(1.0f);
    for (const auto& [hint, sign_name] :
         {std::pair{"first_no_room", "storage_full_sign"}, std::pair{"first_no_water", "no_water_sign"}}) {
        SCOPED_TRACE(hint);
        verdel::StorageFullSignControl sign("location_1", sign_name);
        day.control().add_child(sign);
        verdel::TutorialScreen tip(*session, hint);
        tip.keep_in_sight(verdel::field_areas(*game.current_farm()));
        screens().push_modal_screen(&tip);
        steps(12);
        ScreenLayoutCheck check(hint);
        check.add_controls(sign);
        check.add_controls(tip.control());
        check.add_keep_clear("the skill notice", notice.absolute_position(), notice.dimensions());
        for (const std::string& fault : check.faults())
            ADD_FAILURE() << fault;
        draw();
        ASSERT_TRUE(write_screenshot(frame, std::string("field_tip_") + hint + ".png"));
        close();
    }
}

// A tip over the field keeps off a warning sign it does not point at: the prize tip for a prize
// dropped beside the no-water sign, where a player met it over the sign.
TEST_F(FarmDayScreensOnData, AFieldTipKeepsOffTheWarningSigns) {
    game.enter_farm();
    game.remove_item(verdel::Water(), 1000);
    for (const char* hint : {"first_flower", "first_no_water", "can_buy_water"})
        session->user()->add_shown_hint(hint);
    verdel::GameScreen day(*session);
    ASSERT_TRUE(start_day(day));
    steps(2);
    verdel::StorageFullSignControl* sign = day.no_water_sign();
    ASSERT_NE(sign, nullptr);
    game.tutorials().queue_hint("farm_location_1", "prize");
    game.tutorials().set_position("farm_location_1", "prize", {25, 270});
    steps(12);
    verdel::TutorialScreen* tip = shown_tip();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->hint(), "prize");
    ScreenLayoutCheck check("prize");
    check.add_controls(*sign);
    check.add_controls(tip->control());
    for (const std::string& fault : check.faults())
        ADD_FAILURE() << fault;
    draw();
    ASSERT_TRUE(write_screenshot(frame, "field_tip_prize_beside_a_sign.png"));
    close();
}

// A tip over the field keeps off the skill notice on screen: the golden pest's tip by a pest at the
// path's left end, where a player met it over the notice.
TEST_F(FarmDayScreensOnData, AFieldTipKeepsOffTheSkillNotice) {
    game.enter_farm();
    session->user()->add_shown_hint("first_flower");
    verdel::GameScreen day(*session);
    ASSERT_TRUE(start_day(day));
    for (int kill = 0; kill < 50 && day.skill_up_queue().empty(); ++kill) {
        game.skill_events().count_event("attack_specific_beetle", "kill_bugs_specific", game.skills());
        step();
    }
    ASSERT_FALSE(day.skill_up_queue().empty());
    const vexlo::Control& notice = *day.skill_up_queue().front().control;
    steps(seconds(1.0f));
    game.tutorials().queue_hint("farm_location_1", "bug_1");
    game.tutorials().set_position("farm_location_1", "bug_1", {100, 310});
    steps(12);
    verdel::TutorialScreen* tip = shown_tip();
    ASSERT_NE(tip, nullptr);
    ScreenLayoutCheck check("golden pest");
    check.add_controls(tip->control());
    check.add_keep_clear("the skill notice", notice.absolute_position(), notice.dimensions());
    for (const std::string& fault : check.faults())
        ADD_FAILURE() << fault;
    draw();
    ASSERT_TRUE(write_screenshot(frame, "field_tip_beside_the_skill_notice.png"));
    close();
}

// The pause's words stand centred across the window, where they hide no bed, plant or power-up of
// any farm with every bed bought and planted and every power-up bought. Written as
// farm_day_pause.png, over the last farm's day.
TEST_F(FarmDayScreensOnData, ThePauseWordsHideNoBedOrPlantOfAnyFarm) {
    game.tutorials().set_enabled(false);
    verdel::PauseScreen pause(*app);
    const vexlo::TextSpot& words = pause.pause_text();
    const Kavo::Rect box(words.position().x(), words.position().y(), words.dimensions().width(),
                         words.dimensions().height());
    EXPECT_NEAR(box.mX + box.mWidth / 2, 400, 1) << "the words are centred across the window";
    for (const char* location : {"location_1", "location_2", "location_3", "location_4", "location_5"}) {
        SCOPED_TRACE(location);
        verdel::Farm& farm = farm_with_every_bed_planted(location);
        for (const char* name : {"owl", "altar", "neptun", "horn", "clock"})
            if (power_up_of(farm, name).level() == 0)
                power_up_of(farm, name).level_up();
        for (const Kavo::Rect& area : verdel::field_areas(farm))
            EXPECT_FALSE(box.Intersects(area)) << "the words at " << box.mX << ", " << box.mY << " " << box.mWidth
                                               << "x" << box.mHeight << " hide the bed, plant or power-up at " << area.mX
                                               << ", " << area.mY << " " << area.mWidth << "x" << area.mHeight;
    }
    session->user()->add_shown_hint("first_flower");
    verdel::GameScreen day(*session);
    ASSERT_TRUE(start_day(day));
    screens().push_modal_screen(&pause);
    steps(12);
    draw();
    ASSERT_TRUE(write_screenshot(frame, "farm_day_pause.png"));
    close();
}

// A tip that points at a place on the field leaves what it points at in sight and the status panel
// and the day clock readable: a pest at each edge of the window and by the clock, a plant that dried
// out on each bed of the first farm.
TEST_F(FarmDayScreensOnData, AFieldTipLeavesWhatItPointsAtAndTheStatusPanelFree) {
    game.enter_farm();
    session->user()->add_shown_hint("first_flower");
    verdel::GameScreen day(*session);
    screens().push_screen(&day);
    for (int i = 0; i < 3000 && (screens().top_screen() != &day || verdel::is_preloading_bugs()); ++i)
        step();
    struct Case {
        const char* hint;
        tarvo::math::Point2<int> at;
        Kavo::Rect pointed;
    };
    // A pest's picture is 64 pixels square about its place; a plant stands on its bed's middle.
    const auto pest = [](int x, int y) { return Case{"bug_0", {x, y}, {x - 32, y - 32, 64, 64}}; };
    std::vector<Case> cases = {pest(400, 24), pest(30, 300), pest(770, 300), pest(400, 580), pest(230, 190),
                               pest(640, 30), pest(720, 130)};
    for (const auto& bed : game.current_farm()->ridges()) {
        const auto at = bed->position();
        cases.push_back({"first_vegetation_dead", at, {at.x() - 45, at.y() - 80, 90, 110}});
    }
    const Kavo::Rect panel = verdel::status_panel_area();
    for (const Case& c : cases) {
        const std::string what = std::string(c.hint) + " at " + std::to_string(c.at.x()) + ", " + std::to_string(c.at.y());
        SCOPED_TRACE(what);
        verdel::TutorialScreen tip(*session, c.hint);
        tip.set_balloon_position(c.at);
        screens().push_modal_screen(&tip);
        steps(12);
        const auto at = tip.balloon().absolute_position();
        const Kavo::Rect balloon(at.x(), at.y(), tip.balloon().dimensions().width(),
                                 tip.balloon().dimensions().height());
        expect_placed(tip.balloon(), "balloon");
        EXPECT_FALSE(balloon.Intersects(c.pointed)) << "the balloon at " << at.x() << ", " << at.y() << " covers it";
        EXPECT_FALSE(balloon.Intersects(panel)) << "the balloon at " << at.x() << ", " << at.y()
                                                << " covers the status panel";
        EXPECT_FALSE(balloon.Intersects(verdel::day_clock_area()))
            << "the balloon at " << at.x() << ", " << at.y() << " covers the day clock";
        if (c.at == tarvo::math::Point2<int>(400, 24) || c.at == game.current_farm()->ridges().front()->position()) {
            ASSERT_TRUE(write_screenshot(frame, std::string("field_tip_") + c.hint + ".png"));
        }
        close();
    }
}

// A golden pest's tip stands by its pest on the second farm with every bed bought and planted, every
// power-up bought and no water left, the layout watch's rule: pests by the field's left and lower
// edges and above a bed, where the tip stood 68 to 108 px from its pest (a player met it 120 px off).
TEST_F(FarmDayScreensOnData, APestsTipStandsByItsPest) {
    const tarvo::math::Point2<int> pests[] = {{60, 460}, {100, 460}, {660, 580}, {300, 140}};
    for (const std::string location : {"location_2"}) {
        SCOPED_TRACE(location);
        verdel::Farm& farm = farm_with_every_bed_planted(location.c_str());
        for (const char* name : {"owl", "altar", "neptun", "horn", "clock"})
            if (power_up_of(farm, name).level() == 0)
                power_up_of(farm, name).level_up();
        session->user()->add_shown_hint("first_flower");
        verdel::GameScreen day(*session);
        ASSERT_TRUE(start_day(day));
        for (const tarvo::math::Point2<int>& pest : pests) {
            session->user()->forget_hint("bug_1");
            game.tutorials().queue_hint("farm_" + location, "bug_1");
            game.tutorials().set_position("farm_" + location, "bug_1", pest);
            steps(2);
            verdel::TutorialScreen* tip = game.tutorials().current_screen();
            ASSERT_NE(tip, nullptr);
            ASSERT_EQ(screens().top_screen(), tip);
            for (const std::string& fault : e2e::near_and_clear_faults(screens(), *tip, &day, location))
                ADD_FAILURE() << fault;
            if (pest == pests[0]) {
                steps(12);
                draw();
                ASSERT_TRUE(write_screenshot(frame, "field_tip_golden_pest.png"));
            }
            close();
        }
        close();
    }
}

TEST_F(FarmDayScreensOnData, TheFlowerTipClosesWhenThePlayerPicksThePointedFlower) {
    // The new game's plants, on the first day.
    game.enter_farm();
    verdel::GameScreen day(*session);
    screens().push_screen(&day);

    verdel::TutorialScreen* tip = nullptr;
    for (int i = 0; i < 6000 && !tip; ++i) {
        step();
        verdel::TutorialScreen* shown = shown_tip();
        if (!shown)
            continue;
        if (shown->hint() == "flower") {
            tip = shown;
        } else if (vexlo::StringButton* close = shown->balloon_content().close_button()) {
            const auto at = close->absolute_position();
            click(at.x() + close->dimensions().width() / 2, at.y() + close->dimensions().height() / 2);
        } else if (verdel::Vegetation* thirsty = game.tutorial_vegetation()) {
            click(thirsty->ridge()->position().x(), thirsty->ridge()->position().y());
        }
    }
    ASSERT_NE(tip, nullptr);
    steps(12);
    ASSERT_TRUE(write_screenshot(frame, "first_day_flower_tip.png"));
    verdel::Vegetation* plant = game.tutorial_vegetation();
    ASSERT_NE(plant, nullptr);
    tarvo::math::Point2<int> flower;
    ASSERT_TRUE(game.tutorials().find_position("farm_location_1", "flower", flower));
    const size_t flowers = plant->products().hanging_products().size();

    // The flower's picture is free of the balloon and of the status panel in the corner.
    ScreenLayoutCheck check("flower tip");
    check.add_controls(tip->control());
    check.add_pointed(tip->balloon(), flower, flower_radius, "flower");
    for (const std::string& fault : check.faults())
        ADD_FAILURE() << fault;
    expect_layout(day.control(), "first day");
    const auto panel_at = vexlo::skin()->position("root/game_screen/item_stat");
    const auto panel_size = vexlo::skin()->dimensions("root/game_screen/item_stat");
    EXPECT_TRUE(flower.x() - flower_radius >= panel_at.x() + panel_size.width() ||
                flower.y() - flower_radius >= panel_at.y() + panel_size.height())
        << "the status panel covers the flower at " << flower.x() << ", " << flower.y();
    // Nor does the balloon cover the panel's counters and their labels.
    const auto balloon_at = tip->balloon().absolute_position();
    const auto balloon_size = tip->balloon().dimensions();
    EXPECT_FALSE(verdel::status_panel_area().Intersects(
        {balloon_at.x(), balloon_at.y(), balloon_size.width(), balloon_size.height()}))
        << "the balloon at " << balloon_at.x() << ", " << balloon_at.y() << " covers the status panel";

    // A click beside the flower picks nothing; the pick on the flower, outside the balloon, closes the tip.
    click(flower.x() + 3 * flower_radius, flower.y() + 3 * flower_radius);
    steps(4);
    ASSERT_EQ(screens().top_screen(), tip);
    click(flower.x(), flower.y());
    steps(4);
    EXPECT_NE(screens().top_screen(), tip);
    EXPECT_EQ(plant->products().hanging_products().size(), flowers - 1);
    EXPECT_EQ(game.tutorial_vegetation(), nullptr);
}

// A golden pest wears its ring around itself, so a click inside the ring hits it; hit once, it
// shows its hearts just above it. Written as golden_pest.png.
TEST_F(FarmDayScreensOnData, TheGoldenPestWearsItsRingAroundItselfAndReactsInsideIt) {
    game.enter_farm();
    game.tutorials().set_enabled(false);
    session->user()->add_shown_hint("first_flower");
    verdel::GameScreen day(*session);
    ASSERT_TRUE(start_day(day));
    verdel::Farm& farm = *game.current_farm();
    const std::shared_ptr<verdel::Bug> pest = farm.add_bug("beetle", {420, 360});
    ASSERT_NE(pest, nullptr);
    std::string entry = "beetle@1*3";
    verdel::Aura gold;
    ASSERT_TRUE(gold.parse(entry));
    pest->set_aura(gold);
    steps(2);
    const auto& ring = pest->aura_animation();
    ASSERT_NE(ring, nullptr);
    const auto centre = [&] {
        return tarvo::math::Point2<int>(int(pest->position().x()), int(pest->position().y()));
    };
    EXPECT_NEAR(ring->position().x() + ring->dimensions().width() / 2, centre().x(), 2) << "the ring around the pest";
    EXPECT_NEAR(ring->position().y() + ring->dimensions().height() / 2, centre().y(), 2) << "the ring around the pest";

    // A click inside the ring, off the pest's middle, hits it.
    const float life = pest->life();
    click(centre().x() + 12, centre().y() + 12);
    steps(3);
    EXPECT_LT(pest->life(), life) << "a click inside the ring hits the pest";
    draw();
    ASSERT_TRUE(write_screenshot(frame, "golden_pest.png"));
}

// The flower shop's tutorial, step by step as a player follows it, with a basket as full as the
// first farm's crate: each lesson's balloon stands beside its point, and the balloon that says what
// to take, then where to drop it, beside that flower or place; none hides a flower of the basket or
// the orders, an order's price or the status panel. Each lesson is written as bouquets_<lesson>.png,
// each step as bouquets_tutorial_<step>.png and bouquets_tutorial_<step>_drag.png.
TEST_F(FarmDayScreensOnData, TheFlowerShopsTutorialLeavesItsFlowersAndPricesInSight) {
    session->user()->add_shown_hint("auto_fill_bouquet");
    add_products("p_romashka_1", 5);
    add_products("p_bell_1", 4);
    add_products("p_rose_1", 3);
    // A rose where the complete bouquet's tip used to stand.
    auto under_the_tip = std::make_shared<verdel::Product>();
    under_the_tip->set_name("p_rose_1");
    under_the_tip->set_offset({413, 314});
    game.add_item(under_the_tip);
    verdel::BouquetsScreen flowers(*session);
    show(flowers, "bouquets_tutorial");
    const auto expect_shop_in_sight = [&](ScreenLayoutCheck& check) {
        check.add_flower_shop(flowers);
        for (const std::string& fault : check.faults())
            ADD_FAILURE() << fault;
    };
    int lessons = 0;
    for (verdel::TutorialScreen* lesson = shown_tip(); lesson; lesson = shown_tip()) {
        SCOPED_TRACE(lesson->hint());
        ++lessons;
        draw();
        ASSERT_TRUE(write_screenshot(frame, "bouquets_" + lesson->hint() + ".png"));
        ScreenLayoutCheck check(lesson->hint());
        check.add_controls(flowers.control());
        check.add_controls(lesson->control());
        ASSERT_TRUE(lesson->aim().has_value());
        const Kavo::Rect& aim = *lesson->aim();
        check.add_pointed_area(lesson->balloon(), {aim.mX, aim.mY}, {aim.mWidth, aim.mHeight}, "its point", 60);
        expect_shop_in_sight(check);
        vexlo::StringButton* got_it = lesson->balloon_content().close_button();
        ASSERT_NE(got_it, nullptr);
        click(verdel::control_centre(*got_it).x(), verdel::control_centre(*got_it).y());
        steps(12);
    }
    EXPECT_EQ(lessons, 4);

    const verdel::BouquetOrder& order = game.current_farm()->bouquet(0);
    const auto press = [&](const tarvo::math::Point2<int>& at, unsigned message) {
        screens().on_message(message, message == platform::WM_LBUTTONDOWN ? 1 : 0, window_point(at.x(), at.y()));
        steps(2);
    };
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        const verdel::BouquetItem* flower = flowers.bouquet_items().preferred();
        ASSERT_NE(flower, nullptr);
        ASSERT_NE(flowers.drag_balloon(), nullptr);
        const tarvo::math::Point2<int> at = flower->offset();
        draw();
        ASSERT_TRUE(write_screenshot(frame, "bouquets_tutorial_" + std::to_string(step + 1) + ".png"));
        ScreenLayoutCheck take("take a flower");
        take.add_controls(flowers.control());
        take.add_pointed(*flowers.drag_balloon(), at, flower_radius, "the flower to take");
        expect_shop_in_sight(take);

        move_mouse(at.x(), at.y());
        press(at, platform::WM_LBUTTONDOWN);
        ASSERT_NE(flowers.drag_balloon(), nullptr);
        const tarvo::math::Point2<int> place = order.item_position(step);
        ScreenLayoutCheck drag("drag it");
        drag.add_controls(flowers.control());
        drag.add_pointed(*flowers.drag_balloon(), place, flower_radius, "the place to fill");
        expect_shop_in_sight(drag);
        draw();
        ASSERT_TRUE(write_screenshot(frame, "bouquets_tutorial_" + std::to_string(step + 1) + "_drag.png"));
        move_mouse(place.x(), place.y());
        steps(2);
        press(place, platform::WM_LBUTTONUP);
        EXPECT_NE(order.slot(step), nullptr) << "the flower is seated";
    }

    // The complete bouquet's tip points at its order, clear of the basket's flowers.
    steps(12);
    verdel::TutorialScreen* complete = shown_tip();
    ASSERT_NE(complete, nullptr);
    EXPECT_EQ(complete->hint(), "full_bouquet");
    draw();
    ASSERT_TRUE(write_screenshot(frame, "bouquets_full_bouquet.png"));
    ScreenLayoutCheck check("full_bouquet");
    check.add_controls(flowers.control());
    check.add_controls(complete->control());
    check.add_pointed_area(complete->balloon(), {order.position().x(), order.position().y()},
                           {order.size().x(), order.size().y()}, "the complete order", 60);
    expect_shop_in_sight(check);
}

// A random player's basket of eleven daisies: the one the lesson means lies with another daisy's middle
// inside its box. The "take a daisy" balloon stood just below the meant flower, over that other one.
TEST_F(FarmDayScreensOnData, TheTakeAFlowerBalloonKeepsOffADaisyLyingHalfOverTheOneItMeans) {
    session->user()->add_shown_hint("auto_fill_bouquet");
    // The first is the one the lesson means; the eighth lies half over it.
    for (const tarvo::math::Point2<int> at :
         {tarvo::math::Point2<int>{479, 419}, {425, 439}, {369, 354}, {435, 406}, {516, 348}, {474, 380}, {377, 383},
          {464, 444}, {428, 348}, {367, 435}, {524, 409}}) {
        auto daisy = std::make_shared<verdel::Product>();
        daisy->set_name("p_romashka_1");
        daisy->set_offset(at);
        game.add_item(daisy);
    }
    verdel::BouquetsScreen flowers(*session);
    show(flowers, "bouquets_overlapping_daisies");
    for (verdel::TutorialScreen* lesson = shown_tip(); lesson; lesson = shown_tip()) {
        vexlo::StringButton* got_it = lesson->balloon_content().close_button();
        ASSERT_NE(got_it, nullptr);
        click(verdel::control_centre(*got_it).x(), verdel::control_centre(*got_it).y());
        steps(12);
    }
    const verdel::BouquetItem* meant = flowers.bouquet_items().preferred();
    ASSERT_NE(meant, nullptr);
    EXPECT_EQ(meant->offset(), (tarvo::math::Point2<int>{479, 419}));
    ASSERT_NE(flowers.drag_balloon(), nullptr);
    draw();
    ASSERT_TRUE(write_screenshot(frame, "bouquets_overlapping_daisies.png"));
    ScreenLayoutCheck take("take a daisy");
    take.add_controls(flowers.control());
    take.add_pointed(*flowers.drag_balloon(), meant->offset(), flower_radius, "the daisy to take");
    take.add_flower_shop(flowers);
    for (const std::string& fault : take.faults())
        ADD_FAILURE() << fault;
}

// The flowers a player picks hang on the ends of the stems, above the plant's own picture. A tip
// over the field keeps them in sight: the golden pest's tip by a pest above the beds, where a player
// met it over a daisy, with every bed of the farm planted and in flower.
TEST_F(FarmDayScreensOnData, AFieldTipKeepsOffTheFlowersOnTheStems) {
    verdel::Farm& farm = farm_with_every_bed_planted("location_3");
    std::vector<Kavo::Rect> flowers;
    for (const auto& bed : farm.ridges()) {
        verdel::Vegetation* plant = bed->vegetation();
        ASSERT_NE(plant, nullptr);
        while (plant->products().has_free_node())
            plant->products().grow("");
        for (const Kavo::Rect& flower :
             plant->products().product_areas(verdel::shifted(bed->position(), plant->image_offset())))
            flowers.push_back(flower);
    }
    ASSERT_FALSE(flowers.empty());
    session->user()->add_shown_hint("first_flower");
    verdel::GameScreen day(*session);
    ASSERT_TRUE(start_day(day));
    game.tutorials().queue_hint("farm_location_3", "bug_1");
    game.tutorials().set_position("farm_location_3", "bug_1", {440, 40});
    steps(12);
    verdel::TutorialScreen* tip = shown_tip();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->hint(), "bug_1");
    const Kavo::Rect balloon = verdel::control_area(tip->balloon());
    for (const Kavo::Rect& flower : flowers)
        EXPECT_FALSE(balloon.Intersects(flower))
            << "the balloon at " << balloon.mX << ", " << balloon.mY << " " << balloon.mWidth << "x" << balloon.mHeight
            << " covers the flower at " << flower.mX << ", " << flower.mY;
    draw();
    ASSERT_TRUE(write_screenshot(frame, "field_tip_over_flowers.png"));
    close();
}

// The well's balloon, once the full well's water fits the barrels, keeps off the beds, the plants
// and the flowers hanging above them on every farm; a player met it over a flower of the second
// farm, whose well stands above the beds.
TEST_F(FarmDayScreensOnData, TheWellsBalloonKeepsOffTheBedsAndFlowersOfEveryFarm) {
    game.tutorials().set_enabled(false);
    session->user()->add_shown_hint("first_flower");
    for (const char* location : {"location_1", "location_2", "location_3", "location_4", "location_5"}) {
        SCOPED_TRACE(location);
        verdel::Farm& farm = farm_with_every_bed_planted(location);
        game.set_money(1000000);
        // The well, and barrels that hold its water.
        for (const char* mark : {"shop_well", "shop_barrel"})
            game.set_mark(mark);
        for (const char* name : {"well", "water_storage"})
            for (int i = 0; i < 8; ++i) {
                const std::shared_ptr<verdel::ShopItem> entry = verdel::find_shop_item(game.shop_items(), name);
                ASSERT_NE(entry, nullptr);
                if (entry->nothing_to_buy())
                    break;
                entry->perform();
            }
        for (const auto& bed : farm.ridges())
            while (bed->vegetation() && bed->vegetation()->products().has_free_node())
                bed->vegetation()->products().grow("");
        game.remove_item(verdel::Water(), 1000);
        verdel::GameScreen day(*session);
        ASSERT_TRUE(start_day(day));
        ASSERT_NE(farm.well(), nullptr);
        farm.well()->fill_up();
        // The day fades in as it is drawn; the balloon then waits five seconds, with nothing to draw.
        steps(seconds(1.0f));
        for (int i = seconds(5.0f); i > 0; --i) {
            screens().update();
            clock.advance_ms(app->update_step());
        }
        ASSERT_NE(day.well_balloon(), nullptr);
        const Kavo::Rect balloon = verdel::control_area(*day.well_balloon());
        const Kavo::Rect well = verdel::control_area(*farm.well());
        for (const Kavo::Rect& area : verdel::field_areas(farm))
            if (area != well)
                EXPECT_FALSE(balloon.Intersects(area))
                    << "the balloon at " << balloon.mX << ", " << balloon.mY << " " << balloon.mWidth << "x"
                    << balloon.mHeight << " covers " << area.mX << ", " << area.mY << " " << area.mWidth << "x"
                    << area.mHeight;
        EXPECT_FALSE(balloon.Intersects(well)) << "the balloon covers the well";
        draw();
        ASSERT_TRUE(write_screenshot(frame, std::string("well_balloon_") + location + ".png"));
        close();
    }
}

// A flower that opens under the first-flower balloon moves the balloon off it: the balloon waits
// over the second bed, beside the third bed's plant, where a player met it over that plant's flower.
TEST_F(FarmDayScreensOnData, TheFirstFlowerBalloonMovesOffAFlowerThatOpensUnderIt) {
    game.enter_farm();
    verdel::Farm& farm = *game.current_farm();
    const std::vector<std::shared_ptr<verdel::Ridge>> beds(farm.ridges().begin(), farm.ridges().end());
    ASSERT_GE(beds.size(), 4u);
    for (size_t bed = 1; bed < 4; ++bed) {
        auto seedling = std::make_shared<verdel::Vegetation>();
        seedling->set_kind("romashka");
        beds[bed]->set_vegetation(seedling);
        seedling->set_ridge(beds[bed].get());
    }
    verdel::GameScreen day(*session);
    screens().push_screen(&day);
    for (int i = 0; i < 400 && !day.first_flower_balloon(); ++i) // past the pests' loading screen
        step();
    ASSERT_NE(day.first_flower_balloon(), nullptr);
    verdel::Ridge& third = *beds[2];
    while (third.vegetation()->products().has_free_node())
        third.vegetation()->products().grow("");
    steps(2);
    ASSERT_NE(day.first_flower_balloon(), nullptr);
    const Kavo::Rect balloon = verdel::control_area(*day.first_flower_balloon());
    for (const Kavo::Rect& flower :
         third.vegetation()->products().product_areas(verdel::shifted(third.position(), third.vegetation()->image_offset())))
        EXPECT_FALSE(balloon.Intersects(flower))
            << "the balloon at " << balloon.mX << ", " << balloon.mY << " " << balloon.mWidth << "x" << balloon.mHeight
            << " covers the flower at " << flower.mX << ", " << flower.mY;
    draw();
    ASSERT_TRUE(write_screenshot(frame, "first_day_first_flower_balloon_moved.png"));
}
