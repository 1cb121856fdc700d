// Pictures of the campaign's content for a person to look at, drawn from the
// data the way the game's objects draw it: a farm day on the first farm (its
// ground, obstacles, storages, beds with plants and pests on the field), the
// world map with its town and farm buttons. They are written as farm_day.png
// and world_map.png into the build's screenshot folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "data_set/campaign_fixture.h"
#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/font.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "kavo/imagelib/image.h"
#include "kavo/imagelib/image_lib.h"
#include "kavo/resources/resource_manager.h"
#include "tarvo/properties/properties.h"
#include "tarvo/properties/property.h"
#include "tarvo/properties/property_manager.h"
#include "vexlo/properties/property_manager_registry.h"
#include "vexlo/resources/skin.h"
#include "verdel/farm/bug_animation_selecter.h"
#include "verdel/farm/direction.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/obstacle.h"
#include "verdel/farm/ridge.h"
#include "verdel/farm/storages.h"
#include "verdel/farm/vegetation.h"
#include "verdel/model/game.h"
#include "verdel/model/resource_manager.h"

namespace {

using namespace tarvo;

// A missing set and a missing property both come back as an empty text, which point() then reads
// as 0, 0.
std::string property(properties::PropertyManager* manager, const std::string& path, const std::string& name) {
    const properties::Properties* set = manager->find_properties(path);
    const properties::Property* found = set ? set->own_property(name) : nullptr;
    return found ? found->value() : "";
}

// "x; y" as two integers.
std::pair<int, int> point(const std::string& text) {
    // atoi stops at the semicolon and skips the blank after it, so "120; 45" gives 120 and 45.
    // Without a semicolon the second number is 0.
    const size_t split = text.find(';');
    return {std::atoi(text.c_str()), split == std::string::npos ? 0 : std::atoi(text.c_str() + split + 1)};
}

// The bits lie row by row, so the index is y times the width plus x. Nothing checks the range:
// callers pass points inside the picture.
uint32_t pixel(Kavo::MemoryImage& image, int x, int y) { return image.GetBits()[y * image.GetWidth() + x]; }

// Holds the 800x600 canvas that a test draws on, compares by pixel and writes out as its
// screenshot.
class CampaignPreview : public CampaignFixture {
protected:
    CampaignPreview() { frame.Create(800, 600); }

    // The cache keeps the picture; the tests only borrow the pointer and check it for null before
    // they draw with it.
    Kavo::Image* cached(const std::string& group, const std::string& name) {
        return verdel::ResourceManager::instance()->image(group, name);
    }

    Kavo::MemoryImage frame;
};

} // namespace

