#pragma once
// A plant of the kind "rose" on a ridge of the farm "glade" (50 x 50 from
// (200, 300): centre (225, 325)), with a 25 x 15 way map, the recording sound sink and a log of
// the plant's game events. Kind parameters are set before the plant is made.
#include <memory>
#include <string>
#include <vector>

#include "vexlo/config/standard_config_values.h"
#include "verdel/farm/obstacle.h"
#include "verdel/farm/ridge.h"
#include "verdel/farm/vegetation.h"
#include "verdel/model/game_events.h"
#include "verdel/support/farm_items_fixture.h"
#include "verdel/support/recording_sounds.h"

class PlantEventLog : public tarvo::verdel::GameEventsListener {
public:
    std::vector<std::string> events;
    void on_product_appeared(tarvo::verdel::Vegetation*, tarvo::verdel::Product*) override {
        events.push_back("appeared");
    }
    void on_product_gathered(tarvo::verdel::VisualObject*, tarvo::verdel::Product*) override {
        events.push_back("gathered");
    }
    void on_vegetation_eaten(tarvo::verdel::Vegetation*) override { events.push_back("eaten"); }
    void on_vegetation_died(tarvo::verdel::Vegetation*) override { events.push_back("died"); }
    void on_vegetation_hungry(tarvo::verdel::Vegetation*) override { events.push_back("hungry"); }
    void on_vegetation_poured(tarvo::verdel::Vegetation*, bool by_player) override {
        events.push_back(by_player ? "poured by player" : "poured by helper");
    }
    void on_no_room(tarvo::verdel::Vegetation*, tarvo::verdel::Product*) override { events.push_back("no_room"); }
    void on_no_water(tarvo::verdel::Vegetation*) override { events.push_back("no_water"); }
};

struct PlantFixture : FarmItemsFixture {
    static constexpr int centre_x = 225;
    static constexpr int centre_y = 325;

    RecordingSounds* sounds = new RecordingSounds;
    tarvo::verdel::Farm& farm = enter();
    std::shared_ptr<tarvo::verdel::Ridge> ridge;
    std::shared_ptr<tarvo::verdel::Vegetation> plant;
    PlantEventLog log;

    PlantFixture() {
        app.mSoundManager.reset(sounds);
        farm.way_map().init(800, 600, 25, 15);
        auto picture = std::make_shared<tarvo::verdel::Obstacle>(
            tarvo::math::Point2<int>(0, 0), tarvo::math::Dimensions2<int>(50, 50), "", tarvo::math::Vector2<int>(0, 0));
        ridge = std::make_shared<tarvo::verdel::Ridge>(tarvo::math::Point2<int>(200, 300),
                                                       tarvo::math::Dimensions2<int>(50, 50), picture,
                                                       "root/locations/glade/farm/ridges/test_ridge");
        ridge->attach(&farm); // the ridge's "position" is its top-left corner
        game.events().add(&log);
        // A player without tutorials: the first plant running dry is not saved by a hint here.
        game.tutorials().set_enabled(false);
    }
    ~PlantFixture() override {
        game.events().remove(&log);
        tarvo::vexlo::standard_config_values().debug_fast_upgrade.set(false);
    }

    void kind(const std::string& name, const std::string& value, const std::string& kind = "rose") {
        managers.set_common("root/vegetations/" + kind, name, value);
    }
    // A plant of the kind planted on the ridge.
    tarvo::verdel::Vegetation& plant_kind(const std::string& kind_name = "rose") {
        plant = std::make_shared<tarvo::verdel::Vegetation>();
        plant->set_kind(kind_name);
        ridge->set_vegetation(plant);
        plant->set_ridge(ridge.get());
        return *plant;
    }
    // Ten seconds of water and no product timer running out soon.
    tarvo::verdel::Vegetation& watered_plant(const std::string& degrade = "") {
        kind("hunger_min", "10");
        kind("hunger_max", "10");
        kind("min_product_delay", "100");
        kind("max_product_delay", "100");
        if (!degrade.empty())
            kind("degrade_to_vegetation", degrade);
        tarvo::verdel::Vegetation& p = plant_kind();
        p.step(0.0f); // the first step refills
        log.events.clear();
        sounds->loaded.clear();
        return p;
    }
};
