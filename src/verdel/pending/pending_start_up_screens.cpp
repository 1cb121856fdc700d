// Plain stand-in bodies until the start-up screens are built.
#include "verdel/screens/game_screens.h"

namespace tarvo::verdel {

void show_logo_screen(GameSession&) {}
void release_logo_screen() {}
void release_loading_screen() {}
void release_credits_screen() {}

} // namespace tarvo::verdel
