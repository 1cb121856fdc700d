// The farm shops as a player meets them, on the built data set: the first
// farm's once with every sign offered (a planted bed, empty beds, beds for
// sale, the next barrel and crate, water, selling, the well and every
// power-up), once with every purchase made, and on a new game's first day
// with its first-seeds tip; every later town's with its beds planted but one
// and every sign offered. No sign or tip lies over another sign, a button, a
// bed, a plant or the status panel, and every sign and button reacts at its
// visible centre. The shop's tips, shown by the shop, stand beside what they
// mean, the new-beds tip beside the sign of the bed for sale and the water tip beside the Buy water
// sign on every farm. The shops are written as screen_farm_shop_every_sign.png,
// screen_farm_shop_every_purchase.png, screen_farm_shop_first_tip.png,
// screen_farm_shop_location_N.png, screen_farm_shop_owl_tip.png,
// screen_farm_shop_horn_tip.png, screen_farm_shop_new_beds_location_N.png and
// screen_farm_shop_water_tip_location_N.png into the build's screenshot folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data_set/game_screens_fixture.h"
#include "data_set/screen_layout_check.h"
#include "e2e/farm_picture_watch.h"
#include "kavo/graphics/memory_image.h"
#include "kavo/sound/music_interface.h"
#include "verdel/controls/controls_holder.h"
#include "verdel/controls/shop_button_ctrl.h"
#include "verdel/controls/shop_control.h"
#include "verdel/controls/status_panel_area.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/obstacle.h"
#include "verdel/farm/ridge.h"
#include "verdel/farm/vegetation.h"
#include "verdel/items/power_up_object.h"
#include "verdel/items/product.h"
#include "verdel/items/ridges_shop_item.h"
#include "verdel/items/shop_item.h"
#include "verdel/items/water.h"
#include "verdel/items/water_storage_shop_item.h"
#include "verdel/screens/shop_screen_farm.h"
#include "verdel/screens/tutorial_screen.h"
#include "verdel/support/power_up_steps.h"
#include "vexlo/gui/tooltip.h"

namespace verdel = tarvo::verdel;
namespace vexlo = tarvo::vexlo;

namespace {

const char* const kPowerUps[] = {"owl", "altar", "neptun", "horn", "clock"};
// A bed reacts within 15 px of its centre.
constexpr int bed_radius = 14;

class FarmShopSigns : public GameScreensFixture {
protected:
    FarmShopSigns() : game(start_game()) {
        app->mMusicInterface = std::make_unique<Kavo::MusicInterface>();
        game.set_location("location_1");
        game.enter_town();
        game.tutorials().set_enabled(false);
        game.set_money(100000);
        // A later day: the first seeds were bought, so the first seeds' tip is gone.
        for (const char* mark :
             {"first_vegetation", "shop_well", "shop_barrel", "shop_box", "shop_vegetation", "shop_ridges"})
            game.set_mark(mark);
        for (const char* name : kPowerUps)
            game.set_mark(std::string("shop_") + name + "_1");
        for (int i = 0; i < 3; ++i) {
            auto product = std::make_shared<verdel::Product>();
            product->set_name("p_romashka_1");
            game.add_item(product);
        }
        push_backdrop();
    }

    // The shop shown and drawn as `name`, its layout held to every rule.
    void check_shop(const std::string& name) {
        verdel::ShopScreenFarm shop(*session, [] {});
        screens().push_screen(&shop);
        steps(40);
        draw();
        EXPECT_TRUE(write_screenshot(frame, "screen_" + name + ".png"));
        ScreenLayoutCheck check(name);
        check.add_controls(shop.control());
        verdel::RidgesShopItem* ridges = shop.shop_panel().ridges_item();
        ASSERT_NE(ridges, nullptr);
        int bed = 0;
        for (const auto& node : ridges->nodes())
            check.add_target("bed " + std::to_string(++bed), node->hot_spot(), bed_radius);
        keep_beds_and_plants_clear(check, *ridges);
        const Kavo::Rect panel = verdel::status_panel_area();
        check.add_keep_clear("the status panel", {panel.mX, panel.mY}, {panel.mWidth, panel.mHeight});
        e2e::add_farm_picture(check, shop);
        for (const std::string& fault : check.faults())
            ADD_FAILURE() << fault;
        expect_clickables_react(shop.control(), name);
        screens().pop_screen();
        screens().update();
    }

