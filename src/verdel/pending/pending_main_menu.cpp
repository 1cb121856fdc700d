// Plain stand-in bodies until the main menu is built.
#include "verdel/screens/game_screens.h"

namespace tarvo::verdel {

void show_main_menu(GameSession&) {}
void release_main_menu() {}

} // namespace tarvo::verdel
