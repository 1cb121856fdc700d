// Plain stand-in bodies until the bugs loading screen is built.
#include "verdel/screens/game_screens.h"

namespace tarvo::verdel {

void release_bugs_loading_screen() {}

} // namespace tarvo::verdel