    // The tip queued on the shown shop's page, as the shop shows it after the tips queued before it;
    // null when it does not show.
    verdel::TutorialScreen* show_tip(const std::string& hint) {
        session->user()->forget_hint(hint);
        game.tutorials().queue_hint("shop_" + game.current_place().location, hint);
        for (int shown = 0; shown < 20; ++shown) {
            steps(12);
            verdel::TutorialScreen* tip = game.tutorials().current_screen();
            if (tip == nullptr || tip->hint() == hint)
                return tip;
            close_tip(*tip);
        }
        return nullptr;
    }

    void close_tip(verdel::TutorialScreen& tip) {
        tip.request_close();
        steps(4);
    }

    static void keep_field_panel_and_clock_clear(ScreenLayoutCheck& check, verdel::RidgesShopItem& ridges) {
        keep_beds_and_plants_clear(check, ridges);
        for (const auto& [what, area] : {std::pair{"the status panel", verdel::status_panel_area()},
                                         std::pair{"the day clock", verdel::day_clock_area()}})
            check.add_keep_clear(what, {area.mX, area.mY}, {area.mWidth, area.mHeight});
    }

    // Every bed's picture and every plant's: no sign covers them.
    static void keep_beds_and_plants_clear(ScreenLayoutCheck& check, verdel::RidgesShopItem& ridges) {
        int bed = 0;
        for (const auto& node : ridges.nodes()) {
            const std::string name = "bed " + std::to_string(++bed);
            verdel::Ridge& ridge = *node->ridge();
            if (const verdel::Obstacle* picture = ridge.obstacle_const(); picture && picture->image())
                check.add_keep_clear(name,
                                     {picture->position().x() + picture->image_offset().x(),
                                      picture->position().y() + picture->image_offset().y()},
                                     {picture->image()->GetWidth(), picture->image()->GetHeight()});
            verdel::Vegetation* plant = ridge.vegetation();
            if (const Kavo::MemoryImage* picture = plant ? plant->image() : nullptr)
                check.add_keep_clear("the plant of " + name,
                                     {ridge.position().x() + plant->image_offset().x(),
                                      ridge.position().y() + plant->image_offset().y()},
                                     {picture->GetWidth(), picture->GetHeight()});
        }
    }

    verdel::Game& game;
};

// A new game's first farm, before its first seeds.
class FirstDayShop : public GameScreensFixture {
protected:
    FirstDayShop() : game(start_game()) {
        app->mMusicInterface = std::make_unique<Kavo::MusicInterface>();
        game.set_location("location_1");
        game.enter_town();
        push_backdrop();
    }

    verdel::Game& game;
};

} // namespace

TEST_F(FarmShopSigns, EverySignOfferedStandsApartAndReacts) {
    ASSERT_TRUE(plant_on_farm(game, "romashka"));
    check_shop("farm_shop_every_sign");
}

TEST_F(FarmShopSigns, EveryPurchaseMadeLeavesEveryBedFree) {
    verdel::Farm& farm = *game.current_farm();
    while (!farm.uninstalled_ridges().empty())
        ASSERT_TRUE(farm.install_ridge(farm.uninstalled_ridges().front()));
    for (const char* name : {"water_storage", "product_storage", "well"})
        for (int i = 0; i < 8; ++i) {
            const std::shared_ptr<verdel::ShopItem> entry = find_shop_item(game.shop_items(), name);
            if (entry->nothing_to_buy())
                break;
            entry->perform();
        }
    for (const char* name : kPowerUps)
        power_up_of(farm, name).level_up();
    for (int bed = 0; bed < 3; ++bed)
        ASSERT_TRUE(plant_on_farm(game, "romashka"));
    check_shop("farm_shop_every_purchase");
}

