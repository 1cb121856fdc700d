// The power-ups on the campaign's own data: on every farm each kind is offered
// and bought level by level under its marks, stands on the field, lights up,
// takes a click and acts; the shop names, describes and hints every level.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "data_set/campaign_fixture.h"
#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "tarvo/code_page.h"
#include "tarvo/properties/property_text.h"
#include "vexlo/gui/animation_spot.h"
#include "vexlo/resources/skin.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "vexlo/xml/xml_node_reader.h"
#include "verdel/farm/bug.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/obstacle.h"
#include "verdel/items/power_up_shop_item.h"
#include "verdel/model/game.h"
#include "verdel/model/game_documents.h"
#include "verdel/model/game_events.h"
#include "verdel/model/resource_manager.h"
#include "verdel/support/power_up_steps.h"

namespace {

using namespace tarvo;
using verdel::PowerUpObject;

const char* const kLocations[] = {"location_1", "location_2", "location_3", "location_4", "location_5"};
// The same strings serve as shop item names, text and mark stems, and obstacle names, so each
// entry has to match the data in all of these places. The order is also the order of buying and
// clicking.
const char* const kPowerUps[] = {"owl", "altar", "neptun", "horn", "clock"};
// Levels run from 1 to this number. It has to equal the last level in the data, since the buying
// test expects no next level once this many are bought.
constexpr int kLevels = 2;

struct PowerUpEvents : verdel::GameEventsListener {
    int activated = 0;
    void on_power_up_activated(verdel::Farm*, const math::Point2<int>&) override { ++activated; }
};

// A point of the power-up's picture that its hit test takes; none when there is none.
std::optional<math::Point2<int>> hit_point(const PowerUpObject& power_up) {
    const auto& spot = power_up.state_animation();
    if (!spot)
        return std::nullopt;
    // Rows are scanned from the top and the first accepted pixel wins. The picture's position is
    // added to each pixel because the hit test takes field coordinates: with the picture at (100,
    // 50), its pixel (3, 0) is tried as (103, 50).
    for (int y = 0; y < spot->dimensions().height(); ++y)
        for (int x = 0; x < spot->dimensions().width(); ++x) {
            const math::Point2<int> point(spot->position().x() + x, spot->position().y() + y);
            if (power_up.hit_test(point))
                return point;
        }
    // Reached when the hit test refuses every pixel, or when the picture has no area to scan.
    return std::nullopt;
}

bool text_exists(const std::string& key) { return vexlo::skin()->text_exist(key); }

// Adds nothing to the fixture; the separate type gives these tests a suite name of their own.
class PowerUpCampaign : public CampaignFixture {};

} // namespace

TEST_F(PowerUpCampaign, EveryLevelHasItsNameDescriptionAndShopHint) {
    for (const char* name : kPowerUps) {
        // The owl's texts have a longer stem than the others: level 1 is looked up as "owl_level1"
        // for the owl but as "altar1" for the altar.
        const std::string stem = std::string(name) == "owl" ? "owl_level" : name;
        for (int level = 1; level <= kLevels; ++level) {
            EXPECT_TRUE(text_exists("root/item_names/@" + stem + std::to_string(level))) << name << level;
            EXPECT_TRUE(text_exists("root/desc/@" + stem + std::to_string(level))) << name << level;
        }
        // The tutorial text and the buy button's label exist once for each kind, so they carry no
        // level number.
        EXPECT_TRUE(text_exists(std::string("root/tutorial/@") + name)) << name;
        EXPECT_TRUE(text_exists(std::string("root/button/buy_") + name + "/@label")) << name;
    }
}

TEST_F(PowerUpCampaign, EveryFarmsShopListsThePowerUpsWithTheirBalloons) {
    for (const char* location : kLocations) {
        // A missing node and a missing attribute both end as a null pointer, so the single
        // assertion below covers either case and names the farm.
        const auto node = vexlo::xml::find_node(verdel::location_xml(location), "farm/shop/buy");
        const auto* items = node ? node->attribute("items") : nullptr;
        ASSERT_NE(items, nullptr) << location;
        const std::vector<std::string> listed =
            properties::split_semicolon_list(to_narrow_string(items->value()));
        for (const char* name : kPowerUps) {
            SCOPED_TRACE(std::string(location) + " " + name);
            EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end());
            vexlo::VexloPropertyHolder balloon(
                std::string("root/locations/") + location + "/shop_control/click_obj_buttons/" + name, false);
            for (const char* picture : {"buy_img", "cant_buy_img"})
                EXPECT_NE(verdel::ResourceManager::instance()->image("shop", balloon.value(picture, "")), nullptr)
                    << picture;
        }
    }
}

