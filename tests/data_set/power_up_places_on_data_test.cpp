// Where the power-ups stand on every farm of the campaign's own data, with
// every bed bought and everything else of the shop bought too: a power-up's
// picture covers no bed and no plant of any kind a bed can bear (with a
// flower on every stem), no picture of the field's obstacles (trees, rocks,
// the well and its pail, the barrels and crates), no other power-up, the
// status panel or the day clock; and pests, coming in from the field's
// edges, still find a way to every bed past them.
// The hill farm in flower with every power-up is written as
// farm_power_up_places.png for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "data_set/campaign_fixture.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "kavo/graphics/rect.h"
#include "tarvo/properties/property_text.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "verdel/controls/status_panel_area.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/obstacle.h"
#include "verdel/farm/ridge.h"
#include "verdel/farm/vegetation.h"
#include "verdel/farm/way_map.h"
#include "verdel/items/item_creator.h"
#include "verdel/items/power_up_object.h"
#include "verdel/items/shop_item.h"
#include "verdel/model/game.h"
#include "verdel/model/resource_manager.h"
#include "verdel/support/power_up_steps.h"

namespace {

using namespace tarvo;

const char* const kFarmsToCheck[] = {"location_1", "location_2", "location_3", "location_4", "location_5"};
const char* const kPowerUpNames[] = {"owl", "altar", "neptun", "horn", "clock"};
// A flower's picture turns by its stem's angle and swells a little as it pulses: the drawn flower
// may reach this far beyond its straight picture.
constexpr int kFlowerSway = 8;

struct KeptArea {
    std::string what;
    Kavo::Rect rect;
};

std::string area_text(const Kavo::Rect& r) {
    return std::to_string(r.mX) + "-" + std::to_string(r.mX + r.mWidth) + " x " + std::to_string(r.mY) + "-" +
           std::to_string(r.mY + r.mHeight);
}

Kavo::Rect picture_area(const verdel::Obstacle& obstacle) {
    if (!obstacle.image())
        return {obstacle.position().x(), obstacle.position().y(), obstacle.size().width(), obstacle.size().height()};
    return {obstacle.position().x() + obstacle.image_offset().x(),
            obstacle.position().y() + obstacle.image_offset().y(), obstacle.image()->GetWidth(),
            obstacle.image()->GetHeight()};
}

// What the plant of the kind draws on the bed, a flower on each of its stems, from the bed's centre.
Kavo::Rect drawn_plant(verdel::Game& game, verdel::Ridge& bed, const std::string& kind) {
    auto plant = std::dynamic_pointer_cast<verdel::Vegetation>(game.item_creator().create_item(kind));
    if (!plant)
        return {};
    bed.set_vegetation(plant);
    plant->set_ridge(&bed);
    // A stem that throws its products off bears none to draw.
    for (int stem = 0; stem < 16 && plant->products().has_free_node(); ++stem)
        plant->products().grow("");
    plant->products().update(60.0f);
    Kavo::MemoryImage frame;
    frame.Create(800, 600);
    frame.Clear();
    Kavo::Graphics g(&frame);
    plant->draw(g);
    bed.set_vegetation(nullptr);
    const Kavo::Rect drawn = drawn_bounds(frame);
    if (drawn.mWidth <= 0)
        return {};
    const math::Point2<int>& centre = bed.position();
    return {drawn.mX - kFlowerSway - centre.x(), drawn.mY - kFlowerSway - centre.y(), drawn.mWidth + 2 * kFlowerSway,
            drawn.mHeight + 2 * kFlowerSway};
}

// The farm of the location with every bed, storage, the well and every power-up bought.
verdel::Farm& farm_with_everything_bought(verdel::Game& game, const std::string& location) {
    game.set_location(location);
    verdel::Farm& farm = *game.current_farm();
    game.set_money(1000000);
    for (const char* mark : {"shop_well", "shop_barrel", "shop_box", "shop_ridges"})
        game.set_mark(mark);
    while (!farm.uninstalled_ridges().empty())
        if (!farm.install_ridge(farm.uninstalled_ridges().front()))
            break;
    for (const char* name : {"water_storage", "product_storage", "well"})
        for (int i = 0; i < 8; ++i) {
            const std::shared_ptr<verdel::ShopItem> entry = verdel::find_shop_item(game.shop_items(), name);
            if (!entry || entry->nothing_to_buy())
                break;
            entry->perform();
        }
    for (const char* name : kPowerUpNames) {
        verdel::PowerUpObject& power_up = power_up_of(farm, name);
        if (power_up.level() == 0)
            power_up.level_up();
        power_up.update(0);
    }
    return farm;
}

Kavo::Rect picture_area(const verdel::PowerUpObject& power_up) {
    const auto& spot = power_up.state_animation();
    if (!spot)
        return {};
    return {spot->position().x(), spot->position().y(), spot->dimensions().width(), spot->dimensions().height()};
}

class PowerUpPlaces : public CampaignFixture {};

} // namespace

