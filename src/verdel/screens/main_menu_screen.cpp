/*
 * Connects seven buttons to handlers that open a child screen, hand over to the session or pop the
 * menu. The child screens the menu opens itself live in its holders, while the screen stack gets
 * only a pointer, so a holder has to stay filled as long as its screen is on the stack. on_show
 * empties the holders, then either greets the current user or asks for one. on_calculate polls the
 * session for a save to load.
 */
#include "verdel/screens/main_menu_screen.h"

#include <string>

#include "tarvo/code_page.h"
#include "vexlo/gui/image_spot.h"
#include "vexlo/gui/shortened_text.h"
#include "vexlo/resources/skin.h"
#include "verdel/model/app.h"
#include "verdel/model/game_session.h"
#include "verdel/model/high_score_table.h"
#include "verdel/progress/user.h"
#include "verdel/screens/credits_screen.h"
#include "verdel/screens/game_screens.h"
#include "verdel/screens/high_scores_screen.h"
#include "verdel/screens/options_screen.h"
#include "verdel/screens/profile_screens.h"
#include "verdel/screens/skin_text.h"
#include "verdel/screens/trophy_room_screen.h"

namespace tarvo::verdel {

namespace {

const std::string main_menu_screen_path = "root/main_menu";
const std::string menu_style = "root/button_styles/menu";
// Goes both to the session and to the high score screen, so the game started here and the table
// opened here belong to the same mode.
const std::string game_mode = "adventure";

// `name` brings its own slash, as it is appended as it stands: "/exit" gives
// "root/main_menu/exit".
vexlo::StringButton::Params main_menu_button(vexlo::Control& parent, const std::string& name,
                                             const std::string& style = menu_style) {
    return {parent, main_menu_screen_path + name, style, nullptr};
}

// A name wider than the new profile's box takes (from a list written elsewhere) is shortened to
// that width, so that the label stays one short line at the menu's top.
std::wstring shown_user_name(vexlo::StringButton& button, const std::wstring& name) {
    // Without a font there is nothing to measure with, and the name stays at full length.
    Kavo::Font* font = button.normal_font();
    return font ? vexlo::shortened_to_width(*font, name, longest_user_name_width) : name;
}

} // namespace

// The session must have its app already, as the base class is built from it. The change-user
// button gets no label here: its text contains the user's name, which on_show fills in.
MainMenuScreen::MainMenuScreen(GameSession& session)
    : BasicScreen(session.app()->farm_screen_system(), main_menu_screen_path),
      session_(session),
      adventure_button_(main_menu_button(control(), "/adventure")),
      options_button_(main_menu_button(control(), "/options")),
      highscores_button_(main_menu_button(control(), "/highscores")),
      exit_button_(main_menu_button(control(), "/exit")),
      trophy_room_button_(main_menu_button(control(), "/trophy_room")),
      version_button_(main_menu_button(control(), "/version", "root/button_styles/version")),
      change_user_button_(main_menu_button(control(), "/logoff", "")),
      logotype_(control(), main_menu_screen_path + "/logotype", "common") {
    adventure_button_.set_label(skin_text("root/button/game_adventure/@label"));
    options_button_.set_label(skin_text("root/button/options/@label"));
    highscores_button_.set_label(skin_text("root/button/menu_highscores/@label"));
    exit_button_.set_label(skin_text("root/button/menu_exit/@label"));
    trophy_room_button_.set_label(skin_text("root/button/menu_trophy_room/@label"));
    version_button_.set_label(to_wide_string(session.app()->mProductVersion));
    adventure_button_.set_on_click([this] { on_adventure(); });
    options_button_.set_on_click([this] { on_options(); });
    highscores_button_.set_on_click([this] { on_highscores(); });
    exit_button_.set_on_click([this] { on_exit(); });
    trophy_room_button_.set_on_click([this] { on_trophy_room(); });
    version_button_.set_on_click([this] { on_version(); });
    change_user_button_.set_on_click([this] { on_change_user(); });
    // The destructor takes this pointer back, so the session has to outlive the menu.
    session_.set_return_screen(this);
    // Only its buttons change, and they mark themselves.
    draw_only_when_marked();
}

MainMenuScreen::~MainMenuScreen() { session_.set_return_screen(nullptr); }

void MainMenuScreen::on_adventure() { session_.new_or_continue(game_mode); }

void MainMenuScreen::on_options() {
    OptionsScreen& screen = options_.emplace<OptionsScreen>(session_);
    screen_system().push_modal_screen(&screen);
}

void MainMenuScreen::on_highscores() {
    HighScoresScreen& screen =
        high_scores_.emplace<HighScoresScreen>(*session_.app(), game_mode, -1, HighScoreEntry{"", -1, 0, false});
    screen_system().push_modal_screen(&screen);
}

// Asks no question. The menu is the bottom of the stack, so no screen is left beneath it.
void MainMenuScreen::on_exit() { screen_system().pop_screen(); }

// Needs a current user, whose medals are read here. While there is none, on_show covers the menu
// with the modal profile selection.
void MainMenuScreen::on_trophy_room() {
    TrophyRoomScreen& screen = trophy_room_.emplace<TrophyRoomScreen>(session_, session_.user()->medals());
    screen_system().push_modal_screen(&screen);
}

void MainMenuScreen::on_version() { show_credits_screen(session_); }

void MainMenuScreen::on_change_user() {
    // Saved while the user is still set; the next line clears it.
    session_.save();
    session_.set_user(nullptr);
    // The flag is false when the player asked for the change, and true when on_show finds no user.
    SelectUserScreen& screen = select_user_.emplace<SelectUserScreen>(session_, false);
    screen_system().push_modal_screen(&screen);
}

// Closed child screens are destroyed here, not in the handlers that opened them. The holders are
// emptied first, since the selection screen may be built anew below.
void MainMenuScreen::on_show() {
    BasicScreen::on_show();
    select_user_.reset();
    options_.reset();
    high_scores_.reset();
    trophy_room_.reset();
    if (session_.has_user()) {
        vexlo::TextParams params;
        params[L"%name%"] = shown_user_name(change_user_button_, to_wide_string(session_.user()->name()));
        const vexlo::Skin* skin = vexlo::skin();
        // Only text_with takes the name; without a skin the text is looked up with no name filled
        // in.
        change_user_button_.set_label(skin ? skin->text_with("root/main_change_user/@text", params)
                                           : skin_text("root/main_change_user/@text"));
        change_user_button_.set_visible(true);
        if (session_.leave_game_requested()) {
            // Cleared before the game is closed, so one request closes one game.
            session_.set_leave_game(false);
            session_.close_game();
        }
        return;
    }
    // With no user there is no name to show, so the button is hidden. When the selection closes
    // and the menu shows again, this method brings the button back, or asks again if there is
    // still no user.
    SelectUserScreen& screen = select_user_.emplace<SelectUserScreen>(session_, true);
    screen_system().push_modal_screen(&screen);
    change_user_button_.hide();
}

void MainMenuScreen::on_calculate() {
    BasicScreen::on_calculate();
    const int32_t pending = session_.pending_load();
    // -1 means no request. If slot 3 is chosen in a screen above the menu, it stays pending until
    // the menu is on top; then slot 3 is loaded and the value returns to -1, so the next step does
    // not load it again.
    if (pending == -1 || screen_system().top_screen() != this)
        return;
    session_.load_slot(pending);
    session_.set_pending_load(-1);
}

void MainMenuScreen::on_draw(Kavo::Graphics& g) {
    logotype_.spot().draw(&g);
    session_.app()->reached(App::Landmark::main_menu);
}

} // namespace tarvo::verdel
