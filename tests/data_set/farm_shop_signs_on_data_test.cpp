// The farm shops as a player meets them, on the built data set: the first
// farm's once with every sign offered (a planted bed, empty beds, beds for
// sale, the next barrel and crate, water, selling, the well and every
// power-up), once with every purchase made, and on a new game's first day
// with its first-seeds tip; every later town's with its beds planted but one
// and every sign offered. No sign or tip lies over another sign, a button, a
// bed, a plant or the status panel, and every sign and button reacts at its
// visible centre. The shops are written as screen_farm_shop_every_sign.png,
// screen_farm_shop_every_purchase.png, screen_farm_shop_first_tip.png and
// screen_farm_shop_location_N.png into the build's screenshot folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data_set/game_screens_fixture.h"
#include "data_set/screen_layout_check.h"
#include "kavo/graphics/memory_image.h"
#include "kavo/sound/music_interface.h"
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
        for (const std::string& fault : check.faults())
            ADD_FAILURE() << fault;
        expect_clickables_react(shop.control(), name);
        screens().pop_screen();
        screens().update();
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

// Each tip of the shop stands beside what it talks about, leaving it, the status panel and the
// day clock in sight.
TEST_F(FarmShopSigns, TheShopsTipsStandBesideWhatTheyMeanAndLeaveThePanelAndClockFree) {
    verdel::ShopScreenFarm shop(*session, [] {});
    screens().push_screen(&shop);
    steps(12);
    struct Case {
        const char* hint;
        // The middle of what the tip talks about and half its size: a picture or a balloon of the shop.
        tarvo::math::Point2<int> at;
        int radius;
    };
    const Case cases[] = {
        {"well", {620, 72}, 50},       {"barrel", {86, 376}, 30},     {"box", {735, 295}, 35},
        {"owl", {720, 525}, 40},       {"altar", {230, 443}, 30},     {"neptun", {600, 525}, 40},
        {"horn", {300, 75}, 40},       {"clock", {420, 75}, 40},      {"sell_prod", {740, 119}, 30},
        {"buy_water", {136, 216}, 30}, {"start_day", {666, 567}, 20}, {"new_ridge", {245, 280}, 30},
    };
    const Kavo::Rect panel = verdel::status_panel_area();
    const Kavo::Rect clock = verdel::day_clock_area();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hint);
        verdel::TutorialScreen tip(*session, c.hint);
        screens().push_modal_screen(&tip);
        steps(12);
        ScreenLayoutCheck check(c.hint);
        check.add_controls(tip.control());
        check.add_pointed(tip.balloon(), c.at, c.radius, c.hint);
        check.add_keep_clear("the status panel", {panel.mX, panel.mY}, {panel.mWidth, panel.mHeight});
        check.add_keep_clear("the day clock", {clock.mX, clock.mY}, {clock.mWidth, clock.mHeight});
        for (const std::string& fault : check.faults())
            ADD_FAILURE() << fault;
        if (std::string(c.hint) == "owl") {
            draw();
            EXPECT_TRUE(write_screenshot(frame, "screen_farm_shop_owl_tip.png"));
        }
        screens().pop_screen();
        screens().update();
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
