// Plain stand-in bodies until the world map is built: an empty screen
// without a skin.
#include "verdel/model/app.h"
#include "verdel/model/game_session.h"
#include "verdel/screens/game_screens.h"

namespace tarvo::verdel {

GlobalMapScreen::GlobalMapScreen(GameSession& session) : BasicScreen(session.app()->farm_screen_system(), "") {}

} // namespace tarvo::verdel
