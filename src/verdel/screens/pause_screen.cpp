/*
 * Shows the pause text and ends the pause on the player's input. The constructor takes the text,
 * its font and its place from the skin, and drawing paints that one text. The events go to a child
 * control, which never calls the screen itself: it works through the app, clearing the request
 * there and popping the farm screen system.
 */
#include "verdel/screens/pause_screen.h"

#include "vexlo/resources/skin.h"
#include "verdel/model/app.h"
#include "verdel/screens/skin_font.h"
#include "verdel/screens/skin_text.h"

namespace tarvo::verdel {

namespace {

const std::string pause_screen_path = "root/pause_screen";
constexpr int space_key = 32;

} // namespace

PauseScreen::PauseScreen(App& app)
    : BasicScreen(app.farm_screen_system(), pause_screen_path),
      input_handler_(std::make_shared<InputHandler>(control(), app)),
      fader_(*this, app, 0.25f) {
    vexlo::Skin* skin = vexlo::skin();
    const std::string text_path = pause_screen_path + "/text";
    if (skin)
        pause_text_.set_dimensions(skin->dimensions(text_path));
    pause_text_.set_font(skin_font("root/button/normal/font"));
    pause_text_.set_color(Kavo::Color(255, 255, 255));
    pause_text_.set_text(skin_text("root/pause/@text"));
    pause_text_.set_line_align(1);
    pause_text_.fit_to_text();
    // The skin's position is taken as the text's centre, so the size is read after fitting. A
    // centre of (400, 300) and a text of 200 by 40 give (300, 280).
    if (skin) {
        const math::Point2<int> centre = skin->position(text_path);
        const math::Dimensions2<int> size = pause_text_.dimensions();
        pause_text_.set_position({centre.x() - size.width() / 2, centre.y() - size.height() / 2});
    }
}

PauseScreen::~PauseScreen() = default;

void PauseScreen::on_draw(Kavo::Graphics& g) { pause_text_.draw(&g); }

PauseScreen::InputHandler::InputHandler(vexlo::Control& parent, App& app) : Control(parent, ""), app_(app) {}

vexlo::AcceptResult PauseScreen::InputHandler::accepts_event(const vexlo::events::Event& event) {
    // Only the event's type is tested here; which key it was is left to process_event.
    const bool wanted = dynamic_cast<const vexlo::KeyPressEvent*>(&event) != nullptr ||
                        dynamic_cast<const vexlo::SelectReleaseEvent*>(&event) != nullptr;
    return vexlo::AcceptResult(wanted);
}

vexlo::ProcessResult PauseScreen::InputHandler::process_event(const vexlo::events::Event& event) {
    const auto* key = dynamic_cast<const vexlo::KeyPressEvent*>(&event);
    if (dynamic_cast<const vexlo::SelectReleaseEvent*>(&event) || (key && key->key() == space_key)) {
        // Cleared before the pop, since a request still set would bring the pause back.
        app_.set_pause_request(false);
        app_.farm_screen_system().pop_screen();
    }
    return vexlo::ProcessResult(false);
}

} // namespace tarvo::verdel
