#pragma once
// What the start-up routine and the game session ask of the game's screens:
// the screens they open and the holders they release.
#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "tarvo/vexlo/screens/basic_screen.h"
#include "verdel/screens/message_screen.h"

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

// The modal choice between a new game and the autosave.
class NewOrContinueGameScreen : public vexlo::BasicScreen {
public:
    enum Result : int32_t {
        new_game = 0,
        continue_game = 1,
        cancel = 2
    };
    NewOrContinueGameScreen(GameSession& session, std::function<void(Result)> on_result);
    // The player's answer, handed to the callback.
    void choose(Result result);

private:
    std::function<void(Result)> on_result_;
};

// The difficulty of a new game.
class SelectDifficultScreen : public vexlo::BasicScreen {
public:
    explicit SelectDifficultScreen(GameSession& session);
    void set_on_select(std::function<void()> on_select) { on_select_ = std::move(on_select); }
    // The player's pick: the screen pops itself, sets the game's difficulty, then runs the callback.
    void pick(int32_t difficulty);

private:
    GameSession& session_;
    std::function<void()> on_select_;
};

// The world map.
class GlobalMapScreen : public vexlo::BasicScreen {
public:
    explicit GlobalMapScreen(GameSession& session);
};

} // namespace tarvo::verdel
