// What the game state asks of the application: the weapon's cursor and
// closing the town screen of a town that is disabled while the player is in it.
#include "verdel/screens/screen_fixture.h"

#include "verdel/items/weapon.h"

using namespace tarvo::verdel;

namespace {

struct GameAndApp : ScreenFixture {
    GameAndApp() { managers.install(); }
};

} // namespace

TEST_F(GameAndApp, TheWeaponsCursorReachesTheCursorManagerWhenSetAndWhenAttached) {
    Game& game = start_game();
    app->cursor_manager().set_weapon_cursor("");
    game.set_weapon(std::make_shared<Weapon>()); // a weapon without data points with "attack"
    EXPECT_EQ(app->cursor_manager().weapon_cursor(), "attack");

    app->cursor_manager().set_weapon_cursor("");
    game.attach(session.get());
    EXPECT_EQ(app->cursor_manager().weapon_cursor(), "attack");
}

TEST_F(GameAndApp, DisablingTheTownThePlayerIsInClosesItsScreen) {
    Game& game = start_game();
    game.enable_town("location_2");
    tarvo::vexlo::BasicScreen map(screens(), "");
    tarvo::vexlo::BasicScreen town(screens(), "");
    screens().push_screen(&map);
    screens().push_screen(&town);
    step();
    ASSERT_EQ(screens().top_screen(), &town);

    game.set_location("location_2");
    game.enter_town();
    game.disable_town("location_3"); // another town: nothing closes
    step();
    EXPECT_EQ(screens().top_screen(), &town);
    game.disable_town("location_2");
    step();
    EXPECT_EQ(screens().top_screen(), &map);
    EXPECT_FALSE(game.town_enabled("location_2"));
    screens().pop_all_screens();
    step();
}