// The later towns' shops with every sign offered: a sign for the empty bed, one to sell the first
// plant, one for the next bed for sale and every power-up's. They stand clear of every bed and plant.
TEST_F(FarmShopSigns, InTheLaterTownsNoSignLiesOverABedOrAPlant) {
    for (const char* location : {"location_2", "location_3", "location_4", "location_5"}) {
        SCOPED_TRACE(location);
        game.set_location(location);
        game.enter_town();
        verdel::Farm& farm = *game.current_farm();
        ASSERT_FALSE(farm.uninstalled_ridges().empty());
        for (size_t bed = 1; bed < farm.ridges().size(); ++bed)
            ASSERT_TRUE(plant_on_farm(game, "romashka"));
        check_shop(std::string("farm_shop_") + location);
    }
}

// Day 1 as a new player meets it: the first-seeds tip stands beside the free beds and the plant
// button it asks the player to click, not over them, and leaves the status panel and the day clock
// readable; the plant button still reacts at its centre. Written as screen_farm_shop_first_tip.png.
TEST_F(FirstDayShop, TheFirstSeedsTipLeavesTheBedsThePlantButtonThePanelAndTheClockFree) {
    ASSERT_FALSE(game.has_mark("first_vegetation"));
    for (const int difficulty : {0, 1}) {
        const std::string name = "first day, difficulty " + std::to_string(difficulty);
        SCOPED_TRACE(name);
        game.set_difficulty(difficulty);
        verdel::ShopScreenFarm shop(*session, [] {});
        screens().push_screen(&shop);
        steps(40);
        verdel::ShopControl& panel = shop.shop_panel();
        vexlo::Tooltip* tip = panel.first_vegetation_balloon();
        ASSERT_NE(tip, nullptr);
        if (difficulty == 0) {
            draw();
            EXPECT_TRUE(write_screenshot(frame, "screen_farm_shop_first_tip.png"));
        }
        ScreenLayoutCheck check(name);
        check.add_controls(shop.control());
        verdel::RidgesShopItem& ridges = *panel.ridges_item();
        int bed = 0;
        for (const auto& node : ridges.nodes())
            check.add_target("bed " + std::to_string(++bed), node->hot_spot(), bed_radius);
        tarvo::math::Point2<int> first_bed;
        ASSERT_TRUE(ridges.selected_ridge_position(first_bed));
        check.add_pointed(*tip, first_bed, bed_radius, "first seeds");
        const Kavo::Rect area = verdel::status_panel_area();
        const Kavo::Rect clock = verdel::day_clock_area();
        check.add_keep_clear("the status panel", {area.mX, area.mY}, {area.mWidth, area.mHeight});
        check.add_keep_clear("the day clock", {clock.mX, clock.mY}, {clock.mWidth, clock.mHeight});
        for (const std::string& fault : check.faults())
            ADD_FAILURE() << fault;
        expect_clickables_react(shop.control(), name);
        screens().pop_screen();
        screens().update();
    }
}

