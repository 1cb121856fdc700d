// A new player's first steps with tips on, on the built data set: the town
// with its first tip, and the first farm day, where every balloon is closed by
// doing what it asks, where the player sees it, and the first flower is picked
// through its tip.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data_set/game_screens_fixture.h"
#include "data_set/screen_layout_check.h"
#include "kavo/sound/music_interface.h"
#include "vexlo/gui/tooltip.h"
#include "vexlo/resources/skin.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/ridge.h"
#include "verdel/farm/vegetation.h"
#include "verdel/items/product.h"
#include "verdel/screens/game_screen.h"
#include "verdel/screens/game_screens.h"
#include "verdel/screens/global_map_screen.h"
#include "verdel/screens/text_with_button.h"
#include "verdel/screens/town_screen.h"
#include "verdel/screens/tutorial_screen.h"

namespace verdel = tarvo::verdel;
namespace vexlo = tarvo::vexlo;

namespace {

// Half a product's picture (40 x 40) on the field.
constexpr int flower_radius = 20;

class FirstDayTips : public GameScreensFixture {
protected:
    FirstDayTips() : game(start_game()) {
        app->mMusicInterface = std::make_unique<Kavo::MusicInterface>();
        game.set_location("location_1");
        game.enter_town();
        push_backdrop();
    }
    // The tip on top once its fade is over; null when another screen is.
    verdel::TutorialScreen* shown_tip() {
        auto* shown = dynamic_cast<verdel::TutorialScreen*>(screens().top_screen());
        return shown && shown->control().is_visible() ? shown : nullptr;
    }

    verdel::Game& game;
};

} // namespace

TEST_F(FirstDayTips, TheTownShowsItsFirstTipInsideTheWindowAndTheVillagersUnderIt) {
    game.set_first_comics_shown(true);
    game.set_mark("location_1_comix");
    game.leave_town();
    verdel::GlobalMapScreen map(*session);
    screens().push_screen(&map);
    steps(12);
    map.enter_town("location_1");
    verdel::TutorialScreen* tip = nullptr;
    for (int i = 0; i < 400 && !(tip = shown_tip()); ++i)
        step();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->hint(), "town_talker");
    shoot(*tip, "town_tip");
    ASSERT_NE(map.town_screen(), nullptr);
    expect_layout(map.town_screen()->control(), "town");
    tip->request_close();
    steps(12);
    ASSERT_TRUE(write_screenshot(frame, "screen_town.png"));
}

TEST_F(FirstDayTips, TheFlowerTipClosesWhenThePlayerPicksThePointedFlower) {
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
