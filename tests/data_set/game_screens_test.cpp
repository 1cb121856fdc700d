// The game's own screens built on the campaign's data as the running game
// builds them: every one finds its pictures, fonts and texts, lays out at
// real places, and is drawn into the build's screenshot folder for a person
// to look at.
#include <gtest/gtest.h>

#include "data_set/game_screens_fixture.h"
#include "verdel/screens/main_menu_screen.h"

namespace {

using namespace tarvo;

class GameScreens : public GameScreensFixture {};

} // namespace

TEST_F(GameScreens, MainMenu) {
    start_game();
    verdel::show_main_menu(*session);
    steps(20);
    ASSERT_TRUE(write_screenshot(frame, "screen_main_menu.png"));
}
