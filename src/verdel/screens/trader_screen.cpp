/*
 * Keeps the money line current by polling rather than by notification: a draw compares the game's
 * money with the amount last seen and renews the text on a difference.
 */
#include "verdel/screens/trader_screen.h"

#include "vexlo/gui/screen_system.h"
#include "verdel/model/app.h"
#include "verdel/model/game.h"
#include "verdel/model/game_session.h"
#include "verdel/screens/shop_screen_text.h"

namespace tarvo::verdel {

TraderScreen::TraderScreen(GameSession& session, Trader& trader, const std::string& path)
    : BasicScreen(session.app()->farm_screen_system(), path),
      session_(session),
      trader_(trader),
      step_seconds_(float(session.app()->update_step()) / 1000.0f),
      fader_(*this, *session.app(), 0.25f) {
    style_shop_text(money_spot_);
    update_money_text();
}

TraderScreen::~TraderScreen() = default;

void TraderScreen::update_money_text() { set_measured_text(money_spot_, shop_money_text(session_.game().money())); }

void TraderScreen::on_cancel() { screen_system().pop_screen(); }

void TraderScreen::on_draw(Kavo::Graphics& g) {
    const int money = session_.game().money();
    // The constructor sets the text but leaves last_money_ at -1, so with 120 the first draw
    // renews it once more and stores 120; later draws skip the work until the amount differs.
    if (money != last_money_) {
        last_money_ = money;
        update_money_text();
    }
    money_spot_.draw(&g);
}

} // namespace tarvo::verdel