// Each tip of the shop, shown by the shop as a player meets it (the field, the beds for sale and the
// signs kept in sight), stands beside what it talks about and covers neither it nor a bed, a plant,
// a sign, the status panel or the day clock. With every sign offered, some tips find no free place
// within the usual reach: their reach is the nearest free place there.
TEST_F(FarmShopSigns, TheShopsTipsStandBesideWhatTheyMeanAndLeaveThePanelAndClockFree) {
    verdel::ShopScreenFarm shop(*session, [] {});
    screens().push_screen(&shop);
    steps(12);
    // The shop's own balloons for these two stay away; each shows here as a tip.
    for (const char* hint : {"sell_prod", "buy_water"})
        session->user()->add_shown_hint(hint);
    game.tutorials().set_enabled(true);
    struct Case {
        const char* hint;
        // The middle of what the tip talks about and half its size: a picture or a balloon of the shop.
        tarvo::math::Point2<int> at;
        int radius;
        int reach = 60;
    };
    const Case cases[] = {
        {"well", {650, 72}, 50},
        // The barrel's sign, rows 346 to 405: the tip may stand right under it.
        {"barrel", {86, 375}, 30},
        {"box", {735, 295}, 35, 150},
        // Between the crate's and the fountain's signs and the power-ups on offer under them, the
        // owl's tip finds room only over the pond.
        {"owl", {720, 525}, 40, 120},
        {"altar", {230, 443}, 30},
        {"neptun", {600, 525}, 40},
        {"horn", {445, 420}, 40},
        {"clock", {525, 420}, 40},
        {"sell_prod", {740, 119}, 30, 120},
        {"buy_water", {136, 216}, 30, 170},
        {"start_day", {666, 567}, 20, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hint);
        verdel::TutorialScreen* tip = show_tip(c.hint);
        ASSERT_NE(tip, nullptr);
        ScreenLayoutCheck check(c.hint);
        check.add_controls(shop.control());
        check.add_controls(tip->control());
        check.add_pointed(tip->balloon(), c.at, c.radius, c.hint, c.reach);
        keep_field_panel_and_clock_clear(check, *shop.shop_panel().ridges_item());
        for (const std::string& fault : check.faults())
            ADD_FAILURE() << fault;
        if (std::string(c.hint) == "owl" || std::string(c.hint) == "horn") {
            draw();
            EXPECT_TRUE(write_screenshot(frame, std::string("screen_farm_shop_") + c.hint + "_tip.png"));
        }
        close_tip(*tip);
    }
}

// The new-beds tip on every farm, as the shop shows it once beds are for sale: it stands beside the
// sign of the bed for sale, which hangs under that farm's own rows of beds, without covering it.
TEST_F(FarmShopSigns, TheNewBedsTipStandsBesideTheSignOfTheBedForSaleOnEveryFarm) {
    game.tutorials().set_enabled(true);
    for (const char* location : {"location_1", "location_2", "location_3", "location_4", "location_5"}) {
        SCOPED_TRACE(location);
        game.set_location(location);
        game.enter_town();
        verdel::ShopScreenFarm shop(*session, [] {});
        screens().push_screen(&shop);
        verdel::TutorialScreen* tip = show_tip("new_ridge");
        ASSERT_NE(tip, nullptr);
        verdel::RidgesShopItem& beds = *shop.shop_panel().ridges_item();
        ASSERT_NE(beds.ridge_holder(), nullptr);
        const vexlo::Control& sign = *beds.ridge_holder();
        ASSERT_TRUE(sign.is_visible());
        ScreenLayoutCheck check(location);
        check.add_controls(shop.control());
        check.add_controls(tip->control());
        check.add_pointed_area(tip->balloon(), sign.absolute_position(), sign.dimensions(), "new beds", 60);
        keep_field_panel_and_clock_clear(check, beds);
        for (const std::string& fault : check.faults())
            ADD_FAILURE() << fault;
        draw();
        EXPECT_TRUE(write_screenshot(frame, std::string("screen_farm_shop_new_beds_") + location + ".png"));
        close_tip(*tip);
        screens().pop_screen();
        screens().update();
    }
}

