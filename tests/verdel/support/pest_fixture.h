#pragma once
// A farm for pests: an 800 x 600 way map of 25 x 15 cells, the skin pictures
// of the pests "beetle" and "krot", direction pictures in the test
// application's image table, and a recording sound manager.
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "tarvo/math/dimensions2.h"
#include "tarvo/math/point2.h"
#include "verdel/farm/bug.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/obstacle.h"
#include "verdel/farm/ridge.h"
#include "verdel/farm/vegetation.h"
#include "verdel/support/farm_items_fixture.h"
#include "verdel/support/recording_sounds.h"

struct PestFixture : FarmItemsFixture {
    RecordingSounds* sounds = new RecordingSounds;
    tarvo::verdel::Farm& farm;

    static std::map<std::string, std::pair<int, int>> pest_pictures() {
        return {{"root/bug/target", {25, 25}},
                {"root/bugs/beetle/shadow", {20, 10}},
                {"root/bugs/krot/shadow", {20, 10}},
                {"root/krot/arrive", {30, 30}}};
    }

    explicit PestFixture(const std::string& strings_document = "<root/>")
        : FarmItemsFixture(pest_pictures(), strings_document), farm(enter()) {
        app.mSoundManager.reset(sounds);
        farm.way_map().init(800, 600, 25, 15);
        for (const char* kind : {"beetle", "krot"})
            for (const char* name : {"move", "stand", "eat", "hit", "reincorn"})
                add_direction_pictures(kind, name, 30, 20);
    }
    ~PestFixture() override { app.mSoundManager.reset(); }

    // The five loaded direction pictures of an animation in the image table.
    void add_direction_pictures(const std::string& folder, const std::string& name, int width, int height) {
        for (const char* direction : {"up", "right_up", "right", "right_down", "down"})
            app.image_files["data/bugs/" + folder + "/" + name + "/" + direction] = {width, height};
    }

    // A 50 x 50 ridge with a plant of the kind, blocking its rectangle on the
    // way map. The farm installs ridges only from its location data, so the
    // test files it straight into the farm's list.
    tarvo::verdel::Ridge& add_ridge(const tarvo::math::Point2<int>& centre, const std::string& plant_kind = "rose") {
        const tarvo::math::Dimensions2<int> size(50, 50);
        auto picture = std::make_shared<tarvo::verdel::Obstacle>(centre, size, "", tarvo::math::Vector2<int>(0, 0));
        auto ridge = std::make_shared<tarvo::verdel::Ridge>(centre, size, picture, "root/test/ridge");
        auto plant = std::make_shared<tarvo::verdel::Vegetation>();
        plant->set_kind(plant_kind);
        plant->set_ridge(ridge.get());
        ridge->set_vegetation(plant);
        farm.way_map().add_rect({centre.x() - size.width() / 2, centre.y() - size.height() / 2}, size);
        auto& ridges = const_cast<std::list<std::shared_ptr<tarvo::verdel::Ridge>>&>(farm.ridges());
        ridges.push_back(ridge);
        return *ridge;
    }

    std::shared_ptr<tarvo::verdel::Bug> make_bug(const std::string& kind, float x, float y) {
        auto bug = std::make_shared<tarvo::verdel::Bug>(kind, tarvo::math::Vector2<float>(x, y), &farm);
        bug->init();
        return bug;
    }

    // How often the sound of the path's stem was asked for.
    int sound_requests(const std::string& stem) const {
        int count = 0;
        for (const std::string& name : sounds->loaded)
            count += name.find(stem) != std::string::npos;
        return count;
    }
};
