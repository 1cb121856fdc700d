/*
 * Creates text buttons on request and holds them in a list for the caller to read. A click runs
 * just the handler passed in, so a handler that wants the screen gone must see to it.
 */
#include "verdel/screens/select_action_screen.h"

#include "vexlo/gui/screen_system.h"
#include "vexlo/gui/string_push_button.h"
#include "verdel/model/app.h"
#include "verdel/model/game_session.h"

namespace tarvo::verdel {

SelectActionScreen::SelectActionScreen(GameSession& session, const std::string& skin_path)
    : BasicScreen(session.app()->farm_screen_system(), skin_path), fader_(*this, *session.app(), 0.25f) {}

SelectActionScreen::~SelectActionScreen() = default;

// Buttons keep the order of the calls; a repeated key adds another button and replaces none.
void SelectActionScreen::add_action(const std::string& key, std::function<void()> on_click) {
    auto button = std::make_shared<vexlo::StringPushButton>(control(), key, "root/button/normal", key + "/text");
    button->set_on_click(std::move(on_click));
    button->align_from_skin();
    buttons_.push_back(std::move(button));
}

void SelectActionScreen::on_cancel() { screen_system().pop_screen(); }

} // namespace tarvo::verdel
