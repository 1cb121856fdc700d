/*
 * Builds the menu's buttons and opens a modal screen for most of them. Each opened screen lives in
 * a holder of the menu while the screen system has its address. When the menu is shown again it
 * releases the options, load and save screens, and looks first at whether a save was made. Leaving
 * the game goes through a flag in the session, which the game screen below reads when it is shown.
 */
#include "verdel/screens/game_menu_screen.h"

#include <string>

#include "verdel/model/app.h"
#include "verdel/model/game_session.h"
#include "verdel/screens/cached_background.h"
#include "verdel/screens/load_game_screen.h"
#include "verdel/screens/options_screen.h"
#include "verdel/screens/quest_screen.h"
#include "verdel/screens/save_game_screen.h"
#include "verdel/screens/skin_text.h"

namespace tarvo::verdel {

namespace {

const std::string game_menu_button_style = "root/button_styles/normal";

vexlo::StringButton::Params game_menu_button(vexlo::Control& parent, const char* name) {
    return {parent, std::string("root/game_menu/") + name, game_menu_button_style, nullptr};
}

} // namespace

GameMenuScreen::GameMenuScreen(GameSession& session)
    : BasicScreen(session.app()->farm_screen_system(), ""),
      session_(session),
      back_button_(game_menu_button(control(), "back")),
      options_button_(game_menu_button(control(), "options")),
      exit_button_(game_menu_button(control(), "exit")),
      save_button_(game_menu_button(control(), "save")),
      load_button_(game_menu_button(control(), "load")),
      quest_button_(game_menu_button(control(), "quest")),
      fader_(*this, *session.app(), 0.25f) {
    const std::pair<vexlo::StringButton*, const char*> labels[] = {
        {&back_button_, "back"}, {&options_button_, "options"}, {&exit_button_, "exit"},
        {&save_button_, "save"}, {&load_button_, "load"},       {&quest_button_, "quest"}};
    // The short name completes the key of the label: "save" reads
    // "root/button/game_menu_save/@label".
    for (const auto& [button, name] : labels)
        button->set_label(skin_text(std::string("root/button/game_menu_") + name + "/@label"));
    // The handlers capture this; the buttons are members, so they go together with the screen they
    // call.
    back_button_.set_on_click([this] { on_back(); });
    options_button_.set_on_click([this] { on_options(); });
    exit_button_.set_on_click([this] { on_exit(); });
    save_button_.set_on_click([this] { on_save(); });
    load_button_.set_on_click([this] { on_load(); });
    quest_button_.set_on_click([this] { on_quest(); });
    set_cached_background(*this, "data/game/game_menu");
}

GameMenuScreen::~GameMenuScreen() = default;

void GameMenuScreen::on_back() { screen_system().pop_screen(); }

void GameMenuScreen::on_options() {
    screen_system().push_modal_screen(&options_screen_.emplace<OptionsScreen>(session_));
}

void GameMenuScreen::on_exit() {
    // GameScreen::on_show reads this flag, so it is set before the pop brings that screen back.
    session_.set_leave_game(true);
    screen_system().pop_screen();
}

void GameMenuScreen::on_save() { screen_system().push_modal_screen(&save_screen_.emplace<SaveGameScreen>(session_)); }

void GameMenuScreen::on_load() { screen_system().push_modal_screen(&load_screen_.emplace<LoadGameScreen>(session_)); }

void GameMenuScreen::on_quest() {
    screen_system().push_modal_screen(&quest_screen_.emplace<QuestScreen>(*session_.app(), session_.game()));
}

void GameMenuScreen::on_show() {
    BasicScreen::on_show();
    // Being shown means the opened screen has closed, so it can be destroyed now; doing that from
    // its own handlers would free it while it runs.
    options_screen_.reset();
    load_screen_.reset();
    if (!save_screen_)
        return;
    // The answer lives in the save screen, so it is read before the reset below. A save that was
    // not made only releases that screen and leaves the menu open.
    if (save_screen_->was_saved()) {
        screen_system().pop_screen();
        session_.show_saved_message();
    }
    save_screen_.reset();
}

} // namespace tarvo::verdel
