#pragma once
// What the start-up routine and the game session ask of the game's screens:
// the screens they open and the holders they release.
namespace tarvo::verdel {

class GameSession;

void show_logo_screen(GameSession& session);
void show_main_menu(GameSession& session);
void release_logo_screen();
void release_loading_screen();
void release_bugs_loading_screen();
void release_main_menu();
void release_credits_screen();

} // namespace tarvo::verdel
