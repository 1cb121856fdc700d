// What the world map and the towns read besides the campaign, on the built
// data set: the frames of the balloons and name tooltips, the balloons'
// fonts, the town's buttons, and the portrait's place in the window.
#include <gtest/gtest.h>

#include <string>

#include "data_set/campaign_fixture.h"
#include "kavo/graphics/memory_image.h"
#include "kavo/resources/resource_manager.h"
#include "tarvo/properties/properties.h"
#include "tarvo/properties/property.h"
#include "tarvo/properties/property_manager.h"
#include "vexlo/properties/property_manager_registry.h"
#include "vexlo/resources/skin.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "verdel/model/resource_manager.h"

namespace {

using namespace tarvo;

std::string language_value(const std::string& path, const std::string& name) {
    const properties::Properties* set = vexlo::language_property_manager()->find_properties(path);
    const properties::Property* property = set ? set->own_property(name) : nullptr;
    return property ? property->value() : "";
}

using WorldScreensData = CampaignFixture;

// A locked town on the map is a disabled button, grey, which takes no click and shows no name: the
// map's balloons, the first one and the one it shows after quiet seconds, say what it waits for.
TEST_F(WorldScreensData, TheMapsBalloonsSayWhatAGreyTownWaitsFor) {
    for (const char* balloon : {"root/tutorial/@first_town", "root/tutorial/@global_map_show_town_baloon"})
        EXPECT_TRUE(vexlo::skin()->text(balloon).ends_with(L" Grey towns open as your quests lead there.")) << balloon;
}

TEST_F(WorldScreensData, BalloonsTooltipsAndTownButtonsResolve) {
    vexlo::Skin& main = *vexlo::skin();
    vexlo::Skin& common = *vexlo::common_skin();
    for (const std::string frame : {"root/tutorial/baloon", "root/tooltip"}) {
        Kavo::MemoryImage* picture = common.find_image(frame);
        ASSERT_NE(picture, nullptr) << frame;
        const int border = common.int_value_or(frame + "/border", "left", 0);
        EXPECT_GT(border, 0) << frame;
        EXPECT_GE(picture->GetWidth(), 3 * border) << frame << ": a frame cut in thirds";
    }
    EXPECT_NE(main.find_font("root/tooltip/font"), nullptr);

    for (const char* balloon : {"root/global_map/show_town_tt", "root/town_screen/show_farm_tt",
                                "root/tutorial/quest_tooltip"}) {
        const std::string font = language_value(balloon, "font");
        EXPECT_NE(verdel::ResourceManager::instance()->font("common", font), nullptr) << balloon << " " << font;
        EXPECT_FALSE(language_value(balloon, "color").empty()) << balloon;
    }
    EXPECT_NE(main.find_font(language_value("root/tutorial", "text_font")), nullptr);

    for (const std::string button : {"root/town_screen/to_global_map", "root/town_screen/shop_screen_farm"}) {
        const std::string back = language_value(button, "back_image");
        const std::shared_ptr<Kavo::MemoryImage> picture = main.file_image(back);
        ASSERT_NE(picture, nullptr) << button << " " << back;
        EXPECT_EQ(main.dimensions(button), math::Dimensions2<int>(picture->GetWidth(), picture->GetHeight()))
            << button;
        const math::Point2<int> at = main.position(button);
        EXPECT_LE(at.y() + picture->GetHeight(), 600) << button;
    }
    ASSERT_TRUE(data.app.mResourceManager->LoadResources("root/town_screen"));
    for (const char* state : {"normal", "active", "selected", "disabled"})
        EXPECT_NE(main.find_image(std::string("root/town_screen/quest_info/") + state), nullptr) << state;

    vexlo::VexloPropertyHolder portrait("root/town_screen/large_quest_holder", false);
    const math::Point2<int> at = portrait.point_value("position", {-1, -1});
    const math::Dimensions2<int> size = portrait.dimensions_value("dimensions", {0, 0});
    EXPECT_TRUE(at.x() >= 0 && at.y() >= 0 && at.x() + size.width() <= 800 && at.y() + size.height() <= 600);
}

} // namespace