TEST_F(PowerUpPlaces, OnEveryFarmEachPowerUpStandsWhereNothingElseOfTheFieldIs) {
    // Every kind of plant: a bed of any farm may bear it.
    const std::vector<std::string> kinds = properties::split_semicolon_list(
        vexlo::VexloPropertyHolder("root/vegetations", false).value("vegetations", ""));
    ASSERT_FALSE(kinds.empty());
    for (const char* location : kFarmsToCheck) {
        SCOPED_TRACE(location);
        verdel::Game game("adventure");
        verdel::Farm& farm = farm_with_everything_bought(game, location);
        ASSERT_TRUE(farm.uninstalled_ridges().empty()) << "every bed bought";

        // Pests walk on the free cells of the way map, to any of the eight neighbours, from the
        // field's edges; each bed keeps a free cell beside it that they reach. Looked at before any
        // plant throws its products onto the field, where they lie in the pests' way.
        const verdel::WayMap& map = farm.way_map();
        ASSERT_GT(map.columns(), 0);
        std::vector<char> reached(size_t(map.columns()) * size_t(map.rows()), 0);
        std::deque<verdel::WayMap::NodeIndex> open;
        const auto visit = [&](int column, int row) {
            if (!map.is_free(column, row) || reached[size_t(row) * size_t(map.columns()) + size_t(column)])
                return;
            reached[size_t(row) * size_t(map.columns()) + size_t(column)] = 1;
            open.push_back({column, row});
        };
        for (int column = 0; column < map.columns(); ++column) {
            visit(column, 0);
            visit(column, map.rows() - 1);
        }
        for (int row = 0; row < map.rows(); ++row) {
            visit(0, row);
            visit(map.columns() - 1, row);
        }
        while (!open.empty()) {
            const verdel::WayMap::NodeIndex cell = open.front();
            open.pop_front();
            for (int dc = -1; dc <= 1; ++dc)
                for (int dr = -1; dr <= 1; ++dr)
                    visit(cell.column + dc, cell.row + dr);
        }
        std::vector<KeptArea> kept;
        std::vector<const verdel::Obstacle*> beds_and_power_ups;
        int bed_number = 0;
        for (const std::shared_ptr<verdel::Ridge>& ridge : farm.ridges()) {
            const std::string bed = "bed " + std::to_string(++bed_number);
            if (const verdel::Obstacle* picture = ridge->obstacle_const()) {
                beds_and_power_ups.push_back(picture);
                kept.push_back({bed, picture_area(*picture)});
            }
            // Whichever kind grows there.
            Kavo::Rect plants;
            for (const std::string& kind : kinds) {
                Kavo::Rect plant = drawn_plant(game, *ridge, kind);
                ASSERT_GT(plant.mWidth, 0) << kind << " draws nothing";
                plant.mX += ridge->position().x();
                plant.mY += ridge->position().y();
                plants = plants.mWidth > 0 ? plants.Union(plant) : plant;
            }
            kept.push_back({"the plants of " + bed, plants});
        }
        for (const char* name : kPowerUpNames)
            if (const std::shared_ptr<verdel::Obstacle> ground = farm.dynamic_obstacle(name))
                beds_and_power_ups.push_back(ground.get());
        for (const std::shared_ptr<verdel::Obstacle>& obstacle : farm.obstacles())
            if (std::find(beds_and_power_ups.begin(), beds_and_power_ups.end(), obstacle.get()) ==
                beds_and_power_ups.end())
                kept.push_back({"the obstacle " + (obstacle->image_name().empty() ? std::string("without picture")
                                                                                  : obstacle->image_name()),
                                picture_area(*obstacle)});
        kept.push_back({"the status panel", verdel::status_panel_area()});
        kept.push_back({"the day clock", verdel::day_clock_area()});

        for (const char* name : kPowerUpNames) {
            SCOPED_TRACE(name);
            const Kavo::Rect mine = picture_area(power_up_of(farm, name));
            ASSERT_GT(mine.mWidth, 0) << "the bought power-up shows";
            for (const KeptArea& other : kept)
                EXPECT_FALSE(mine.Intersects(other.rect))
                    << name << " at " << area_text(mine) << " covers " << other.what << " at " << area_text(other.rect);
            for (const char* other : kPowerUpNames)
                if (std::string(other) != name) {
                    const Kavo::Rect theirs = picture_area(power_up_of(farm, other));
                    EXPECT_FALSE(mine.Intersects(theirs))
                        << name << " at " << area_text(mine) << " covers the " << other << " at " << area_text(theirs);
                }
        }

        int reached_bed = 0;
        for (const std::shared_ptr<verdel::Ridge>& ridge : farm.ridges()) {
            ++reached_bed;
            const verdel::Obstacle& ground = *ridge->obstacle_const();
            const verdel::WayMap::NodeIndex first = map.cell_at(ground.position().x(), ground.position().y());
            const verdel::WayMap::NodeIndex last = map.cell_at(ground.position().x() + ground.size().width() - 1,
                                                               ground.position().y() + ground.size().height() - 1);
            bool beside = false;
            for (int column = first.column - 1; column <= last.column + 1 && !beside; ++column)
                for (int row = first.row - 1; row <= last.row + 1 && !beside; ++row)
                    beside = column >= 0 && row >= 0 && column < map.columns() && row < map.rows() &&
                             reached[size_t(row) * size_t(map.columns()) + size_t(column)];
            EXPECT_TRUE(beside) << "no pest reaches bed " << reached_bed << " at " << area_text(picture_area(ground));
        }
    }
}