TEST_F(CampaignPreview, AFarmDayWithPlantsAndPests) {
    verdel::Game game("adventure");
    game.set_location("location_1");
    verdel::Farm& farm = *game.current_farm();
    for (const char* kind : {"bell_3", "rose_2"}) {
        // The catalogue hands out items by their base type, and the cast gives null for a kind
        // that is no plant, which the next line catches before the plant is used.
        auto plant = std::dynamic_pointer_cast<verdel::Vegetation>(game.item_creator().create_item(kind));
        ASSERT_NE(plant, nullptr) << kind;
        game.add_item(plant);
        EXPECT_TRUE(farm.plant_vegetation(plant)) << kind;
    }
    farm.water_storage().set_fill(0.7f);
    farm.product_storage().set_fill(0.4f);

    Kavo::Image* ground = cached("location_1", "data/game/farms/location_1");
    ASSERT_NE(ground, nullptr);
    {
        // The drawing object lives only inside this block, so it is gone before the canvas is
        // written to disk and read by pixel.
        Kavo::Graphics g(&frame);
        g.DrawImage(ground, 0, 0);
        // The field's objects in their draw order, as the field view draws them.
        std::vector<verdel::VisualObject*> objects;
        for (const auto& obstacle : farm.obstacles())
            objects.push_back(obstacle.get());
        // A bed is drawn through its obstacle, and the plant on it is an object of its own, pushed
        // after the bed and only if there is one.
        for (const auto& ridge : farm.ridges()) {
            objects.push_back(ridge->obstacle());
            if (ridge->vegetation())
                objects.push_back(ridge->vegetation());
        }
        objects.push_back(&farm.water_storage());
        objects.push_back(&farm.product_storage());
        // The sort is stable, so objects of equal priority keep the order in which they were
        // collected: a plant with the priority of its bed still comes after it and is drawn on
        // top.
        std::stable_sort(objects.begin(), objects.end(),
                         [](auto* a, auto* b) { return a->draw_priority() < b->draw_priority(); });
        for (verdel::VisualObject* object : objects)
            object->draw(g);
        // Pests on their way to the beds: the first cel of a direction of each kind.
        const struct {
            const char* kind;
            const char* animation;
            // The direction is the index into the list of animation pictures; x and y are the
            // point the pest's middle is drawn at.
            int direction, x, y;
        } pests[] = {{"beetle", "move", verdel::direction_right, 120, 300},
                     {"larva", "eat", verdel::direction_down, 370, 130},
                     {"locust", "move", verdel::direction_left_up, 620, 400},
                     {"krot", "stand", verdel::direction_up, 300, 440},
                     {"mouse", "stoled_p_rose_1", verdel::direction_right_up, 520, 350}};
        for (const auto& pest : pests) {
            // The second argument is the folder of the pictures, and here the name of the kind
            // serves for both.
            Kavo::Image* image =
                game.bug_animation_selecter(pest.animation).animations(pest.kind, pest.kind)[size_t(pest.direction)];
            ASSERT_NE(image, nullptr) << pest.kind;
            // The sheet is taken as one row of four cels, so a quarter of its width is one cel. A
            // sheet 256 wide gives a cel of 64, drawn from 32 pixels left of the point and, by
            // half its height, above it.
            const int cel = image->GetWidth() / 4;
            g.DrawImagePart(image, pest.x - cel / 2, pest.y - image->GetHeight() / 2,
                            Kavo::Rect(0, 0, cel, image->GetHeight()));
        }
    }
    // Written before the pixel checks, so that the picture is there to look at even when one of
    // them fails.
    ASSERT_TRUE(write_screenshot(frame, "farm_day.png"));
    // A pest covers the ground it stands on.
    EXPECT_NE(pixel(frame, 120, 300), 0u);
    // A second canvas with nothing but the ground. A point that differs between the two has been
    // covered by an object; (120, 300) is the middle of the beetle.
    Kavo::MemoryImage bare;
    bare.Create(800, 600);
    {
        Kavo::Graphics g(&bare);
        g.DrawImage(ground, 0, 0);
    }
    EXPECT_NE(pixel(frame, 120, 300), pixel(bare, 120, 300));
    const auto& first = farm.ridges().front();
    EXPECT_NE(pixel(frame, first->position().x(), first->position().y()),
              pixel(bare, first->position().x(), first->position().y()))
        << "the first bed is drawn";
}

TEST_F(CampaignPreview, TheWorldMapWithItsTownsAndFarms) {
    Kavo::Image* back = cached("global_map", "data/game/global_map/global_map_back");
    ASSERT_NE(back, nullptr);
    Kavo::Font* font = data.app.mResourceManager->GetFont("font_text_bold");
    ASSERT_NE(font, nullptr);
    {
        Kavo::Graphics g(&frame);
        g.DrawImage(back, 0, 0);
        g.SetFont(font);
        for (int n = 1; n <= 5; ++n) {
            // The farm buttons take their position and picture from the language properties, while
            // the town buttons below take theirs from the common ones.
            const std::string farm = "root/global_map/farm_" + std::to_string(n);
            const auto [fx, fy] = point(property(vexlo::language_property_manager(), farm, "position"));
            Kavo::Image* field =
                cached("global_map",
                       "data/game/global_map/" + property(vexlo::language_property_manager(), farm, "disabled_image"));
            ASSERT_NE(field, nullptr) << farm;
            g.DrawImage(field, fx, fy);
            const std::string town = "root/global_map/town_" + std::to_string(n);
            const auto [tx, ty] = point(property(vexlo::common_property_manager(), town, "position"));
            // The first town is open, the others wait for the quests.
            const char* state = n == 1 ? "normal_image" : "disabled_image";
            Kavo::Image* button =
                cached("global_map", "data/game/global_map/" + property(vexlo::common_property_manager(), town, state));
            ASSERT_NE(button, nullptr) << town;
            g.DrawImage(button, tx, ty);
            g.SetColor(Kavo::Color(75, 49, 32));
            // The town's name is written 96 pixels below the top of its button, from the button's
            // left edge.
            g.WriteString(vexlo::skin()->text("root/global_map/@town_" + std::to_string(n)), tx, ty + 96);
        }
    }
    ASSERT_TRUE(write_screenshot(frame, "world_map.png"));
    // Samples a point inside the first town's button, 49 right and 40 down from its corner,
    // against a point near the map's own corner that stands for the bare background.
    const auto [x, y] = point(property(vexlo::common_property_manager(), "root/global_map/town_1", "position"));
    EXPECT_NE(pixel(frame, x + 49, y + 40), pixel(frame, 4, 4)) << "the first town shows";
}
