// Plain stand-in bodies until the flower shop is built.
#include "verdel/model/app.h"
#include "verdel/model/game_session.h"
#include "verdel/screens/bouquets_screen.h"

namespace tarvo::verdel {

// Stand-in: an empty screen without a skin that Esc closes.
BouquetsScreen::BouquetsScreen(GameSession& session) : BasicScreen(session.app()->farm_screen_system(), "") {}

BouquetsScreen::~BouquetsScreen() = default;

void BouquetsScreen::close() { screen_system().pop_screen(); }

void BouquetsScreen::on_cancel() { close(); }

} // namespace tarvo::verdel
