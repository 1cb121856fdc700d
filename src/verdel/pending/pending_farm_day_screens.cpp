// Plain stand-in bodies until the game screen and the farm shop are built:
// each is a screen without a skin, the shop with the current farm's shop
// panel alone. The shop's to-town and start-day choices reach the town only
// through `go_to_town` and `on_start_day_click`.
#include "verdel/controls/storage_full_sign_control.h"
#include "verdel/items/inventory_item.h"
#include "verdel/farm/farm.h"
#include "verdel/model/app.h"
#include "verdel/model/game.h"
#include "verdel/model/game_session.h"
#include "verdel/screens/continue_day_screen.h"
#include "verdel/screens/gain_medal_screen.h"
#include "verdel/screens/game_menu_screen.h"
#include "verdel/screens/game_screen.h"
#include "verdel/screens/level_up_screen.h"
#include "verdel/screens/message_screen.h"
#include "verdel/screens/pause_screen.h"
#include "verdel/screens/shop_screen_farm.h"
#include "tarvo/vexlo/gui/property_control_holder.h"
#include "tarvo/vexlo/gui/tooltip.h"

namespace tarvo::verdel {

GameScreen::GameScreen(GameSession& session)
    : BasicScreen(session.app()->farm_screen_system(), ""),
      game_session_(&session),
      fader_(*this, *session.app(), 0.25f) {}
GameScreen::~GameScreen() = default;
void GameScreen::open_game_menu() {}
void GameScreen::on_activate() { BasicScreen::on_activate(); }
void GameScreen::on_deactivate() { BasicScreen::on_deactivate(); }
void GameScreen::on_show() { BasicScreen::on_show(); }
void GameScreen::on_hide() {}
void GameScreen::on_calculate() { BasicScreen::on_calculate(); }

ShopScreenFarm::ShopScreenFarm(GameSession& session, std::function<void()> on_start_day)
    : BasicScreen(session.app()->farm_screen_system(), ""),
      game_session_(&session),
      shop_panel_(control(), *session.game().current_farm()),
      to_town_button_({control(), "", "", nullptr}),
      step_seconds_(float(session.app()->update_step()) / 1000.0f),
      on_start_day_(std::move(on_start_day)),
      start_day_button_({control(), "", "", nullptr}),
      fader_(*this, *session.app(), 0.25f) {}
ShopScreenFarm::~ShopScreenFarm() = default;

void ShopScreenFarm::go_to_town() {
    left_town_ = true;
    screen_system().pop_screen();
}

void ShopScreenFarm::on_start_day_click() { start_day(); }

void ShopScreenFarm::start_day() {
    screen_system().pop_screen();
    if (on_start_day_)
        on_start_day_();
}

void ShopScreenFarm::on_show() { BasicScreen::on_show(); }
void ShopScreenFarm::on_hide() {}
void ShopScreenFarm::on_calculate() { BasicScreen::on_calculate(); }

} // namespace tarvo::verdel
