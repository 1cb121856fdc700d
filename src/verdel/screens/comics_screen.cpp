/*
 * Builds a story page from the skin entries under one name; the button, cancel and accept all lead
 * to close, which pops the page.
 */
#include "verdel/screens/comics_screen.h"

#include "kavo/graphics/image.h"
#include "vexlo/screens/screen_control.h"
#include "verdel/model/app.h"
#include "verdel/screens/skin_text.h"
#include "verdel/model/game_session.h"

namespace tarvo::verdel {

ComicsScreen::ComicsScreen(GameSession& session, const std::string& name)
    : BasicScreen(session.app()->farm_screen_system(), "root/" + name),
      continue_button_({control(), skin_path() + "/ok", "root/button_styles/normal", nullptr}),
      description_(control(), control().skin_path() + "/description"),
      fader_(*this, *session.app(), 0.25f) {
    description_.set_text(skin_text("root/" + name + "/@description"));
    continue_button_.set_label(skin_text("root/button/continue_game/@label"));
    continue_button_.set_on_click([this] { close(); });
    // The page takes the size of its background picture; without one it keeps the size it had.
    if (auto* root = dynamic_cast<vexlo::ScreenControl*>(&control()); root && root->background())
        root->set_dimensions({root->background()->GetWidth(), root->background()->GetHeight()});
}

ComicsScreen::~ComicsScreen() = default;

// pop_screen is not told which screen to remove, so this page must be the top one.
void ComicsScreen::close() { screen_system().pop_screen(); }

} // namespace tarvo::verdel