// For a person to look at: the hill farm (location_3) with every bed bought and grown to the
// tallest bells in flower, every power-up at its last level. Written as farm_power_up_places.png.
TEST_F(PowerUpPlaces, AHillFarmInFlowerWithEveryPowerUp) {
    verdel::Game game("adventure");
    verdel::Farm& farm = farm_with_everything_bought(game, "location_3");
    Kavo::MemoryImage frame;
    frame.Create(800, 600);
    Kavo::Graphics g(&frame);
    Kavo::Image* ground = verdel::ResourceManager::instance()->image("location_3", "data/game/farms/location_3");
    ASSERT_NE(ground, nullptr);
    g.DrawImage(ground, 0, 0);
    // Each level places the power-up's ground anew: the field's obstacles are taken after the last.
    for (const char* name : kPowerUpNames) {
        verdel::PowerUpObject& power_up = power_up_of(farm, name);
        while (power_up.has_next_level())
            power_up.level_up();
        power_up.update(0);
    }
    std::vector<verdel::VisualObject*> objects;
    for (const auto& obstacle : farm.obstacles())
        objects.push_back(obstacle.get());
    for (const std::shared_ptr<verdel::Ridge>& ridge : farm.ridges()) {
        auto plant = std::dynamic_pointer_cast<verdel::Vegetation>(game.item_creator().create_item("bell_3"));
        ASSERT_NE(plant, nullptr);
        ridge->set_vegetation(plant);
        plant->set_ridge(ridge.get());
        for (int stem = 0; stem < 16 && plant->products().has_free_node(); ++stem)
            plant->products().grow("");
        plant->products().update(60.0f);
        objects.push_back(plant.get());
        if (std::find(objects.begin(), objects.end(), ridge->obstacle()) == objects.end())
            objects.push_back(ridge->obstacle());
    }
    for (const char* name : kPowerUpNames)
        objects.push_back(&power_up_of(farm, name));
    std::stable_sort(objects.begin(), objects.end(),
                     [](auto* a, auto* b) { return a->draw_priority() < b->draw_priority(); });
    for (verdel::VisualObject* object : objects)
        object->draw(g);
    EXPECT_TRUE(write_screenshot(frame, "farm_power_up_places.png"));
}
