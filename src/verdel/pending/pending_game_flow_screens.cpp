// Plain stand-in bodies until the game-flow screens are built: each is an
// empty screen without a skin; the choices reach their callbacks only
// through `choose` and `pick`.
#include "verdel/model/app.h"
#include "verdel/model/game.h"
#include "verdel/model/game_session.h"
#include "verdel/screens/game_screens.h"

namespace tarvo::verdel {

NewOrContinueGameScreen::NewOrContinueGameScreen(GameSession& session, std::function<void(Result)> on_result)
    : BasicScreen(session.app()->farm_screen_system(), ""), on_result_(std::move(on_result)) {}

void NewOrContinueGameScreen::choose(Result result) {
    if (on_result_)
        on_result_(result);
}

SelectDifficultScreen::SelectDifficultScreen(GameSession& session)
    : BasicScreen(session.app()->farm_screen_system(), ""), session_(session) {}

// The tutorial flag is not set (the game has none yet).
void SelectDifficultScreen::pick(int32_t difficulty) {
    screen_system().pop_screen();
    session_.game().set_difficulty(difficulty);
    if (on_select_)
        on_select_();
}

GlobalMapScreen::GlobalMapScreen(GameSession& session) : BasicScreen(session.app()->farm_screen_system(), "") {}

} // namespace tarvo::verdel
