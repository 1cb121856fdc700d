/*
 * Turns the clicks of a four-button dialog into a result for the callback. Continue and return
 * report at once. A new game takes two stages: a yes to the question only sets a flag, and on_show
 * reports it when this screen shows again. The load button reports nothing here; it opens the load
 * screen above this one.
 */
#include "verdel/screens/new_or_continue_game_screen.h"

#include "verdel/model/app.h"
#include "verdel/model/game_session.h"
#include "verdel/screens/cached_background.h"
#include "verdel/screens/load_game_screen.h"
#include "verdel/screens/skin_text.h"

namespace tarvo::verdel {

namespace {

const std::string new_or_continue_game_screen_path = "root/new_or_continue_game";

vexlo::StringButton::Params dialog_button(vexlo::Control& parent, const char* name) {
    return {parent, new_or_continue_game_screen_path + name, "root/button_styles/normal", nullptr};
}

} // namespace

// `on_result` may be empty; report checks it before the call.
NewOrContinueGameScreen::NewOrContinueGameScreen(GameSession& session, std::function<void(Result)> on_result)
    : BasicScreen(session.app()->farm_screen_system(), new_or_continue_game_screen_path),
      session_(session),
      on_result_(std::move(on_result)),
      new_game_button_(dialog_button(control(), "/new_game")),
      continue_button_(dialog_button(control(), "/continue_game")),
      load_button_(dialog_button(control(), "/load")),
      return_button_(dialog_button(control(), "/return")),
      text_(control(), new_or_continue_game_screen_path + "/text", "common"),
      fader_(*this, *session.app(), 0.25f) {
    new_game_button_.set_label(skin_text("root/button/new_game/@label"));
    continue_button_.set_label(skin_text("root/button/continue_game/@label"));
    load_button_.set_label(skin_text("root/button/menu_load/@label"));
    return_button_.set_label(skin_text("root/button/return/@label"));
    new_game_button_.set_on_click([this] { on_new_game(); });
    continue_button_.set_on_click([this] { on_continue_game(); });
    load_button_.set_on_click([this] { on_load(); });
    return_button_.set_on_click([this] { on_return(); });
    vexlo::TextSpot& text = text_.spot();
    text.set_text(skin_text(new_or_continue_game_screen_path + "/@text"));
    text.set_horizontal_center(1);
    text.set_vertical_center(1);
    set_cached_background(*this, "data/main_menu/dialog_roll");
}

NewOrContinueGameScreen::~NewOrContinueGameScreen() = default;

// The pop comes first: if the callback pushed a screen before it, the pop would meet that screen
// on top instead of this one.
void NewOrContinueGameScreen::report(Result result) {
    screen_system().pop_screen();
    if (on_result_)
        on_result_(result);
}

void NewOrContinueGameScreen::on_new_game() {
    // Button set 1 gives Yes and No.
    MessageScreen& question = confirmation_.emplace<MessageScreen>(
        *session_.app(), 1, skin_text(new_or_continue_game_screen_path + "/@confirmation"),
        [this](int32_t answer) { on_confirmation(answer); });
    screen_system().push_modal_screen(&question);
}

// Runs inside MessageScreen::answer, before the question pops itself. Reporting from here would
// ask for a pop while the question is still on top, so a yes is only remembered. Any other answer
// leaves the flag as it is.
void NewOrContinueGameScreen::on_confirmation(int32_t answer) {
    if (answer == MessageScreen::yes)
        new_game_confirmed_ = true;
}

void NewOrContinueGameScreen::on_continue_game() { report(continue_game); }

void NewOrContinueGameScreen::on_load() {
    LoadGameScreen& screen = load_screen_.emplace<LoadGameScreen>(session_);
    screen.set_no_confirmation();
    screen_system().push_modal_screen(&screen);
}

void NewOrContinueGameScreen::on_return() { report(cancel); }

// Also runs when the dialog first appears, after a no, and after the load screen closes; the flag
// is then false and nothing is reported.
void NewOrContinueGameScreen::on_show() {
    BasicScreen::on_show();
    confirmation_.reset();
    load_screen_.reset();
    if (!new_game_confirmed_)
        return;
    // Cleared before the report, so a later showing cannot report the same yes again.
    new_game_confirmed_ = false;
    report(new_game);
}

void NewOrContinueGameScreen::on_draw(Kavo::Graphics& g) { text_.spot().draw(&g); }

} // namespace tarvo::verdel
