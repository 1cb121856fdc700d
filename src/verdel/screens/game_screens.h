#pragma once
// What the start-up routine and the game session ask of the game's screens:
// the screens they open and the holders they release.
#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "vexlo/screens/basic_screen.h"
#include "verdel/screens/global_map_screen.h"
#include "verdel/screens/message_screen.h"
#include "verdel/screens/new_or_continue_game_screen.h"
#include "verdel/screens/select_difficult_screen.h"

namespace tarvo::verdel {

class App;
class GameSession;

void show_logo_screen(GameSession& session);
void show_loading_screen(GameSession& session);
void show_main_menu(GameSession& session);
void show_credits_screen(GameSession& session);
// The modal pest loading screen for the kinds of a day's waves; while it is
// up, is_preloading_bugs is true and the game screen's step does nothing.
void show_bugs_loading_screen(GameSession& session, const std::set<std::string>& kinds);
bool is_preloading_bugs();
void release_logo_screen();
void release_loading_screen();
void release_bugs_loading_screen();
void release_main_menu();
void release_credits_screen();

} // namespace tarvo::verdel
