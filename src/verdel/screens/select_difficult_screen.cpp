/*
 * Sets up a new game from one click: both buttons lead to choose, which reads the check box at
 * that moment, writes the settings into the session's game, pops the screen and then runs the
 * handler. The handler thus finds the game already configured. Background and check box placement
 * come from properties, applied once in the constructor and again by callbacks when a value
 * changes.
 */
#include "verdel/screens/select_difficult_screen.h"

#include "tarvo/properties/value_updater.h"
#include "verdel/model/app.h"
#include "verdel/model/game.h"
#include "verdel/model/game_session.h"
#include "verdel/progress/tutorial_hint_manager.h"
#include "verdel/progress/user.h"
#include "verdel/screens/cached_background.h"
#include "verdel/screens/skin_text.h"

namespace tarvo::verdel {

namespace {

const std::string select_difficult_screen_path = "root/screens/select_difficult_screen";

// The name brings its own slash: "/casual" gives "root/screens/select_difficult_screen/casual".
vexlo::StringButton::Params difficulty_button(vexlo::Control& parent, const char* name) {
    return {parent, select_difficult_screen_path + name, "root/button_styles/normal", nullptr};
}

} // namespace

SelectDifficultScreen::SelectDifficultScreen(GameSession& session)
    : BasicScreen(session.app()->farm_screen_system(), select_difficult_screen_path),
      session_(session),
      header_(control(), select_difficult_screen_path + "/text", "common"),
      casual_button_(difficulty_button(control(), "/casual")),
      hardcore_button_(difficulty_button(control(), "/hardcore")),
      tutorial_box_(control(), "root/checkbox"),
      tutorial_caption_(control(), select_difficult_screen_path + "/enable_tutorial_text", "common"),
      fader_(*this, *session.app(), 0.25f),
      properties_(select_difficult_screen_path, false) {
    header_.spot().set_text(skin_text("root/headers/@difficult"));
    tutorial_caption_.spot().set_text(skin_text("root/headers/@enable_tutorial_check_box"));
    casual_button_.set_label(skin_text("root/button/difficult/@casual"));
    hardcore_button_.set_label(skin_text("root/button/difficult/@hardcore"));
    casual_button_.set_on_click([this] { choose(0); });
    hardcore_button_.set_on_click([this] { choose(1); });

    using properties::make_callback_updater;
    // The call returns the current value, which is applied here; the callback covers later
    // changes.
    set_background(properties_.value(
        "background", "", make_callback_updater<const std::string&>([this](const std::string& v) { set_background(v); })));
    // The returned value is already a point, while the callback receives the raw string and has to
    // parse it with read_point. The dimensions below work the same way.
    tutorial_box_.set_position(properties_.point_value(
        "enable_tutorial_pos", {0, 0}, make_callback_updater<const std::string&>([this](const std::string& v) {
            tutorial_box_.set_position(vexlo::read_point(v));
        })));
    tutorial_box_.set_dimensions(properties_.dimensions_value(
        "enable_tutorial_dim", {0, 0}, make_callback_updater<const std::string&>([this](const std::string& v) {
            tutorial_box_.set_dimensions(vexlo::read_dimensions(v));
        })));

    const std::shared_ptr<User> user = session.user();
    // Without a user the box starts unchecked.
    tutorial_box_.set_checked(user && user->is_new_mode(session.game().mode()));
}

SelectDifficultScreen::~SelectDifficultScreen() = default;

void SelectDifficultScreen::set_background(const std::string& name) { set_cached_background(*this, name); }

void SelectDifficultScreen::choose(int32_t difficulty) {
    const bool tutorials = tutorial_box_.is_checked();
    // An unchecked box leaves the profile's record of shown hints as it was; the hints are only
    // switched off for this game below.
    if (tutorials && session_.user())
        session_.user()->clear_shown_hints();
    Game& game = session_.game();
    game.tutorials().set_enabled(tutorials);
    game.set_difficulty(difficulty);
    // The pop is requested before the handler runs, so a screen the handler pushes is requested
    // after it.
    screen_system().pop_screen();
    if (on_select_)
        on_select_();
}

void SelectDifficultScreen::on_draw(Kavo::Graphics& g) {
    header_.spot().draw(&g);
    tutorial_caption_.spot().draw(&g);
}

} // namespace tarvo::verdel