TEST_F(PowerUpCampaign, OnEveryFarmEachPowerUpIsBoughtStandsLightsUpAndActs) {
    for (const char* location : kLocations) {
        SCOPED_TRACE(location);
        // A new game for each farm, so that money, marks and bought levels don't carry over from
        // the farm before.
        verdel::Game game("adventure");
        PowerUpEvents events;
        game.events().add(&events);
        game.set_location(location);
        verdel::Farm& farm = *game.current_farm();
        game.set_money(100000);
        for (const char* name : kPowerUps) {
            SCOPED_TRACE(name);
            PowerUpObject& power_up = power_up_of(farm, name);
            for (int level = 1; level <= kLevels; ++level) {
                // The mark is set before the entry is looked up and asked for its next level, for
                // example "shop_owl_1" and then "shop_owl_2".
                game.set_mark("shop_" + std::string(name) + "_" + std::to_string(level));
                // The cast gives null both when the shop has no such item and when the item is of
                // another type.
                const auto entry = std::dynamic_pointer_cast<verdel::PowerUpShopItem>(
                    verdel::find_shop_item(game.shop_items(), name));
                ASSERT_NE(entry, nullptr);
                ASSERT_TRUE(entry->next_level_offered()) << level;
                ASSERT_NE(entry->picture(), nullptr);
                EXPECT_GT(entry->picture()->GetWidth(), 0);
                const math::Point2<int> shown = entry->picture_animation()->position();
                EXPECT_TRUE(shown.x() >= 0 && shown.y() >= 0 && shown.y() < 600) << "on the screen";
                // Money and price are read before the purchase, because performing it raises the
                // level and the entry may then quote the price of the next one.
                const int money = game.money();
                const int price = entry->price();
                EXPECT_GT(price, 0);
                entry->perform();
                EXPECT_EQ(game.money(), money - price);
                EXPECT_EQ(power_up.level(), level);
            }
            EXPECT_FALSE(power_up.has_next_level());
            ASSERT_NE(power_up.state_animation(), nullptr);
            ASSERT_NE(farm.dynamic_obstacle(name), nullptr);
            // The power-up has to be lit before a point is searched for, as the click point is
            // wanted on its lit picture.
            ASSERT_TRUE(light_up(power_up));
            const auto point = hit_point(power_up);
            ASSERT_TRUE(point.has_value()) << "the lit power-up has pixels to click";
            EXPECT_EQ(farm.cursor_kind_at(*point), 2);
        }

        // Each acts on its click.
        const std::shared_ptr<verdel::Bug> pest = farm.add_bug("beetle", {400, 300});
        ASSERT_NE(pest, nullptr);
        // Life and prize count are taken before any click, so the checks below measure only what
        // the clicks change.
        const float life = pest->life();
        const size_t prizes = farm.dropped_items().size();
        for (const char* name : kPowerUps) {
            PowerUpObject& power_up = power_up_of(farm, name);
            // The point is searched for again here, and dereferencing it relies on the first loop
            // having found one for this power-up.
            ASSERT_TRUE(power_up.click(*hit_point(power_up))) << name;
        }
        // All five were clicked, yet the count must be exactly one: the other four must not raise
        // this event.
        EXPECT_EQ(events.activated, 1) << "the owl's event";
        EXPECT_EQ(farm.dropped_items().size(), prizes + 1) << "the altar's prize";
        EXPECT_LT(pest->life(), life) << "the fountain's wound";
        EXPECT_FALSE(pest->is_dead());
        EXPECT_GE(farm.horn().calls_left(), 3) << "the horn's calls";
        // An exact float comparison: the factor has to be this very value straight after the
        // click, not on its way towards it.
        EXPECT_EQ(farm.time_factor(), 0.4f) << "the clock's slowing";
        // Counted after the clicks, so only pests that arrive during the steps below can raise the
        // number.
        const size_t pests = farm.bugs().size();
        // Only the horn is stepped, 200 times 0.033 or 6.6 in all, so the rest of the farm doesn't
        // advance meanwhile.
        for (int step = 0; step < 200; ++step)
            farm.horn().update_action(0.033f);
        EXPECT_GT(farm.bugs().size(), pests) << "called pests arrive";
        // The listener is declared after the game and so is destroyed first; removing it here
        // keeps the game from holding a pointer to it.
        game.events().remove(&events);
    }
}

// For a person to look at: the first farm with every power-up at level 2, the
// altar lit, over the field's obstacles.
TEST_F(PowerUpCampaign, AFarmWithItsPowerUps) {
    verdel::Game game("adventure");
    game.set_location("location_1");
    verdel::Farm& farm = *game.current_farm();
    Kavo::MemoryImage frame;
    frame.Create(800, 600);
    Kavo::Graphics g(&frame);
    Kavo::Image* ground = verdel::ResourceManager::instance()->image("location_1", "data/game/farms/location_1");
    ASSERT_NE(ground, nullptr);
    g.DrawImage(ground, 0, 0);
    std::vector<verdel::VisualObject*> objects;
    for (const auto& obstacle : farm.obstacles())
        objects.push_back(obstacle.get());
    for (const char* name : kPowerUps) {
        PowerUpObject& power_up = power_up_of(farm, name);
        // Levels are raised directly rather than through the shop, so this picture needs neither
        // marks nor money.
        while (power_up.level() < kLevels)
            power_up.level_up();
        // The altar is left out because it is lit separately after the loop.
        if (std::string(name) != "altar")
            power_up.update(0);
        objects.push_back(&power_up);
    }
    ASSERT_TRUE(light_up(farm.altar()));
    // Lower priorities are drawn first and get covered by higher ones. The sort is stable, so at
    // equal priority the obstacles, added first, stay beneath the power-ups.
    std::stable_sort(objects.begin(), objects.end(),
                     [](auto* a, auto* b) { return a->draw_priority() < b->draw_priority(); });
    for (verdel::VisualObject* object : objects)
        object->draw(g);
    ASSERT_TRUE(write_screenshot(frame, "farm_power_ups.png"));
    for (const char* name : kPowerUps)
        EXPECT_TRUE(hit_point(power_up_of(farm, name)).has_value()) << name << " shows on the field";
}
