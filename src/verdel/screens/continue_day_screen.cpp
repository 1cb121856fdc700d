/*
 * Takes the player off the farm, either at a normal step or at shutdown. The button, cancel and
 * accept only set a flag, which on_calculate acts on at the next step. The constructor registers
 * on_terminate with the application, and the destructor removes it by its stored id, because the
 * callback holds a pointer to this screen.
 */
#include "verdel/screens/continue_day_screen.h"

#include <string>

#include "verdel/model/app.h"
#include "verdel/model/game.h"
#include "verdel/model/game_session.h"
#include "verdel/model/saved_games.h"
#include "verdel/screens/skin_text.h"

namespace tarvo::verdel {

namespace {

const std::string continue_day_screen_path = "root/continue_day_screen";

} // namespace

ContinueDayScreen::ContinueDayScreen(GameSession& session)
    : BasicScreen(session.app()->farm_screen_system(), continue_day_screen_path),
      session_(session),
      leave_button_({control(), continue_day_screen_path + "/cancel", "root/button/normal", nullptr}),
      fader_(*this, *session.app(), 0.25f) {
    // On day 4 the label shows 5.
    const vexlo::TextParams next_day{{L"%day%", std::to_wstring(session.game().day() + 1)}};
    leave_button_.set_label(skin_text_with("root/button/cancel_day/@label", next_day));
    leave_button_.set_on_click([this] { request_leave(); });
    terminate_callback_id_ = session.app()->add_terminate_callback([this] { on_terminate(); });
}

ContinueDayScreen::~ContinueDayScreen() { session_.app()->remove_terminate_callback(terminate_callback_id_); }

// The farm is left only when the session has saved games and one of them is in use.
void ContinueDayScreen::on_terminate() {
    if (session_.saved_games() && session_.saved_games()->has_game())
        session_.game().leave_farm();
}

void ContinueDayScreen::on_calculate() {
    BasicScreen::on_calculate();
    if (!leave_requested_)
        return;
    // Cleared first, so one request leaves the farm and pops the two screens once.
    leave_requested_ = false;
    session_.game().leave_farm();
    // The day-end screen, then the game screen under it.
    screen_system().pop_screen();
    screen_system().pop_screen();
}

} // namespace tarvo::verdel
