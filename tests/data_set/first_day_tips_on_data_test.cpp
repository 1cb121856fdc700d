// The first farm day of a new player with tips on, on the built data set:
// every balloon the day shows is closed by doing what it asks, where the
// player sees it, and the first flower is picked through its tip.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data_set/game_screens_fixture.h"
#include "kavo/sound/music_interface.h"
#include "vexlo/gui/tooltip.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/ridge.h"
#include "verdel/farm/vegetation.h"
#include "verdel/items/product.h"
#include "verdel/screens/game_screen.h"
#include "verdel/screens/game_screens.h"
#include "verdel/screens/text_with_button.h"
#include "verdel/screens/tutorial_screen.h"

namespace verdel = tarvo::verdel;
namespace vexlo = tarvo::vexlo;

namespace {

class FirstDayTips : public GameScreensFixture {
protected:
    FirstDayTips() : game(start_game()) {
        app->mMusicInterface = std::make_unique<Kavo::MusicInterface>();
        game.set_location("location_1");
        game.enter_town();
        push_backdrop();
        game.enter_farm();
    }

    verdel::Game& game;
};

} // namespace

TEST_F(FirstDayTips, TheFlowerTipClosesWhenThePlayerPicksThePointedFlower) {
    verdel::Farm& farm = *game.current_farm();
    auto plant = std::dynamic_pointer_cast<verdel::Vegetation>(game.item_creator().create_item("romashka"));
    ASSERT_NE(plant, nullptr);
    game.add_item(plant);
    ASSERT_TRUE(farm.plant_vegetation(plant));
    verdel::GameScreen day(*session);
    screens().push_screen(&day);

    verdel::TutorialScreen* tip = nullptr;
    for (int i = 0; i < 6000 && !tip; ++i) {
        step();
        auto* shown = dynamic_cast<verdel::TutorialScreen*>(screens().top_screen());
        if (!shown || !shown->control().is_visible())
            continue;
        if (shown->hint() == "flower") {
            tip = shown;
        } else if (vexlo::StringButton* close = shown->balloon_content().close_button()) {
            const auto at = close->absolute_position();
            click(at.x() + close->dimensions().width() / 2, at.y() + close->dimensions().height() / 2);
        } else if (shown->hint() == "water") {
            click(plant->ridge()->position().x(), plant->ridge()->position().y());
        }
    }
    ASSERT_NE(tip, nullptr);
    steps(12);
    ASSERT_TRUE(write_screenshot(frame, "first_day_flower_tip.png"));
    ASSERT_FALSE(plant->products().hanging_products().empty());
    const auto flower = plant->products().hanging_products().front()->position();
    const auto at = tip->balloon().absolute_position();
    const auto size = tip->balloon().dimensions();
    EXPECT_FALSE(flower.x() >= at.x() && flower.x() < at.x() + size.width() && flower.y() >= at.y() &&
                 flower.y() < at.y() + size.height())
        << "the balloon covers its flower at " << flower.x() << ", " << flower.y();
    click(flower.x(), flower.y());
    steps(4);
    EXPECT_NE(screens().top_screen(), tip);
    EXPECT_TRUE(plant->products().hanging_products().empty());
}