// The shop's own water tip on every farm, shown until the player first buys water, with every sign
// offered: it stands by the "Buy water" sign it speaks of, within reach of it, inside the window and
// off that sign, the other signs, the buttons, the beds, the panel and the clock. It stood about 100
// px below the sign, over the path.
TEST_F(FarmShopSigns, TheWaterTipStandsBesideTheBuyWaterSignOnEveryFarm) {
    game.tutorials().set_enabled(true);
    session->user()->add_shown_hint("can_buy_water");
    for (const char* location : {"location_1", "location_2", "location_3", "location_4", "location_5"}) {
        SCOPED_TRACE(location);
        game.set_location(location);
        game.enter_town();
        session->user()->forget_hint("buy_water");
        verdel::Farm& farm = *game.current_farm();
        farm.inventory().remove_items(verdel::Water(), farm.inventory().item_count(verdel::Water()));
        verdel::ShopScreenFarm shop(*session, [] {});
        screens().push_screen(&shop);
        steps(12);
        const vexlo::Tooltip* tip = shop.shop_panel().buy_water_balloon();
        ASSERT_NE(tip, nullptr);
        const verdel::ControlsHolder* sign = nullptr;
        for (const auto& item : shop.shop_panel().items())
            if (const auto* water = dynamic_cast<const verdel::WaterStorageShopItem*>(item.get()))
                sign = water->water_balloon().holder.get();
        ASSERT_TRUE(sign != nullptr && sign->is_visible());
        ScreenLayoutCheck check(location);
        check.add_controls(shop.control());
        check.add_pointed_area(*tip, sign->absolute_position(), sign->dimensions(), "buy water", 30);
        keep_field_panel_and_clock_clear(check, *shop.shop_panel().ridges_item());
        for (const std::string& fault : check.faults())
            ADD_FAILURE() << fault;
        draw();
        EXPECT_TRUE(write_screenshot(frame, std::string("screen_farm_shop_water_tip_") + location + ".png"));
        screens().pop_screen();
        screens().update();
    }
}

// Each power-up's tip in the fifth town's shop, every sign offered there, keeps off the well, the
// barrels, the crates and the power-ups on offer as well as off the bought ones: the clock's tip lay
// over the altar on offer, and every town's tips over some power-up on offer.
TEST_F(FarmShopSigns, ThePowerUpTipsKeepOffWhatTheShopOffers) {
    game.tutorials().set_enabled(true);
    game.set_location("location_5");
    game.enter_town();
    verdel::ShopScreenFarm shop(*session, [] {});
    screens().push_screen(&shop);
    for (const char* hint : kPowerUps) {
        SCOPED_TRACE(hint);
        verdel::TutorialScreen* tip = show_tip(hint);
        ASSERT_NE(tip, nullptr);
        ScreenLayoutCheck check(hint);
        check.add_controls(tip->control());
        e2e::add_farm_picture(check, shop);
        for (const std::string& fault : check.faults())
            ADD_FAILURE() << fault;
        close_tip(*tip);
    }
}

// The seeds' balloon over the first bed, beside the status panel, leaves the panel readable.
TEST_F(FarmShopSigns, TheSeedBalloonOfTheFirstBedLeavesTheStatusPanelFree) {
    verdel::ShopScreenFarm shop(*session, [] {});
    screens().push_screen(&shop);
    steps(12);
    verdel::RidgesShopItem& ridges = *shop.shop_panel().ridges_item();
    const tarvo::math::Point2<int> bed = ridges.nodes().front()->hot_spot();
    ASSERT_TRUE(ridges.hit_test(bed));
    ridges.show_plant_balloon(bed);
    steps(4);
    ASSERT_NE(ridges.balloon(), nullptr);
    const Kavo::Rect panel = verdel::status_panel_area();
    const auto at = ridges.balloon()->absolute_position();
    const auto size = ridges.balloon()->dimensions();
    EXPECT_FALSE(panel.Intersects({at.x(), at.y(), size.width(), size.height()}))
        << "the seeds' balloon at " << at.x() << ", " << at.y() << " covers the status panel";
    draw();
    EXPECT_TRUE(write_screenshot(frame, "screen_farm_shop_seeds.png"));
}
